// A markup sink that gathers the writer's lines and hands them to a file
// descriptor in large blocks: a database of thousands of entries is written
// in a few hundred writes instead of one per line. It keeps the length and
// the SHA-1 digest of what it wrote, which name the file in the journal.
// From the second block on, a thread of its own writes each block while
// the writer digests it and forms the next, so that a large database's
// digest and writes do not wait on each other or on the walk over its tree;
// a text of one block never starts it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "markupsink.h"
#include "sha1digest.h"

class FPMBufferedSink : public MarkupSink {
public:
    explicit FPMBufferedSink(int fd) : m_fd(fd) {}
    // Waits for the blocks handed on; what Flush has not written is lost.
    ~FPMBufferedSink() override;
    FPMBufferedSink(const FPMBufferedSink&) = delete;
    FPMBufferedSink& operator=(const FPMBufferedSink&) = delete;

    // 0, or MARKUP_ERR_WRITE once a block could not be written.
    int Write(const char* text) override;
    int WriteLine(const char* text, size_t length) override;
    // Writes what is gathered and waits for every block: 0 or
    // MARKUP_ERR_WRITE.
    int Flush();
    // The bytes written, once Flush has returned.
    uint64_t Written() const { return m_written; }
    // The 40 hex digits of the bytes written; once, after the last Flush.
    CcString Digest() { return m_sha1.Final(); }
    // The bytes written from here on are appended to copy as well.
    void CopyTo(std::string* copy) { m_copy = copy; }

private:
    // Writes, digests (unless the block was digested when handed on) and
    // copies one block: false when the write failed.
    bool Put(const std::string& block, bool digest = true);
    void DigestBlock(const std::string& block);
    // The full block to the thread (started at the second one), or put.
    int Hand();
    void Work();
    // Waits until the thread has put every block, then stops it.
    void Stop();

    int m_fd;  // not owned
    std::string m_pending;
    uint64_t m_written = 0;
    SHA1Digest m_sha1;
    std::string* m_copy = nullptr;
    int m_blocks = 0;   // handed on so far

    // Shared with the thread: the queues and the end under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_filled;   // a block waits, or the end
    std::condition_variable m_emptied;  // a block was put
    std::deque<std::string> m_queue;
    std::vector<std::string> m_spare;   // put blocks, for reuse
    std::atomic<bool> m_failed{false};
    bool m_ending = false;
    std::thread m_thread;
};
