// Splits a text into tokens at a set of delimiter bytes.
#pragma once

#include <cstdint>

#include "ccobject.h"
#include "ccstring.h"

// Works on its own copy of the text through the calling thread's tokenizer
// state (CcStrTok): between its first and last token no other tokenization
// may run on that thread. Delimiters before a token are skipped and empty
// tokens never come out; without delimiters the rest is one token.
class CcTokenizer : public CcObject {
public:
    explicit CcTokenizer(const char* text);
    CcTokenizer(const char* text, const char* delimiters);
    ~CcTokenizer() override;

    // 1 on success, 0 when the copy fails.
    int32_t SetDelimiters(const char* delimiters);
    // The next token into out; 1 when out is not empty, else 0.
    int32_t NextToken(CcString& out);
    int32_t NextToken(CcString& out, const char* delimiters);

private:
    CcString m_text;
    CcString m_delimiters;
    char* m_context;
    int32_t m_first;
};
