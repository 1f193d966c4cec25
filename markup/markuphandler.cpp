/*
 * Builds a tree from a stream of tags and text, under a document node that the handler owns. A
 * start tag moves the current node down and an end tag moves it back to the parent, while text
 * collects in a pending node that the next tag closes. After TakeRoot there is no current node, so
 * further tags or text fail and set the status.
 */
#include "markuphandler.h"

#include <cstring>
#include <new>

#include "ccstring.h"

namespace {

// White space as the markup's texts know it: ASCII only, so that the bytes
// of UTF-8 characters (0x85, 0xA0 among them) are never taken for it.
bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

size_t TrimmedLength(const char* text, size_t length)
{
    while (length > 0 && IsAsciiSpace(text[length - 1]))
        --length;
    return length;
}

}  // namespace

MarkupHandler::MarkupHandler()
    : m_document(new (std::nothrow) MarkupNode(MARKUP_DOCUMENT, "")),
      m_current(m_document),
      m_pending(nullptr),
      m_depth(0),
      m_status(0)
{
}

MarkupHandler::~MarkupHandler()
{
    delete m_document;
}

bool MarkupHandler::StartElement(const char* name)
{
    // Without this, text after the new element would be appended to the text before it.
    EndText();
    // With 64 elements open, the 65th is refused.
    if (m_current == nullptr || m_depth >= kMarkupMaxDepth) {
        m_status = 1;
        return false;
    }
    MarkupNode* element = m_current->AddChild(MARKUP_ELEMENT, name);
    if (element == nullptr) {
        m_status = 1;
        return false;
    }
    m_current = element;
    ++m_depth;
    return true;
}

bool MarkupHandler::EndElement()
{
    EndText();
    // At depth 0 the current node is the document itself, which no end tag may leave.
    if (m_current == nullptr || m_depth == 0) {
        m_status = 1;
        return false;
    }
    m_current = m_current->GetParent();
    --m_depth;
    return true;
}

bool MarkupHandler::Characters(const char* text, size_t length)
{
    if (m_current == nullptr) {
        m_status = 1;
        return false;
    }
    if (m_pending != nullptr) {
        if (m_pending->AppendText(text) == MARKUP_OK)
            return true;
        m_status = 1;
        return false;
    }
    while (length > 0 && IsAsciiSpace(*text)) {
        ++text;
        --length;
    }
    length = TrimmedLength(text, length);
    // A blank piece makes no node, so the next piece still counts as the first of its run.
    if (length == 0)
        return true;
    if ((m_pending = MarkupNode::AddChild(m_current, MARKUP_TEXT, text, length)) == nullptr) {
        m_status = 1;
        return false;
    }
    return true;
}

void MarkupHandler::AdoptChildren(MarkupNode* from)
{
    // Text read after the adopted children must start a node of its own behind them.
    EndText();
    if (m_current == nullptr) {
        m_status = 1;
        return;
    }
    MarkupNode::MoveChildren(m_current, from);
}

void MarkupHandler::EndText()
{
    if (m_pending == nullptr)
        return;
    const char* text = m_pending->GetName();
    const size_t full = strlen(text);
    const size_t length = TrimmedLength(text, full);
    if (length != full) {
        CcString trimmed;
        // A failed copy leaves the text untrimmed, which loses nothing.
        if (trimmed.AssignN(text, static_cast<uint32_t>(length)) == 0)
            m_pending->SetName(trimmed.GetBuffer());
    }
    m_pending = nullptr;
}

MarkupNode* MarkupHandler::TakeRoot()
{
    m_current = nullptr;
    m_pending = nullptr;
    // Once detached, the root is no longer deleted with the document node.
    return MarkupNode::Detach(MarkupNode::GetFirstChild(m_document));
}
