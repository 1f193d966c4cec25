// tarentry.h - one entry of a tar archive read from a gzip stream: its
// header fields and the reading of its data.
#pragma once

#include <climits>
#include <cstdint>

#include "ccobject.h"
#include "ccstring.h"

class GzAhead;

class TarEntry : public CcObject {
public:
    TarEntry();
    ~TarEntry() override;

    TarEntry(const TarEntry&) = delete;
    TarEntry& operator=(const TarEntry&) = delete;

    void Reset();
    // The largest entry: a larger size could not be padded and added to an
    // offset held in an int.
    static constexpr int64_t kMaxSize = INT_MAX - 1023;

    // Fills the entry from a 512-byte header block whose data follows in
    // stream (borrowed). 0; FPM_ERR_CORRUPT for a checksum that does not
    // match or a size field that is neither octal nor base-256;
    // FPM_ERR_UNSUPPORTED for a size above kMaxSize. The entry is then left
    // reset.
    int ParseHeader(const char* block, GzAhead* stream);

    const char* GetName() const { return m_name.GetBuffer(); }
    int SetName(const char* name) { return m_name.Assign(name); }
    const char* GetLinkName() const { return m_linkName.GetBuffer(); }
    int GetMode() const { return m_mode; }
    int GetSize() const { return m_size; }
    char GetType() const { return m_type; }

    bool IsFile() const { return m_type == '0'; }
    bool IsDirectory() const { return m_type == '5'; }
    bool IsSymlink() const { return m_type == '2'; }
    bool IsLongName() const { return m_type == 'L'; }

    // Up to count bytes of the data not yet read: their number, 0 at the end
    // of the data, -1 when the stream fails (nothing counts as read then).
    int Read(char* buffer, unsigned count);
    // The same, with data pointing at the bytes: in buffer, or where the
    // stream holds them, until the next read.
    int Read(char* buffer, unsigned count, const char*& data);

private:
    // Read, lending where lent is given.
    int ReadSome(char* buffer, unsigned count, const char** lent);

    GzAhead* m_stream;
    int m_left;
    CcString m_name;
    CcString m_linkName;
    int m_mode;
    int m_size;
    char m_type;
};
