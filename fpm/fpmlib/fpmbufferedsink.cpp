#include "fpmbufferedsink.h"

#include "markupnode.h"
#include "platfile.h"

namespace {

constexpr size_t kBlock = 64 * 1024;

} // namespace

FPMBufferedSink::~FPMBufferedSink() = default;

int FPMBufferedSink::Write(const char* text)
{
    if (m_failed)
        return MARKUP_ERR_WRITE;
    if (text == nullptr)
        return MARKUP_OK;
    if (m_pending.Append(text) != 0) {
        m_failed = true;
        return MARKUP_ERR_MEMORY;
    }
    return m_pending.Length() >= kBlock ? Flush() : MARKUP_OK;
}

int FPMBufferedSink::Flush()
{
    if (!m_failed && m_pending.Length() > 0 && plat::Write(m_fd, m_pending.GetBuffer(), m_pending.Length()) < 0)
        m_failed = true;
    m_pending.Assign("");
    return m_failed ? MARKUP_ERR_WRITE : MARKUP_OK;
}
