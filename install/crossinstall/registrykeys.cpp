#include "registrykeys.h"

#include "installation.h"

namespace registrykeys {

bool ReadFolderSetting(Installation& installation, const char* subkey, const char* value, char* buffer,
                       const char* step)
{
    // A missing folder would make every path built on it relative to the
    // current directory, the distribution's.
    if (Installation::ReadRegistryString(plat::RegRoot::LocalMachine, subkey, value, buffer, kPathBufferSize)
        && buffer[0] != '\0')
        return true;
    installation.Log("%s is not set in the registry;Skipping %s\n", value, step);
    return false;
}

} // namespace registrykeys
