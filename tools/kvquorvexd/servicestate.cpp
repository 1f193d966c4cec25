/*
 * Keeps the service's state in the machine's registry, with no copy in memory: the key's existence
 * means registered, and a value under it tells whether the service runs. Each call opens the key
 * afresh, so separate runs of the program share the state.
 */
#include "servicestate.h"

#include <cstdint>

#include "platregistry.h"

namespace kvquorvexd {

namespace {

bool OpenService(plat::RegKey& key)
{
    return plat::RegKey(plat::RegRoot::LocalMachine).Open(kServiceKey, key) == plat::RegStatus::Ok;
}

} // namespace

ServiceState ReadState()
{
    ServiceState state;
    plat::RegKey key;
    if (!OpenService(key))
        return state;
    state.registered = true;
    plat::RegValue value;
    uint32_t running = 0;
    // A value that is absent or not a dword counts as stopped.
    state.running = key.GetValue(kRunning, value) == plat::RegStatus::Ok && value.GetDword(running) && running != 0;
    return state;
}

bool Register(const std::string& imagePath)
{
    // The key and its values in one rewrite of the hive.
    plat::RegBatch batch(plat::RegRoot::LocalMachine);
    plat::RegKey key;
    const bool written = plat::RegKey(plat::RegRoot::LocalMachine).Create(kServiceKey, key) == plat::RegStatus::Ok
        && key.SetValue(kImagePath, plat::RegValue::ExpandString(imagePath)) == plat::RegStatus::Ok
        && key.SetValue(kRunning, plat::RegValue::Dword(0)) == plat::RegStatus::Ok;
    // Commit stands first so that it runs even when a write above failed; written then still makes
    // the result false.
    return batch.Commit() == plat::RegStatus::Ok && written;
}

bool Unregister()
{
    return plat::RegKey(plat::RegRoot::LocalMachine).DeleteKey(kServiceKey) == plat::RegStatus::Ok;
}

bool SetRunning(bool running)
{
    plat::RegKey key;
    // Opens the key and never creates it, so an unregistered service gives false.
    return OpenService(key) && key.SetValue(kRunning, plat::RegValue::Dword(running ? 1 : 0)) == plat::RegStatus::Ok;
}

} // namespace kvquorvexd
