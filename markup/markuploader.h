// Builds a markup tree from markup text. The text's bytes are read as
// Latin-1, so every byte of a name or text comes back as the same byte
// (UTF-8 passes through untouched). Attributes, comments, processing
// instructions and a declaration are read and dropped; white space between
// tags makes no nodes; a DTD is refused. Entity and character references
// are resolved inside a run of text, so "a &amp; b" reads as "a & b"; a
// character beyond Latin-1 reads as '?'. A loader serves one parse.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "ccobject.h"

class CcString;
class MarkupHandler;
class MarkupNode;
class QXmlStreamReader;

// Parse results.
enum : int {
    MARKUP_LOAD_OK = 0,
    MARKUP_LOAD_FAULT = 1,     // the text is not well formed, holds a DTD or nests too deep
    MARKUP_LOAD_NOINPUT = 2,   // null or empty text or path
    MARKUP_LOAD_NOREADER = 3,  // the reader or the handler could not be created
};

// How ParsePieces shares out a large text: one whose expected size is at
// least parallelFrom bytes is cut between the root's children into runs of
// about batchBytes, each parsed on one of up to workers threads (0: as many
// as the machine runs at once, at most four); fewer than two parse it alone.
struct MarkupPieceOptions {
    size_t parallelFrom = size_t(4) << 20;
    size_t batchBytes = size_t(64) << 10;
    unsigned workers = 0;
};

class MarkupLoader : public CcObject {
public:
    MarkupLoader();
    ~MarkupLoader() override;
    MarkupLoader(const MarkupLoader&) = delete;
    MarkupLoader& operator=(const MarkupLoader&) = delete;

    // The text ends at its terminating zero; length is not used (-1 is
    // allowed). A fault keeps the elements built before it in the tree.
    int Parse(const char* text, int length);
    // Parse of the string's text, which is freed as soon as the reader holds
    // its own copy: a large text (the package database) is then not kept
    // beside the tree being built.
    int ParseReleasing(CcString& text);
    // Parse of a text given piece by piece as it is read, so that it is
    // never held whole: next sets the next piece and returns true, or false
    // when there is none. Each piece but the last must end just before a
    // '<', and each must be Streamable; size is the text's expected size.
    // The result, and the tree of a text that loads, are the same however
    // the text is shared out; a fault may keep less of the tree.
    int ParsePieces(size_t size, const std::function<bool(const char*& piece, size_t& length)>& next,
                    const MarkupPieceOptions& options = MarkupPieceOptions());
    // Whether a piece of text reads the same given to the reader in pieces
    // as whole: bytes from 1 to 0x7f, tags and text alone (no declaration,
    // comment, CDATA section, DTD or processing instruction).
    static bool Streamable(const char* bytes, size_t length);
    // Reads the file's bytes through the platform layer, then parses them
    // as Parse does; a file that cannot be read gives MARKUP_LOAD_FAULT.
    int ParseFile(const char* path);
    // The parsed root element, detached and owned by the caller; null when
    // there is none or the loader is not valid.
    MarkupNode* TakeRoot();

    // The root element's name of a text that Parse would load, read without
    // building its tree (a bundle check needs no more): MARKUP_LOAD_OK with
    // name set, or what Parse would give (name then empty). The reader reads
    // the whole text all the same, so a text that Parse refuses is refused
    // here too.
    static int ParseRootName(const char* text, std::string& name);
    // The first element's name of the text, read no further than that
    // element's start tag, so that nothing after it is checked:
    // MARKUP_LOAD_OK with name set; MARKUP_LOAD_NOINPUT when the text ends
    // before one (more text may bring it); MARKUP_LOAD_FAULT when what
    // comes before it is refused (a DTD, text that is not markup).
    static int FirstElementName(const char* text, std::string& name);

private:
    int ParseBytes(const char* bytes, size_t length, CcString* release = nullptr);
    // ParsePieces with the root's children parsed apart by workers threads.
    int ParseInRuns(size_t size, const std::function<bool(const char*& piece, size_t& length)>& next,
                    const MarkupPieceOptions& options, unsigned workers);

    QXmlStreamReader* m_reader;  // owned
    MarkupHandler* m_handler;    // owned
};
