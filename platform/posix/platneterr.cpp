/*
 * Translates the host's errno values and getaddrinfo results into WinSock error codes, and keeps
 * one last error per thread. Both translators are pure lookups that return a code without storing
 * it; recording it takes a separate call to NetSetLastErrorCode. A resolver failure that is really
 * a system failure goes from WsaFromGaiError on to WsaFromErrno, so the errno table decides that
 * case too.
 */
#include "platnet.h"

#include <cerrno>
#include <netdb.h>

namespace plat {

namespace {

// Per thread, so a failing call on one thread cannot replace the code another is about to read. It
// starts at 0 and changes only through NetSetLastErrorCode.
thread_local int t_lastError = 0;

struct ErrnoCode {
    int err;
    int wsa;
};

// Scanned from the top, first match wins. Several host errors may share one WinSock code: EMFILE
// and ENFILE both become kWsaEmfile.
const ErrnoCode kErrnoCodes[] = {
    {EINTR, ws::kWsaEintr},
    {EBADF, ws::kWsaEnotsock},
    {EACCES, ws::kWsaEacces},
    {EPERM, ws::kWsaEacces},
    {EFAULT, ws::kWsaEfault},
    {EINVAL, ws::kWsaEinval},
    {EMFILE, ws::kWsaEmfile},
    {ENFILE, ws::kWsaEmfile},
    {EAGAIN, ws::kWsaEwouldblock},
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, ws::kWsaEwouldblock},
#endif
    {EINPROGRESS, ws::kWsaEinprogress},
    {EALREADY, ws::kWsaEalready},
    {ENOTSOCK, ws::kWsaEnotsock},
    {EDESTADDRREQ, ws::kWsaEdestaddrreq},
    {EMSGSIZE, ws::kWsaEmsgsize},
    {EPROTOTYPE, ws::kWsaEprototype},
    {ENOPROTOOPT, ws::kWsaEnoprotoopt},
    {EPROTONOSUPPORT, ws::kWsaEprotonosupport},
    {ESOCKTNOSUPPORT, ws::kWsaEsocktnosupport},
    {EOPNOTSUPP, ws::kWsaEopnotsupp},
    {EPFNOSUPPORT, ws::kWsaEpfnosupport},
    {EAFNOSUPPORT, ws::kWsaEafnosupport},
    {EADDRINUSE, ws::kWsaEaddrinuse},
    {EADDRNOTAVAIL, ws::kWsaEaddrnotavail},
    {ENETDOWN, ws::kWsaEnetdown},
    {ENETUNREACH, ws::kWsaEnetunreach},
    {ENETRESET, ws::kWsaEnetreset},
    {ECONNABORTED, ws::kWsaEconnaborted},
    {ECONNRESET, ws::kWsaEconnreset},
    {EPIPE, ws::kWsaEconnreset},   // a send after the peer went away
    {ENOBUFS, ws::kWsaEnobufs},
    {ENOMEM, ws::kWsaEnobufs},
    {EISCONN, ws::kWsaEisconn},
    {ENOTCONN, ws::kWsaEnotconn},
    {ESHUTDOWN, ws::kWsaEshutdown},
    {ETOOMANYREFS, ws::kWsaEtoomanyrefs},
    {ETIMEDOUT, ws::kWsaEtimedout},
    {ECONNREFUSED, ws::kWsaEconnrefused},
    {ELOOP, ws::kWsaEloop},
    {ENAMETOOLONG, ws::kWsaEnametoolong},
    {EHOSTDOWN, ws::kWsaEhostdown},
    {EHOSTUNREACH, ws::kWsaEhostunreach},
};

} // namespace

int NetLastErrorCode()
{
    return t_lastError;
}

void NetSetLastErrorCode(int code)
{
    t_lastError = code;
}

int WsaFromErrno(int err)
{
    if (err == 0)
        return 0;
    for (const ErrnoCode& e : kErrnoCodes) {
        if (e.err == err)
            return e.wsa;
    }
    // Anything else is a failure of the system, not an answer of a peer.
    return ws::kWsaEinval;
}

// err counts only for EAI_SYSTEM, so pass the errno saved right after the lookup, before another
// call can change it.
int WsaFromGaiError(int gaiError, int err)
{
    switch (gaiError) {
    case 0:
        return 0;
    case EAI_NONAME:
        return ws::kWsaHostNotFound;
    case EAI_AGAIN:
        return ws::kWsaTryAgain;
    case EAI_FAIL:
        return ws::kWsaNoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return ws::kWsaNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
        return ws::kWsaNoData;
#endif
    case EAI_SYSTEM:
        return WsaFromErrno(err);
    case EAI_MEMORY:
        return ws::kWsaEnobufs;
    case EAI_FAMILY:
        return ws::kWsaEafnosupport;
    case EAI_OVERFLOW:
        return ws::kWsaEfault;
    default:
        return ws::kWsaEinval;
    }
}

} // namespace plat
