#include "markupwritewide.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "markuplinewriter.h"
#include "markupnode.h"
#include "markupsink.h"

namespace {

constexpr unsigned kMaxWorkers = 4;
// Children in one run: a run's text is some tens of KiB.
constexpr size_t kRunChildren = 32;
// Runs formed ahead of the one the sink takes next, per worker: enough to
// keep the workers busy, few enough that a large tree's text adds little
// to the peak.
constexpr size_t kAheadPerWorker = 2;

class StringSink : public MarkupSink {
public:
    explicit StringSink(std::string& text) : m_text(text) {}
    int Write(const char* text) override
    {
        m_text.append(text);
        return MARKUP_OK;
    }
    int WriteLine(const char* text, size_t length) override
    {
        m_text.append(text, length);
        return MARKUP_OK;
    }

private:
    std::string& m_text;
};

struct Run {
    std::string text;
    int rc = MARKUP_OK;
    bool done = false;
};

// The runs of one write: workers take them in order, the writer hands them
// to the sink in order and frees each.
class Runs {
public:
    Runs(const std::vector<const MarkupNode*>& children, size_t ahead)
        : m_children(children), m_runs((children.size() + kRunChildren - 1) / kRunChildren), m_ahead(ahead)
    {
    }

    size_t Count() const { return m_runs.size(); }

    void Work()
    {
        for (;;) {
            size_t index = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_room.wait(lock, [&] { return m_stop || m_next < m_taken + m_ahead; });
                if (m_stop || m_next == m_runs.size())
                    return;
                index = m_next++;
            }
            Run& run = m_runs[index];
            Form(index, run);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                run.done = true;
            }
            m_formed.notify_all();
        }
    }

    // Waits for run index; its text is the caller's until Release.
    Run& Wait(size_t index)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_formed.wait(lock, [&] { return m_runs[index].done; });
        return m_runs[index];
    }

    void Release(size_t index)
    {
        std::string().swap(m_runs[index].text);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_taken = index + 1;
        }
        m_room.notify_all();
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
    }

private:
    void Form(size_t index, Run& run)
    {
        StringSink sink(run.text);
        const size_t end = std::min(m_children.size(), (index + 1) * kRunChildren);
        try {
            for (size_t i = index * kRunChildren; i < end && run.rc == MARKUP_OK; ++i)
                run.rc = MarkupNode::Write(m_children[i], &sink, 1);
        } catch (const std::bad_alloc&) {
            run.rc = MARKUP_ERR_MEMORY;
        }
    }

    const std::vector<const MarkupNode*>& m_children;
    std::vector<Run> m_runs;
    const size_t m_ahead;
    std::mutex m_mutex;
    std::condition_variable m_room;    // a run was taken, or the end
    std::condition_variable m_formed;  // a run is done
    size_t m_next = 0;    // the next run a worker takes
    size_t m_taken = 0;   // runs handed to the sink
    bool m_stop = false;
};

} // namespace

int MarkupWriteWide(const MarkupNode* node, MarkupSink* sink, unsigned workers, unsigned wideFrom)
{
    if (node == nullptr || sink == nullptr)
        return MARKUP_ERR_NULL;
    if (workers == 0)
        workers = std::min(std::thread::hardware_concurrency(), kMaxWorkers);
    std::vector<const MarkupNode*> children;
    if (node->IsElement() && workers >= 2 && MarkupIsElementName(node->GetName())) {
        for (const MarkupNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            children.push_back(child);
    }
    if (children.size() < wideFrom || children.empty())
        return MarkupNode::Write(node, sink, 0);

    Runs runs(children, kAheadPerWorker * workers);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i) {
        try {
            threads.emplace_back(&Runs::Work, &runs);
        } catch (const std::system_error&) {
            break;
        }
    }
    if (threads.empty())
        return MarkupNode::Write(node, sink, 0);

    MarkupLineWriter out(sink);
    int rc = out.Tag(node, 0, false);
    for (size_t i = 0; i < runs.Count() && rc == MARKUP_OK; ++i) {
        Run& run = runs.Wait(i);
        rc = run.rc;
        // A run that failed on a child of its own stops where the one
        // thread would have: the lines before that child go to the sink.
        if (!run.text.empty()) {
            const int written = sink->WriteLine(run.text.data(), run.text.size());
            if (rc == MARKUP_OK)
                rc = written;
        }
        runs.Release(i);
    }
    if (rc == MARKUP_OK)
        rc = out.Tag(node, 0, true);
    runs.Stop();
    for (std::thread& thread : threads)
        thread.join();
    return rc;
}
