// The registry a fresh machine starts with, written once into its hive files.
#include "platio.h"
#include "platregfile.h"
#include "platregistry.h"
#include "platregstore.h"

namespace plat {

int SeedRegistry(const std::string& hostRoot)
{
    if (MakeHostDirs(hostRoot + "/registry") != 0)
        return -1;
    // Every registry change seeds first: the default texts are made once.
    static const std::string kDefaults[] = {DefaultHiveText(RegRoot::LocalMachine),
                                            DefaultHiveText(RegRoot::CurrentUser)};
    for (RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser})
        if (CreateFileOnce(HiveFilePath(hostRoot, root), kDefaults[root == RegRoot::LocalMachine ? 0 : 1]) != 0)
            return -1;
    return 0;
}

} // namespace plat
