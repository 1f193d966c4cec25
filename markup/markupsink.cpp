#include "markupsink.h"

#include <cstring>

#include "markupnode.h"
#include "platfile.h"

MarkupSink::~MarkupSink() = default;

MarkupFdSink::~MarkupFdSink()
{
    m_fd = -1;
}

int MarkupFdSink::Write(const char* text)
{
    if (text == nullptr)
        return MARKUP_OK;
    // The layer's write repeats after a partial write until every byte is out.
    return plat::Write(m_fd, text, strlen(text)) < 0 ? MARKUP_ERR_WRITE : MARKUP_OK;
}
