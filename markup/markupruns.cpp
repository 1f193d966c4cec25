/*
 * Parses runs of markup on worker threads and returns their roots in the order the runs were
 * added. Add queues a run with its index, Work takes it, ParseRun builds its tree and Store files
 * the root under that index; Finish waits for all of them. One thread should make the Add calls
 * and then call Finish, once. The queue, roots and flags are shared under m_mutex, and m_failed,
 * once set, stays set.
 */
#include "markupruns.h"

#include <QXmlStreamReader>
#include <system_error>

#include "markupevents.h"
#include "markuphandler.h"
#include "markupnode.h"
#include "platmemory.h"

MarkupRunPool::MarkupRunPool(unsigned workers, size_t prefault)
    : m_maxQueued(workers), m_prefault(prefault)
{
    for (unsigned i = 0; i < workers; ++i) {
        try {
            m_threads.emplace_back(&MarkupRunPool::Work, this);
        } catch (const std::system_error&) {
            // The pool goes on with the threads it has; with none, Add parses in the caller's
            // thread.
            break;
        }
    }
}

MarkupRunPool::~MarkupRunPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        // Workers leave only when the queue is empty, so this makes them drain it without parsing.
        m_failed = true;
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    for (MarkupNode* root : m_roots)
        delete root;
}

MarkupNode* MarkupRunPool::ParseRun(const QByteArray& run)
{
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    reader.addData(run);
    MarkupHandler handler;
    if (!handler.IsReady())
        return nullptr;
    markupevents::ReadEvents(reader, handler);
    return handler.Status() == 0 ? handler.TakeRoot() : nullptr;
}

void MarkupRunPool::Store(size_t index, MarkupNode* root)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (root == nullptr)
        m_failed = true;
    // Runs may finish out of order: index 3 coming first makes four slots, the others null until
    // filled.
    if (m_roots.size() <= index)
        m_roots.resize(index + 1, nullptr);
    m_roots[index] = root;
    ++m_finished;
    m_done.notify_all();
}

void MarkupRunPool::Work()
{
    plat::PrefaultHeap(m_prefault);
    for (;;) {
        std::pair<size_t, QByteArray> run;
        // Once one run failed the text is refused whatever the rest holds.
        bool skip;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_queued.wait(lock, [&] { return m_closed || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            run = std::move(m_queue.front());
            m_queue.pop_front();
            skip = m_failed;
        }
        m_taken.notify_one();
        Store(run.first, skip ? nullptr : ParseRun(run.second));
    }
}

bool MarkupRunPool::Add(QByteArray&& run)
{
    if (m_threads.empty()) {
        const size_t index = m_added++;
        Store(index, ParseRun(run));
        return !m_failed;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // Holds the caller back, so that at most m_maxQueued runs wait in memory.
    m_taken.wait(lock, [&] { return m_failed || m_queue.size() < m_maxQueued; });
    if (m_failed)
        return false;
    m_queue.emplace_back(m_added++, std::move(run));
    lock.unlock();
    m_queued.notify_one();
    return true;
}

bool MarkupRunPool::Finish(std::vector<MarkupNode*>& roots)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Runs not yet taken count as done once one failed.
    if (m_failed) {
        m_finished += m_queue.size();
        m_queue.clear();
    }
    m_done.wait(lock, [&] { return m_finished == m_added; });
    if (m_failed)
        return false;
    // Whatever roots held goes into the pool and is deleted with it, so pass an empty vector.
    roots.swap(m_roots);
    return true;
}
