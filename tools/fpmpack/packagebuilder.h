// packagebuilder.h - package and bundle files: the header text, then one
// gzip stream of a GNU tar whose every entry "Files" lists under exactly its
// tar name. The hostile variants build the damaged files that tests feed to
// the package manager.
#pragma once

#include <string>
#include <vector>

#include "payloadfile.h"

namespace fpmpack {

enum class Hostile {
    BadChecksum,    // an extra entry whose header checksum is off by one
    CraftedSize,    // an extra entry whose size field holds the crafted text, checksum correct
    DotDotName,     // an extra file named "../escaped.txt", listed in "Files"
    Symlink,        // an extra symbolic link "hostile/link" to "../../outside", listed
    Pax,            // a pax header before an extra file "hostile/pax.txt"
    Truncated,      // the gzip stream cut to half its length
    NoClosingLine,  // the header without the line of its root's closing tag
    DeepNesting,    // the header with a chain of nested elements
};

// The names of the extra entries.
constexpr const char* kChecksumEntry = "hostile/checksum.txt";
constexpr const char* kSizeEntry = "hostile/size.txt";
constexpr const char* kDotDotEntry = "../escaped.txt";
constexpr const char* kLinkEntry = "hostile/link";
constexpr const char* kLinkTarget = "../../outside";
constexpr const char* kPaxEntry = "hostile/pax.txt";

// The command-line names: bad-checksum, crafted-size, dotdot, symlink, pax,
// truncated, no-closing-line, deep-nesting.
bool ParseHostile(const std::string& name, Hostile& out);

class PackageBuilder {
public:
    // A bundle's root is "FPMBundle" and its entries are package files.
    void SetBundle(bool on) { m_bundle = on; }
    // The header fragment in the markup form (see LoadFragment).
    void SetFragment(const std::string& text) { m_fragment = text; }
    void Add(const PayloadFile& file) { m_files.push_back(file); }
    // The files (and, when asked, the directories) of a tree, named
    // relative to it. 0, or -1 with a message in error.
    int AddTree(const std::string& dir, bool withDirectories, std::string& error);
    // A package file as a bundle entry named by its base name.
    int AddPackageFile(const std::string& path, std::string& error);

    void AddHostile(Hostile kind) { m_hostile.push_back(kind); }
    void SetCraftedSize(const std::string& field) { m_sizeField = field; }
    void SetNesting(int depth) { m_nesting = depth; }

    // The whole file. 0, or -1 with a message in error (a fragment that does
    // not load, two entries of one name, an entry tar cannot hold).
    int Build(std::string& out, std::string& error) const;
    // Its two parts, as Build makes them.
    int BuildHeader(std::string& text, std::string& error) const;
    int BuildPayload(std::string& gzip, std::string& error) const;

private:
    bool Has(Hostile kind) const;
    // The entries in payload order, hostile extras last.
    std::vector<PayloadFile> Entries() const;

    bool m_bundle = false;
    std::string m_fragment;
    std::vector<PayloadFile> m_files;
    std::vector<Hostile> m_hostile;
    std::string m_sizeField = "0000000.001";
    int m_nesting = 100;
};

} // namespace fpmpack
