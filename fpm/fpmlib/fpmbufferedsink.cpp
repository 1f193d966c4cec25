/*
 * Gathers text in m_pending and passes it on in blocks of at least 64 KiB, the last one excepted.
 * Hand puts the first block itself; from the second on it moves blocks through m_queue to Work,
 * which runs on m_thread and gives the used strings back through m_spare. Flush sends the
 * remainder and joins the thread, so the byte count and the digest are complete only after it. A
 * failed write sets m_failed, which stays set.
 */
#include "fpmbufferedsink.h"

#include <cstring>
#include <system_error>
#include <utility>

#include "markupnode.h"
#include "platfile.h"

namespace {

constexpr size_t kBlock = 64 * 1024;
// Blocks waiting for the thread at most; the writer waits beyond.
constexpr size_t kQueued = 4;

} // namespace

FPMBufferedSink::~FPMBufferedSink()
{
    Stop();
}

bool FPMBufferedSink::Put(const std::string& block, bool digest)
{
    if (plat::Write(m_fd, block.data(), block.size()) < 0)
        return false;
    if (digest)
        DigestBlock(block);
    m_written += block.size();
    if (m_copy != nullptr)
        m_copy->append(block);
    return true;
}

void FPMBufferedSink::DigestBlock(const std::string& block)
{
    m_sha1.Update(reinterpret_cast<const unsigned char*>(block.data()), static_cast<int>(block.size()));
}

int FPMBufferedSink::Write(const char* text)
{
    if (text == nullptr)
        return m_failed ? MARKUP_ERR_WRITE : MARKUP_OK;
    return WriteLine(text, std::strlen(text));
}

int FPMBufferedSink::WriteLine(const char* text, size_t length)
{
    m_pending.append(text, length);
    return m_pending.size() >= kBlock ? Hand() : (m_failed ? MARKUP_ERR_WRITE : MARKUP_OK);
}

int FPMBufferedSink::Hand()
{
    ++m_blocks;
    if (m_blocks > 1 && !m_thread.joinable()) {
        try {
            m_thread = std::thread(&FPMBufferedSink::Work, this);
        } catch (const std::system_error&) {
            // No thread to be had: the blocks are put here.
        }
    }
    // Without a thread the block is written and digested right here; the next full block tries
    // again to start one.
    if (!m_thread.joinable()) {
        if (!m_failed && !Put(m_pending))
            m_failed = true;
        m_pending.clear();
        return m_failed ? MARKUP_ERR_WRITE : MARKUP_OK;
    }
    // Digested here while the thread writes the blocks before it: the
    // digest and the write of a large text each take about as long as
    // forming it on a few threads.
    if (!m_failed)
        DigestBlock(m_pending);
    std::string next;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Up to four blocks wait here while Work holds a fifth. A failure also ends the wait,
        // since nothing more will be written.
        m_emptied.wait(lock, [&] { return m_queue.size() < kQueued || m_failed; });
        if (m_failed) {
            m_pending.clear();
            return MARKUP_ERR_WRITE;
        }
        m_queue.push_back(std::move(m_pending));
        if (!m_spare.empty()) {
            next = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    m_filled.notify_one();
    next.clear();
    m_pending = std::move(next);
    // A block passes 65536 bytes by part of its last line: 65535 bytes plus a 200-byte line make
    // 65735, which still fits the 65792 reserved.
    if (m_pending.capacity() < kBlock)
        m_pending.reserve(kBlock + 256);
    return MARKUP_OK;
}

void FPMBufferedSink::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_filled.wait(lock, [&] { return !m_queue.empty() || m_ending; });
        // The end counts only once the queue is empty, so blocks queued before Stop are still
        // handled.
        if (m_queue.empty())
            return;
        std::string block = std::move(m_queue.front());
        m_queue.pop_front();
        // Read under the lock; the write then runs without it so that Hand can go on queueing.
        const bool failed = m_failed;
        lock.unlock();
        const bool put = !failed && Put(block, false);
        lock.lock();
        if (!put)
            m_failed = true;
        m_spare.push_back(std::move(block));
        m_emptied.notify_one();
    }
}

void FPMBufferedSink::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_filled.notify_one();
    m_thread.join();
    // Cleared so that a thread started by a later block does not end at once.
    m_ending = false;
}

int FPMBufferedSink::Flush()
{
    if (!m_pending.empty()) {
        if (m_thread.joinable()) {
            Hand();
        } else {
            if (!m_failed && !Put(m_pending))
                m_failed = true;
            m_pending.clear();
        }
    }
    Stop();
    return m_failed ? MARKUP_ERR_WRITE : MARKUP_OK;
}
