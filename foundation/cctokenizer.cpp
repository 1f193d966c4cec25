#include "cctokenizer.h"

#include "ccstrtok.h"

CcTokenizer::CcTokenizer(const char* text) : m_text(text), m_context(nullptr), m_first(1) {}

CcTokenizer::CcTokenizer(const char* text, const char* delimiters)
    : m_text(text), m_delimiters(delimiters), m_context(nullptr), m_first(1)
{
}

CcTokenizer::~CcTokenizer() = default;

int32_t CcTokenizer::SetDelimiters(const char* delimiters)
{
    return m_delimiters.Assign(delimiters) == 0 ? 1 : 0;
}

int32_t CcTokenizer::NextToken(CcString& out)
{
    // Without a text of its own there is nothing to start, and continuing
    // would pick up some other tokenization of this thread.
    char* text = m_text.GetPointer();
    const char* token = nullptr;
    if (text != nullptr)
        token = CcStrTok(m_first != 0 ? text : nullptr, m_delimiters.GetBuffer(), &m_context);
    m_first = 0;
    out = token;
    return out.Length() != 0 ? 1 : 0;
}

int32_t CcTokenizer::NextToken(CcString& out, const char* delimiters)
{
    if (SetDelimiters(delimiters) == 0)
        return 0;
    return NextToken(out);
}
