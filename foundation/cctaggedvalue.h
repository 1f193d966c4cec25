// A tagged binary value, kept as uppercase hexadecimal text.
#pragma once

#include <cstdint>

#include "ccobject.h"
#include "ccstring.h"

// Bytes are stored as their hexadecimal text (CcString::SetHex); a CcString
// given as the data is stored as it stands. The tag is 0 unless given.
class CcTaggedValue : public CcObject {
public:
    CcTaggedValue() : m_tag(0) {}
    explicit CcTaggedValue(const CcString& data) : m_tag(0), m_data(data) {}
    CcTaggedValue(const void* bytes, uint32_t count);
    CcTaggedValue(int tag, const void* bytes, uint32_t count);
    CcTaggedValue(int tag, const CcString& data) : m_tag(tag), m_data(data) {}

    // 0.
    int Set(int tag, const void* bytes, uint32_t count);
    int Set(int tag, const CcString& data);
    // Copies tag and text; 0.
    int Get(int* tag, CcString& data) const;
    // needed = half the text's length; 1 when the size is smaller, 2 when
    // the text is not hexadecimal, else the bytes decoded into the buffer
    // and 0. Any out pointer may be null.
    int Get(int* tag, void* buffer, uint32_t size, uint32_t* needed) const;

    int Tag() const { return m_tag; }
    const CcString& Data() const { return m_data; }

private:
    int m_tag;
    CcString m_data;
};
