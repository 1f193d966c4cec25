// A markup sink that gathers the writer's lines and hands them to a file
// descriptor in large blocks: a database of thousands of entries is written
// in a few hundred writes instead of one per line.
#pragma once

#include <string>

#include "markupsink.h"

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

private:
    int m_fd;  // not owned
    bool m_failed;
    std::string m_pending;
};
