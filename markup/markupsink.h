// Text outputs of the markup writer.
#pragma once

#include <cstddef>

#include "ccobject.h"

// Receives the writer's lines: Write gives 0, or a failure that the writer
// passes on.
class MarkupSink {
public:
    virtual ~MarkupSink();
    virtual int Write(const char* text) = 0;
    // The same line with its length, which the writer knows: a sink that
    // gathers lines need not measure each again.
    virtual int WriteLine(const char* text, size_t length)
    {
        (void)length;
        return Write(text);
    }
};

// Writes to a file descriptor that it does not own.
class MarkupFdSink : public MarkupSink, public CcObject {
public:
    explicit MarkupFdSink(int fd) : m_fd(fd) {}
    ~MarkupFdSink() override;

    // 0, or 2 when the descriptor refuses the bytes (a full drive among
    // other causes); a null text writes nothing.
    int Write(const char* text) override;

private:
    int m_fd;
};
