// Owned, growable byte string (ANSI or UTF-8 text), always NUL-terminated.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "ccobject.h"
#include "cctextbuffer.h"

class CcArchive;
class CcWString;

// While nothing is owned the buffer points at one shared, read-only empty
// text: GetBuffer() then gives "" and GetPointer() gives null. An owned
// buffer's capacity is a power of two of at least 16 and exceeds the length.
// Changing operations return 0 or -1; searches return an index or -1.
class CcString : public CcObject, public CcTextBuffer<char> {
public:
    CcString();
    CcString(std::nullptr_t) : CcString() {}
    CcString(const char* text);
    CcString(const CcString& other);
    CcString(const char16_t* text);
    CcString(const CcWString& other);
    ~CcString() override;

    CcString& operator=(const CcString& other);
    CcString& operator=(std::nullptr_t) { Free(); return *this; }
    CcString& operator=(const char* text);
    CcString& operator=(const char16_t* text);
    CcString& operator=(const CcWString& other);

    // Access. Returned pointers are borrowed until the next change.
    const char* GetBuffer() const { return m_buffer; }
    char* GetPointer() { return m_capacity != 0 ? m_buffer : nullptr; }
    const char* GetPointer() const { return m_capacity != 0 ? m_buffer : nullptr; }
    char GetAt(uint32_t position) const;
    // Exchanges the contents of two strings (no copy, no allocation).
    void Swap(CcString& other);

    // Setting the whole text.
    int32_t Assign(const char* text);
    int32_t AssignN(const char* text, uint32_t n);
    int32_t AssignWide(const char16_t* text);
    int32_t SetHex(const void* bytes, uint32_t n);
    int32_t SetNumber(int32_t value, int32_t base);
    int32_t Format(const char* format, ...);
    int32_t FormatV(const char* format, va_list args);
    int32_t SafeFormat(int32_t expectedCount, const char* format, ...);

    // Adding and editing.
    int32_t Append(const char* text);
    int32_t AppendN(const char* text, uint32_t n);
    int32_t DeleteFirst();
    int32_t Reverse();
    int32_t TrimRight();
    int32_t TrimLeft();
    int32_t MakeUpper();
    int32_t MakeLower();
    int32_t ReplaceChars(const char* set, char c);

    // Searching.
    int32_t Find(char c) const;
    int32_t Find(const char* pattern) const;
    int32_t FindOneOf(const char* set) const;
    int32_t FindFirstNotOf(const char* set) const;
    int32_t ReverseFind(char c) const;
    CcString FromFirstOf(const char* set) const;

    // Comparing and converting; the empty state counts as "".
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    int CompareN(const char* text, uint32_t n) const;
    int CompareNoCaseN(const char* text, uint32_t n) const;
    // Collation against the text under the named locale (CcCollate).
    int Collate(const char* locale, const char* text) const;
    long ToLong(int base = 10) const;
    unsigned long ToULong(int base = 10) const;
    double ToDouble() const;
    int32_t GetHex(void* bytes, uint32_t n) const;

    // Substrings; each result owns a buffer.
    CcString Left(uint32_t n) const;
    CcString Right(uint32_t n) const;
    CcString Mid(uint32_t start, uint32_t count) const;
    // Next token of the calling thread's tokenizer: starts on this string's
    // own buffer (which it cuts), or continues when this string is empty.
    CcString Tokenize(const char* delimiters, char** context);

    // Stores an int32 count of length + 1, then the text and its NUL; loads
    // the same (a count of 0 or less leaves the string as it is). 1, or 0
    // when bytes are missing; a count beyond what the file still holds
    // fails at once and the string keeps its text.
    int Serialize(CcArchive& archive);

private:
    int32_t AppendBytes(const char* text, size_t len, uint64_t reserve);
};

// Adds nothing to CcString.
class CcPlainString : public CcString {
public:
    CcPlainString() = default;
    CcPlainString(const char* text) : CcString(text) {}
    ~CcPlainString() override;
};
