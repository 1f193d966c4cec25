// A binary archive over a file: values in the machine's byte order, loaded
// or stored by the same Serialize calls.
#pragma once

#include <cstdint>

class CcFile;

// The value types have fixed widths, so an archive holds the same bytes
// whatever the compiler's long is: one 1-byte (uint8_t), one 2-byte
// (uint16_t), four 4-byte (int32_t, uint32_t, float, char32_t) and one
// 8-byte type (int64_t).
class CcArchive {
public:
    enum : int { kStoring = 0, kLoading = 1 };

    // The file stays the caller's and must outlive the archive.
    CcArchive(CcFile& file, int mode) : m_file(file), m_mode(mode) {}

    bool IsLoading() const { return m_mode == kLoading; }
    // Raw bytes through the file: the bytes moved, as CcFile reports them.
    int32_t Read(void* buffer, int32_t count);
    int32_t Write(const void* bytes, int32_t count);

    // Loads into the value or stores it: 1 when all its bytes moved, else 0.
    int Serialize(uint8_t& value) { return Move(&value, sizeof value); }
    int Serialize(uint16_t& value) { return Move(&value, sizeof value); }
    int Serialize(int32_t& value) { return Move(&value, sizeof value); }
    int Serialize(uint32_t& value) { return Move(&value, sizeof value); }
    int Serialize(float& value) { return Move(&value, sizeof value); }
    int Serialize(char32_t& value) { return Move(&value, sizeof value); }
    int Serialize(int64_t& value) { return Move(&value, sizeof value); }

    // The bytes the file holds after its position (CcFile::BytesLeft).
    int64_t BytesLeft();

private:
    int Move(void* value, int32_t size);

    CcFile& m_file;
    int m_mode;
};
