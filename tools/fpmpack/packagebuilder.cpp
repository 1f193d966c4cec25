/*
 * Collects payload files and builds one file from them in memory: header text, then a gzipped tar.
 * AddTree and AddPackageFile fill m_files; Build calls BuildHeader and BuildPayload, which both
 * take their list from Entries, so the header's file list and the tar agree in names and order.
 * The hostile kinds either add entries there or spoil a step of one of the two. Building changes
 * nothing in the builder.
 */
#include "packagebuilder.h"

#include <memory>
#include <set>

#include "gzip.h"
#include "headertext.h"
#include "markupnode.h"
#include "tarwriter.h"

namespace fpmpack {

namespace {

struct HostileName {
    const char* name;
    Hostile kind;
};

constexpr HostileName kHostileNames[] = {
    {"bad-checksum", Hostile::BadChecksum}, {"crafted-size", Hostile::CraftedSize},
    {"dotdot", Hostile::DotDotName},        {"symlink", Hostile::Symlink},
    {"pax", Hostile::Pax},                  {"truncated", Hostile::Truncated},
    {"no-closing-line", Hostile::NoClosingLine}, {"deep-nesting", Hostile::DeepNesting},
};

PayloadFile File(const char* name, const std::string& data)
{
    PayloadFile f;
    f.name = name;
    f.data = data;
    return f;
}

// A pax record: its decimal length (itself included), a blank, key=value, LF.
std::string PaxRecord(const std::string& keyValue)
{
    // The length counts its own digits, so it is searched for upwards. For path=ab, body is 9 and
    // len starts at 10; two digits plus 9 make 11, so len goes on to 11, where the sum fits.
    const size_t body = keyValue.size() + 2;
    size_t len = body + 1;
    while (std::to_string(len).size() + body != len)
        ++len;
    return std::to_string(len) + " " + keyValue + "\n";
}

} // namespace

bool ParseHostile(const std::string& name, Hostile& out)
{
    for (const HostileName& h : kHostileNames) {
        if (name == h.name) {
            out = h.kind;
            return true;
        }
    }
    return false;
}

int PackageBuilder::AddTree(const std::string& dir, bool withDirectories, std::string& error)
{
    return CollectTree(dir, withDirectories, m_files, error);
}

int PackageBuilder::AddPackageFile(const std::string& path, std::string& error)
{
    // The entry is named by the part after the last slash, so two packages with the same file name
    // from different directories clash in BuildPayload.
    const size_t slash = path.find_last_of('/');
    PayloadFile f;
    if (ReadPayloadFile(path, slash == std::string::npos ? path : path.substr(slash + 1), f, error) != 0)
        return -1;
    m_files.push_back(f);
    return 0;
}

bool PackageBuilder::Has(Hostile kind) const
{
    for (Hostile h : m_hostile) {
        if (h == kind)
            return true;
    }
    return false;
}

std::vector<PayloadFile> PackageBuilder::Entries() const
{
    std::vector<PayloadFile> all = m_files;
    if (Has(Hostile::BadChecksum))
        all.push_back(File(kChecksumEntry, "checksum"));
    if (Has(Hostile::CraftedSize))
        all.push_back(File(kSizeEntry, "size"));
    if (Has(Hostile::DotDotName))
        all.push_back(File(kDotDotEntry, "escaped"));
    if (Has(Hostile::Symlink)) {
        PayloadFile link;
        link.name = kLinkEntry;
        link.type = '2';
        // The symlink type bits with all permissions; BuildPayload masks this to 0777 for the tar,
        // while the header's Mode keeps the whole word.
        link.statMode = 0120777;
        link.linkName = kLinkTarget;
        all.push_back(link);
    }
    if (Has(Hostile::Pax))
        all.push_back(File(kPaxEntry, "pax"));
    return all;
}

int PackageBuilder::BuildHeader(std::string& text, std::string& error) const
{
    std::unique_ptr<MarkupNode> root(LoadFragment(m_fragment, m_bundle ? "FPMBundle" : "FPMHeader", error));
    if (root == nullptr)
        return -1;
    if (SetFilesList(root.get(), Entries()) != 0
        || (Has(Hostile::DeepNesting) && AddNesting(root.get(), m_nesting) != 0)) {
        error = "out of memory";
        return -1;
    }
    if (WriteHeaderText(root.get(), text, error) != 0)
        return -1;
    if (Has(Hostile::NoClosingLine)) {
        // The last line is the root's closing tag.
        const size_t cut = text.rfind('\n', text.size() - 2);
        // The search started before the last character, so a final line break is not the one
        // found. For 40 bytes with line breaks at 27 and 39 it finds 27 and keeps 28 bytes.
        text.resize(cut == std::string::npos ? 0 : cut + 1);
    }
    return 0;
}

int PackageBuilder::BuildPayload(std::string& gzip, std::string& error) const
{
    TarWriter tar;
    std::set<std::string> names;
    for (const PayloadFile& f : Entries()) {
        if (!names.insert(f.name).second) {
            error = "two entries named " + f.name;
            return -1;
        }
        TarItem item;
        item.name = f.name;
        item.type = f.type;
        item.mode = f.statMode & 07777;
        item.data = f.data;
        item.linkName = f.linkName;
        // Name and kind are both tested, so an input that happens to have this name stays intact
        // when the damage was not asked for.
        if (f.name == kChecksumEntry && Has(Hostile::BadChecksum))
            item.badChecksum = true;
        if (f.name == kSizeEntry && Has(Hostile::CraftedSize))
            item.sizeField = m_sizeField;
        if (f.name == kPaxEntry && Has(Hostile::Pax)) {
            // A pax header describes the entry that follows it, so it must be added straight
            // before item.
            TarItem pax;
            pax.name = std::string("PaxHeaders/") + kPaxEntry;
            pax.type = 'x';
            pax.data = PaxRecord(std::string("path=") + kPaxEntry);
            tar.Add(pax);
        }
        if (tar.Add(item) != 0) {
            error = "tar cannot hold the entry " + f.name + " (link name over 100 bytes or too large)";
            return -1;
        }
    }
    if (GzipCompress(tar.Finish(), gzip) != 0) {
        error = "compression failed";
        return -1;
    }
    if (Has(Hostile::Truncated))
        gzip.resize(gzip.size() / 2);
    return 0;
}

int PackageBuilder::Build(std::string& out, std::string& error) const
{
    std::string header;
    std::string payload;
    if (BuildHeader(header, error) != 0 || BuildPayload(payload, error) != 0)
        return -1;
    // Set only when both parts are built, so a failure leaves out as it was; no separator stands
    // between the parts.
    out = header + payload;
    return 0;
}

} // namespace fpmpack
