// A thin wrapper of a C stream on a Windows-form path, its error mapping, and
// renaming and removing files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// errno values to the library's file error codes: EPERM and EACCES 5,
// ENOENT and ENFILE 2, EIO and EINVAL 10, EBADF 6, EMFILE 4, ENOSPC 13,
// EDEADLK 11, anything else 1.
int MapErrno(int err);

class CcFile {
public:
    CcFile() : m_stream(nullptr) {}
    // Closes a stream that is still open.
    ~CcFile();
    CcFile(const CcFile&) = delete;
    CcFile& operator=(const CcFile&) = delete;

    // fopen modes. 1, or 0 for an empty path or mode, a failed open, or a
    // stream already open.
    int Open(const char* path, const char* mode);
    // With a share flag (_SH_DENYRW and friends), retrying sharing
    // violations until the timeout (OpenFileRetry). 1 / 0.
    int OpenShared(const char* path, const char* mode, int share, uint32_t timeoutMs);
    // 1 / 0; 0 without a stream.
    int Rewind();
    int Seek(long offset, int origin);
    int Flush();
    // The bytes moved; -1 when fewer moved and the stream's error indicator
    // is set; 0 without a stream.
    int32_t Read(void* buffer, int32_t count);
    int32_t Write(const void* bytes, int32_t count);
    // 1 after a successful close or when nothing is open; 0 when the close
    // reports a failure. The stream is gone either way (a closed stream must
    // never be closed again).
    int Close();
    // The bytes after the current position, or -1 when that cannot be told
    // (no stream, or one that cannot seek).
    int64_t BytesLeft();
    // MapErrno of the current errno.
    int LastError() const;

    bool IsOpen() const { return m_stream != nullptr; }

private:
    // The count of a read or write, or -1 when it fell short on an error.
    int32_t Moved(size_t n, int32_t count) const;

    FILE* m_stream;
};

// 1, or 0 for an empty argument or a failure. An existing target is replaced.
int RenameFile(const char* from, const char* to);
// Removes a file: 1 / 0.
int RemoveFile(const char* path);
