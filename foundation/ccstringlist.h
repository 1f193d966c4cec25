// The string list passed around the whole system: split and join.
#pragma once

#include <cstdint>

#include "ccstring.h"
#include "ccstringcollection.h"

class CcDynStringList : public CcStringCollection {
public:
    CcDynStringList();
    ~CcDynStringList() override;

    CcDynStringList(const CcDynStringList&) = delete;
    CcDynStringList& operator=(const CcDynStringList& other);

    // Append the pieces of the text between occurrences of the delimiter;
    // empty pieces count, so n delimiters give n + 1 pieces. An empty
    // delimiter, or an empty entry in the list, gives 2: it would match
    // everywhere without moving on.
    int32_t Split(const char* text, const char* delimiter);
    // At each position the delimiters are tried in list order.
    int32_t SplitAny(const char* text, const CcStringCollection* delimiters);
    // Appends the items of a block of NUL-terminated strings that ends with
    // an empty one; a block that starts with the double NUL gives one "".
    int32_t SplitMultiString(const char* block);

    // The strings with the separator between neighbours, lent until the
    // next Join; null for a null or empty separator or a failed list.
    const char* Join(const char* separator);

    // Scans from the end; the result of the last removal, 0 for none.
    int32_t RemoveEmpty();

private:
    CcString m_join;
};
