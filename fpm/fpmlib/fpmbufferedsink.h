// A markup sink that gathers the writer's lines and hands them to a file
// descriptor in large blocks: a database of thousands of entries is written
// in a few hundred writes instead of one per line. It keeps the length and
// the SHA-1 digest of what it wrote, which name the file in the journal.
#pragma once

#include <cstdint>
#include <string>

#include "markupsink.h"
#include "sha1digest.h"

class FPMBufferedSink : public MarkupSink {
public:
    explicit FPMBufferedSink(int fd) : m_fd(fd), m_failed(false) {}
    ~FPMBufferedSink() override;
    FPMBufferedSink(const FPMBufferedSink&) = delete;
    FPMBufferedSink& operator=(const FPMBufferedSink&) = delete;

    // 0, or MARKUP_ERR_WRITE once a block could not be written.
    int Write(const char* text) override;
    // Writes what is gathered: 0 or MARKUP_ERR_WRITE.
    int Flush();
    // The bytes written so far.
    uint64_t Written() const { return m_written; }
    // The 40 hex digits of the bytes written; once, after the last Flush.
    CcString Digest() { return m_sha1.Final(); }
    // The bytes written from here on are appended to copy as well.
    void CopyTo(std::string* copy) { m_copy = copy; }

private:
    int m_fd;  // not owned
    bool m_failed;
    std::string m_pending;
    uint64_t m_written = 0;
    SHA1Digest m_sha1;
    std::string* m_copy = nullptr;
};
