/*
 * Implements a WinSock-style select on top of poll. SockSelect flattens the read, write and except
 * sets into one pollfd vector, waits, then has Keep shrink each set to its ready sockets. Building
 * and reading back must go through the sets in the same order, since the position in the vector is
 * the only link between a result and its set. The sets are changed only after a successful wait.
 */
#include "platnet.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <poll.h>
#include <vector>

#include "platnetaddr.h"

namespace plat {

namespace {

struct Watch {
    ws::FdSet* set;
    short events;   // asked for
    short ready;    // revents that count as ready for this set
};

// Keeps the ready sockets of a set, in order; the number kept.
int Keep(ws::FdSet* set, const std::vector<pollfd>& polled, size_t& next, short ready)
{
    if (!set)
        return 0;
    uint32_t kept = 0;
    uint32_t count = set->count;
    for (uint32_t i = 0; i < count; ++i) {
        // next runs on across the three sets. Writing in place works because kept never passes i:
        // {5, 6, 7} with 5 and 7 ready becomes {5, 7}.
        const pollfd& p = polled[next++];
        if (p.revents & ready)
            set->fds[kept++] = p.fd;
    }
    set->count = kept;
    return static_cast<int>(kept);
}

} // namespace

int SockSelect(int, ws::FdSet* readSet, ws::FdSet* writeSet, ws::FdSet* exceptSet,
               const ws::TimeVal* timeout)
{
    const Watch watches[] = {
        {readSet, POLLIN, POLLIN | POLLHUP | POLLERR},
        {writeSet, POLLOUT, POLLOUT | POLLHUP | POLLERR},
        {exceptSet, POLLPRI, POLLPRI},
    };
    std::vector<pollfd> polled;
    for (const Watch& w : watches) {
        if (!w.set)
            continue;
        if (w.set->count > static_cast<uint32_t>(ws::kFdSetSize))
            return NetFail(ws::kWsaEinval);
        for (uint32_t i = 0; i < w.set->count; ++i)
            polled.push_back(pollfd{w.set->fds[i], w.events, 0});
    }
    // WinSock refuses a select without sockets.
    if (polled.empty())
        return NetFail(ws::kWsaEinval);
    if (timeout && (timeout->sec < 0 || timeout->usec < 0))
        return NetFail(ws::kWsaEinval);

    using Clock = std::chrono::steady_clock;
    // A fixed end time, so a wait restarted after EINTR lasts only for what is left.
    Clock::time_point deadline;
    if (timeout)
        deadline = Clock::now() + std::chrono::seconds(timeout->sec) +
                   std::chrono::microseconds(timeout->usec);
    int n;
    for (;;) {
        int waitMs = -1;
        if (timeout) {
            // 1500 us left gives (1500 + 999) / 1000 = 2 ms.
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            // Round up, so a short wait does not become a busy poll.
            long long ms = left.count() <= 0 ? 0 : (left.count() + 999) / 1000;
            waitMs = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
        }
        n = ::poll(polled.data(), polled.size(), waitMs);
        if (n >= 0 || errno != EINTR)
            break;
    }
    if (n < 0)
        return NetFailErrno();
    for (const pollfd& p : polled) {
        if (p.revents & POLLNVAL)
            return NetFail(ws::kWsaEnotsock);
    }
    // A socket ready in two sets counts twice, so poll's own count cannot be returned.
    size_t next = 0;
    int total = 0;
    for (const Watch& w : watches)
        total += Keep(w.set, polled, next, w.ready);
    return total;
}

} // namespace plat
