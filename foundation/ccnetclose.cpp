/*
 * Ends the sending side, reads until the peer closes, fails, falls silent or the time limit
 * passes, and only then closes, because closing TCP with unread data can reset the connection and
 * lose data still on its way.
 */
#include "ccnetclose.h"

#include <chrono>

#include "ccnetfdset.h"
#include "ccnetsock.h"
#include "ccnettransfer.h"

namespace {

constexpr int kWaitSeconds = 2;
// A peer that keeps sending must not hold the close for ever.
constexpr auto kDrainLimit = std::chrono::seconds(10);

} // namespace

int NetGracefulClose(int s)
{
    if (s == -1)
        return 0;
    NetShutdownSocket(s, plat::ws::kSdSend);
    auto end = std::chrono::steady_clock::now() + kDrainLimit;
    char discard[2048];
    while (std::chrono::steady_clock::now() < end) {
        // Select overwrites the set, so it is filled anew for each wait.
        NetFdSet readable;
        NetFdZero(&readable);
        NetFdAdd(s, &readable);
        NetTimeVal wait = {kWaitSeconds, 0};
        if (NetSelect(0, &readable, nullptr, nullptr, &wait) != 1)
            break;
        if (NetRecv(s, discard, sizeof discard, 0) <= 0)
            break;
    }
    return NetCloseSocket(s);
}
