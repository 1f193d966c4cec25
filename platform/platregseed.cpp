// The registry a fresh machine starts with: what the program reads of a
// Windows XP machine, and the keys it writes below.
#include "platio.h"
#include "platregfile.h"
#include "platregistry.h"
#include "platregstore.h"

namespace plat {

namespace {

RegNode& MakeKey(RegNode& root, const std::string& path)
{
    std::vector<std::string> parts;
    SplitRegPath(path, parts);
    RegNode* n = &root;
    for (const std::string& p : parts)
        n = &n->AddSubkey(p);
    return *n;
}

std::string DefaultHiveText(RegRoot root)
{
    RegNode tree;
    if (root == RegRoot::LocalMachine) {
        RegNode& cv = MakeKey(tree, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
        cv.SetValue("ProgramFilesDir", RegValue::String("C:\\Program Files"));
        cv.SetValue("CommonFilesDir", RegValue::String("C:\\Program Files\\Common Files"));
        MakeKey(cv, "Explorer\\Shell Folders")
            .SetValue("Common Programs",
                      RegValue::String("C:\\Documents and Settings\\All Users\\Start Menu\\Programs"));
        MakeKey(cv, "Uninstall");
        MakeKey(tree, "SYSTEM\\CurrentControlSet\\Control\\Session Manager");
        MakeKey(tree, "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors");
        // Where services are registered: a service's removal leaves it.
        MakeKey(tree, "SYSTEM\\CurrentControlSet\\Services");
    } else {
        MakeKey(tree, "Software");
    }
    return WriteRegFile(tree, RegRootName(root));
}

} // namespace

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
