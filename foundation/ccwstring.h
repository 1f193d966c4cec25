// The 16-bit twin of CcString: capacity and length count UTF-16 units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ccobject.h"
#include "cctextbuffer.h"

class CcArchive;
class CcString;

// Same capacity rule and empty state as CcString, in units, with its own
// shared empty text. Nothing in the system creates one; CcString accepts one
// as a source.
class CcWString : public CcObject, public CcTextBuffer<char16_t> {
public:
    CcWString();
    CcWString(std::nullptr_t) : CcWString() {}
    CcWString(const char16_t* text);
    CcWString(const CcWString& other);
    CcWString(const char* utf8);
    CcWString(const CcString& other);
    ~CcWString() override;

    CcWString& operator=(const CcWString& other);
    CcWString& operator=(std::nullptr_t) { Free(); return *this; }
    CcWString& operator=(const char16_t* text);
    CcWString& operator=(const char* utf8);
    CcWString& operator=(const CcString& other);

    char16_t* GetPointer() { return m_capacity != 0 ? m_buffer : nullptr; }
    const char16_t* GetPointer() const { return m_capacity != 0 ? m_buffer : nullptr; }

    int32_t Assign(const char16_t* text);
    int32_t AssignUtf8(const char* text);

    int32_t Find(char16_t c) const;
    int32_t FindOneOf(const char16_t* set) const;
    int Compare(const char16_t* text) const;
    // Wide collation against the text under the named locale (CcCollate).
    int Collate(const char16_t* locale, const char16_t* text) const;
    long ToLong(int base = 10) const;
    unsigned long ToULong(int base = 10) const;
    double ToDouble() const;

    int32_t TrimRight();
    int32_t TrimLeft();

    // As CcString::Serialize with a byte count of 2 * length + 2, then the
    // units and the terminator.
    int Serialize(CcArchive& archive);
};

// Adds nothing to CcWString.
class CcPlainWString : public CcWString {
public:
    CcPlainWString() = default;
    CcPlainWString(const char16_t* text) : CcWString(text) {}
    ~CcPlainWString() override;
};
