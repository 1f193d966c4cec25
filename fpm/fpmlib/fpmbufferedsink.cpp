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
    m_pending.append(text);
    return m_pending.size() >= kBlock ? Flush() : MARKUP_OK;
}

int FPMBufferedSink::Flush()
{
    if (!m_failed && !m_pending.empty()) {
        if (plat::Write(m_fd, m_pending.data(), m_pending.size()) < 0) {
            m_failed = true;
        } else {
            m_sha1.Update(reinterpret_cast<const unsigned char*>(m_pending.data()),
                          static_cast<int>(m_pending.size()));
            m_written += m_pending.size();
            if (m_copy != nullptr)
                m_copy->append(m_pending);
        }
    }
    m_pending.clear();
    return m_failed ? MARKUP_ERR_WRITE : MARKUP_OK;
}
