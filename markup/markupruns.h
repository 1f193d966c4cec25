// Runs of a root's children parsed on worker threads, each into a tree of
// its own under a stand-in root; the trees come back in the runs' order.
#pragma once

#include <QByteArray>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class MarkupNode;

class MarkupRunPool {
public:
    // Up to workers threads (none when none can be started: each run is
    // then parsed by Add itself); each first makes prefault bytes of its
    // heap ready.
    MarkupRunPool(unsigned workers, size_t prefault);
    ~MarkupRunPool();
    MarkupRunPool(const MarkupRunPool&) = delete;
    MarkupRunPool& operator=(const MarkupRunPool&) = delete;

    // Queues a run ("<r>" children "</r>"), waiting while enough are queued
    // that the text read ahead stays small. False once a run failed: no
    // more are needed.
    bool Add(QByteArray&& run);
    // Waits for every run. True when each parsed; roots then holds each
    // run's stand-in root in order, owned by the caller.
    bool Finish(std::vector<MarkupNode*>& roots);

private:
    void Work();
    // The run's stand-in root, or null when it does not parse.
    static MarkupNode* ParseRun(const QByteArray& run);
    void Store(size_t index, MarkupNode* root);

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_taken;
    std::condition_variable m_done;
    std::deque<std::pair<size_t, QByteArray>> m_queue;
    std::vector<MarkupNode*> m_roots;
    size_t m_added = 0;
    size_t m_finished = 0;
    size_t m_maxQueued;
    size_t m_prefault;
    bool m_failed = false;
    bool m_closed = false;
    std::vector<std::thread> m_threads;
};
