// The registry a fresh machine starts with: what the program reads of a
// Windows XP machine, and the keys it writes below.
#include "platregfile.h"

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

} // namespace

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

} // namespace plat
