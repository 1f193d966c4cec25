/*
 * Runs the platform's host, service and protocol look-ups only while the layer is started, and
 * copies what they find into the caller's record. The result is that same record, or null when
 * nothing was found, the layer is stopped or no record was given.
 */
#include "ccnetlookup.h"

#include "ccnetstart.h"
#include "platnet.h"
#include "platnetdb.h"

namespace {

// The found record copied into the caller's, or null.
template <typename Record>
Record* CopyOut(const Record* found, Record* record)
{
    if (!found || !record)
        return nullptr;
    *record = *found;
    return record;
}

NetHostEnt* NotFound()
{
    plat::NetSetLastErrorCode(0);
    return nullptr;
}

} // namespace

NetHostEnt* NetGetHostByName(const char* name, NetHostEnt* record)
{
    if (!NetIsStarted())
        return nullptr;
    const NetHostEnt* found = plat::NetHostByName(name);
    // Only a null name is refused here; an empty one passes, unlike in NetGetHostByAddr.
    if (found && !found->name)
        return NotFound();
    return CopyOut(found, record);
}

NetHostEnt* NetGetHostByAddr(const char* addr, int len, int type, NetHostEnt* record)
{
    if (!NetIsStarted())
        return nullptr;
    const NetHostEnt* found = plat::NetHostByAddr(addr, len, type);
    // The null test must come first, since the second test reads through the pointer.
    if (found && (!found->name || !*found->name))
        return NotFound();
    return CopyOut(found, record);
}

NetServEnt* NetGetServByPort(int port, const char* proto, NetServEnt* record)
{
    return NetIsStarted() ? CopyOut(plat::NetServByPort(port, proto), record) : nullptr;
}

NetServEnt* NetGetServByName(const char* name, const char* proto, NetServEnt* record)
{
    return NetIsStarted() ? CopyOut(plat::NetServByName(name, proto), record) : nullptr;
}

NetProtoEnt* NetGetProtoByNumber(int number, NetProtoEnt* record)
{
    return NetIsStarted() ? CopyOut(plat::NetProtoByNumber(number), record) : nullptr;
}

NetProtoEnt* NetGetProtoByName(const char* name, NetProtoEnt* record)
{
    return NetIsStarted() ? CopyOut(plat::NetProtoByName(name), record) : nullptr;
}
