// Builds a markup tree from the reader's events under a document node.
#pragma once

#include <cstddef>

#include "markupnode.h"

// Elements nested deeper than this are refused: a header never comes close,
// and the tree's users may recurse along its depth.
constexpr int kMarkupMaxDepth = 64;

class MarkupHandler {
public:
    static constexpr bool kTakesText = true;

    MarkupHandler();
    ~MarkupHandler();
    MarkupHandler(const MarkupHandler&) = delete;
    MarkupHandler& operator=(const MarkupHandler&) = delete;

    // False when the document node could not be allocated.
    bool IsReady() const { return m_document != nullptr; }

    // Each returns false when the parse must stop (status then 1).
    // An element whose name is given as Latin-1 bytes.
    bool StartElement(const char* name);
    bool EndElement();
    // Character data as Latin-1 bytes; the first piece of a run starts a
    // text node stripped of ASCII white space, later pieces are appended as
    // they are, and the run is stripped on the right at the next tag.
    // The text ends at text[length], a zero.
    bool Characters(const char* text, size_t length);
    // Takes every child of from (a stand-in root the same children were
    // parsed under apart) as if they had been read here.
    void AdoptChildren(MarkupNode* from);
    // The reader's report of a fault in the text.
    void Error() { m_status = 1; }
    // Ends a pending run of text when the parse stops.
    void Finish() { EndText(); }

    // 0, or 1 once a fault was reported.
    int Status() const { return m_status; }
    // Detaches the first element under the document node; null when none.
    MarkupNode* TakeRoot();

private:
    void EndText();

    MarkupNode* m_document;  // owned
    MarkupNode* m_current;   // the element that receives new children
    MarkupNode* m_pending;   // the text node further character data joins
    int m_depth;
    int m_status;
};
