// Keys of the hash tables: byte strings of explicit length, short ones kept
// inside the record so the common INI-sized key needs no allocation.
#pragma once

#include <cstdint>

class CcHashKey {
public:
    // Keys below this length live inline, followed by a NUL.
    static const int32_t kInlineSize = 16;

    CcHashKey() : m_length(0) { m_bytes.heap = nullptr; }

    const char* Bytes() const { return IsInline() ? m_bytes.inline_ : m_bytes.heap; }
    int32_t Length() const { return m_length; }
    bool IsInline() const { return m_length < kInlineSize; }

    // Owned copy: long keys get a NUL-terminated heap copy. 0, or 1 when the
    // copy cannot be allocated (the record is then left empty).
    int32_t Copy(const char* bytes, int32_t length);
    // Borrowed form: long keys point at the caller's bytes, which must stay.
    void Lend(const char* bytes, int32_t length);
    // Releases an owned copy; never call it on a borrowed record.
    void Free();

private:
    union {
        char inline_[kInlineSize];
        const char* heap;
    } m_bytes;
    int32_t m_length;
};

// Key lengths of C-string keys, 0 for null: without and with the NUL.
int32_t CStringKeyLength(const char* key);
int32_t CStringKeyLengthWithNul(const char* key);

// ELF hash of the bytes; 0 for null.
uint32_t HashBytes(const char* bytes, int32_t length);
bool KeysEqual(const char* a, int32_t lengthA, const char* b, int32_t lengthB);
// strcmp of the two keys' bytes, 0 when either record is null.
int CompareKeys(const CcHashKey* a, const CcHashKey* b);
