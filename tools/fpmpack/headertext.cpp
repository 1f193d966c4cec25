/*
 * Turns a header fragment into a markup tree and the tree into text. LoadFragment makes the root,
 * SetFilesList and AddNesting then change that tree, and WriteHeaderText prints it through a
 * StringSink. The caller owns the tree and has to delete it even after a step has failed, since a
 * failure can leave a list half built. SetFilesList and AddNesting report failure by -1 alone,
 * without a message.
 */
#include "headertext.h"

#include <cstdio>

#include "markuploader.h"
#include "markupnode.h"
#include "markupsink.h"
#include "sha1digest.h"

namespace fpmpack {

namespace {

class StringSink : public MarkupSink {
public:
    explicit StringSink(std::string& out) : m_out(out) {}
    int Write(const char* text) override
    {
        m_out += text;
        return 0;
    }

private:
    std::string& m_out;
};

bool IsHeaderRoot(const std::string& fragment)
{
    // Both tags are 11 characters long. A root written with attributes does not match and is
    // wrapped like loose elements.
    const size_t at = fragment.find_first_not_of(" \t\r\n");
    if (at == std::string::npos)
        return false;
    return fragment.compare(at, 11, "<FPMHeader>") == 0 || fragment.compare(at, 11, "<FPMBundle>") == 0;
}

// The root element of a clean parse, or null.
MarkupNode* Parse(const std::string& text, std::string& error)
{
    MarkupLoader loader;
    const int rc = loader.Parse(text.c_str(), -1);
    // The root is taken before the status is looked at, so whatever a failed parse has built is
    // deleted; delete on null does nothing.
    MarkupNode* root = loader.TakeRoot();
    if (rc != MARKUP_LOAD_OK || root == nullptr) {
        delete root;
        error = "the header fragment does not load (status " + std::to_string(rc) + ")";
        return nullptr;
    }
    return root;
}

bool AddText(MarkupNode* parent, const char* element, const std::string& text)
{
    MarkupNode* e = parent->AddChild(MARKUP_ELEMENT, element);
    return e != nullptr && e->AddChild(MARKUP_TEXT, text.c_str()) != nullptr;
}

} // namespace

MarkupNode* LoadFragment(const std::string& fragment, const char* rootName, std::string& error)
{
    if (fragment.find_first_not_of(" \t\r\n") == std::string::npos)
        return new MarkupNode(MARKUP_ELEMENT, rootName);
    // Parse gets a C string, so text after a NUL would be dropped without a word.
    if (fragment.find('\0') != std::string::npos) {
        error = "the header fragment holds a NUL byte";
        return nullptr;
    }
    MarkupNode* root = Parse(IsHeaderRoot(fragment) ? fragment : "<FPMHeader>" + fragment + "</FPMHeader>",
                             error);
    // The caller's name wins: a fragment rooted as a header becomes a bundle when asked for as
    // one.
    if (root != nullptr)
        root->SetName(rootName);
    return root;
}

int SetFilesList(MarkupNode* root, const std::vector<PayloadFile>& files)
{
    while (MarkupNode* old = root->Find("Files"))
        delete old->Detach();
    MarkupNode* list = root->AddChild(MARKUP_ELEMENT, "Files");
    if (list == nullptr)
        return -1;
    for (const PayloadFile& f : files) {
        MarkupNode* file = list->AddChild(MARKUP_ELEMENT, "File");
        if (file == nullptr || !AddText(file, "Name", f.name))
            return -1;
        if (f.type == '0' && !AddText(file, "SHASum", Sha1Hex(f.data)))
            return -1;
        char mode[16];
        // Sixteen bits give at most 177777, six digits, which fits the buffer; a symlink's 0120777
        // is written as 120777.
        std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(f.statMode & 0xFFFF));
        if (!AddText(file, "Mode", mode))
            return -1;
    }
    return 0;
}

int AddNesting(MarkupNode* root, int depth)
{
    MarkupNode* at = root;
    for (int i = 0; i < depth; ++i) {
        at = at->AddChild(MARKUP_ELEMENT, "Nest");
        if (at == nullptr)
            return -1;
    }
    return 0;
}

int WriteHeaderText(const MarkupNode* root, std::string& out, std::string& error)
{
    out.clear();
    StringSink sink(out);
    const int rc = root->Write(&sink, 0);
    if (rc != MARKUP_OK) {
        error = "the header cannot be written as markup (a name or text with a control byte?)";
        return -1;
    }
    return 0;
}

std::string Sha1Hex(const std::string& data)
{
    SHA1Digest digest;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // Fed in pieces: Update takes an int length.
    for (size_t at = 0; at < data.size(); at += 1u << 30) {
        // 2.5 GiB goes in as pieces of 1, 1 and 0.5 GiB; empty data makes no Update call and gives
        // the digest of no bytes.
        const size_t n = data.size() - at < (1u << 30) ? data.size() - at : (1u << 30);
        digest.Update(bytes + at, static_cast<int>(n));
    }
    return digest.Final().GetBuffer();
}

} // namespace fpmpack
