/*
 * Makes a throwaway machine root, seeds it and points KVQ_MACHINE at it; destruction clears the
 * overrides, puts the variable back and deletes the tree. Setters that go through Set write to
 * this object's own root, whichever machine is active. The module directory, interface list,
 * resolver and clock setters pass no root: a later call on another TempMachine replaces them, and
 * the first machine destroyed clears them for the others too.
 */
#include "tempmachine.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platdir.h"
#include "platpath.h"
#include "platsysdirs.h"

namespace {

// Gives the owner full rights on each directory, so 0555 becomes 0755: removing an entry needs
// write permission on its parent directory.
int MakeDirsWritable(const char* path, const struct stat* st, int type, struct FTW*)
{
    if (type == FTW_D)
        ::chmod(path, (st->st_mode & 07777) | S_IRWXU);
    return 0;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    // FTW_DP is reported after a directory's contents, so rmdir meets a directory that has already
    // been emptied.
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    // Zero keeps nftw walking, so one entry that cannot be removed does not stop the rest.
    return 0;
}

} // namespace

TempMachine::TempMachine()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the chosen name over the X's, so it needs
    // this writable string.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvq-machine.XXXXXX";
    if (!::mkdtemp(&pattern[0])) {
        ADD_FAILURE() << "TempMachine: cannot make " << pattern;
        return;
    }
    char real[PATH_MAX];
    root_ = ::realpath(pattern.c_str(), real) ? real : pattern;
    // Saved before Activate() overwrites it, and before seeding, so the destructor can restore it
    // after a failed seed too.
    if (const char* env = std::getenv("KVQ_MACHINE")) {
        hadEnv_ = true;
        savedEnv_ = env;
    }
    if (plat::SeedMachine(root_) != 0) {
        ADD_FAILURE() << "TempMachine: cannot seed " << root_;
        return;
    }
    Activate();
    ok_ = true;
}

TempMachine::~TempMachine()
{
    plat::SetModuleDirOverride(std::string());
    plat::ResetCurrentDir();
    plat::SetInterfaceListOverride(nullptr);
    plat::SetNetResolverOverride(nullptr);
    plat::SetNetClockOverride(nullptr);
    if (hadEnv_)
        ::setenv("KVQ_MACHINE", savedEnv_.c_str(), 1);
    else
        ::unsetenv("KVQ_MACHINE");
    // The first walk opens up the directories, the second deletes bottom-up. FTW_PHYS keeps both
    // from following symbolic links out of the root.
    if (!root_.empty()) {
        ::nftw(root_.c_str(), MakeDirsWritable, 16, FTW_PHYS);
        ::nftw(root_.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
    }
}

void TempMachine::Activate() const
{
    ::setenv("KVQ_MACHINE", root_.c_str(), 1);
}

std::string TempMachine::Host(const std::string& winPath) const
{
    // Passing root_ keeps the result on this machine even while KVQ_MACHINE names another.
    std::string out;
    plat::ToHostPathIn(root_, winPath.c_str(), out);
    return out;
}

// A null value is handed on as null, which is how SetDriveSize removes a key.
void TempMachine::Set(const char* section, const char* key, const std::string* value)
{
    if (plat::SetMachineValue(root_, section, key, value ? value->c_str() : nullptr) != 0)
        ADD_FAILURE() << "TempMachine: cannot write " << section << "/" << key;
}

void TempMachine::SetVersion(int major, int minor, int build)
{
    std::string ma = std::to_string(major);
    std::string mi = std::to_string(minor);
    std::string bu = std::to_string(build);
    Set(plat::ini::kVersion, plat::ini::kMajor, &ma);
    Set(plat::ini::kVersion, plat::ini::kMinor, &mi);
    Set(plat::ini::kVersion, plat::ini::kBuild, &bu);
}

void TempMachine::SetFamily(plat::WindowsFamily family)
{
    std::string v = plat::FamilyName(family);
    Set(plat::ini::kVersion, plat::ini::kFamily, &v);
}

void TempMachine::SetServicePack(const std::string& text)
{
    Set(plat::ini::kVersion, plat::ini::kServicePack, &text);
}

void TempMachine::SetVersionQueryFails(bool fails)
{
    std::string v = fails ? "yes" : "no";
    Set(plat::ini::kVersion, plat::ini::kQueryFails, &v);
}

void TempMachine::SetAdministrator(bool admin)
{
    std::string v = admin ? "yes" : "no";
    Set(plat::ini::kSystem, plat::ini::kAdministrator, &v);
}

void TempMachine::SetComputerName(const std::string& name)
{
    Set(plat::ini::kSystem, plat::ini::kComputerName, &name);
}

void TempMachine::SetUserLocale(const std::string& locale)
{
    Set(plat::ini::kSystem, plat::ini::kUserLocale, &locale);
}

void TempMachine::SetDriveType(char letter, plat::DriveType type)
{
    // Drive keys are upper case, so 'c' and 'C' set the same entry. The cast matters because
    // toupper is undefined for negative char values.
    std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    std::string v = plat::DriveTypeName(type);
    Set(plat::ini::kDrives, key.c_str(), &v);
}

void TempMachine::SetDriveSize(char letter, uint64_t bytes)
{
    std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    std::string v = std::to_string(bytes);
    Set(plat::ini::kDriveSizes, key.c_str(), bytes ? &v : nullptr);
}

void TempMachine::SetModuleDir(const std::string& winDir)
{
    plat::SetModuleDirOverride(winDir);
}

void TempMachine::SetInterfaces(const std::vector<plat::NetInterfaceAddress>& list)
{
    plat::SetInterfaceListOverride(&list);
}

void TempMachine::SetResolver(plat::NetResolver* resolver)
{
    plat::SetNetResolverOverride(resolver);
}

void TempMachine::SetNetClock(plat::NetClockFn clock)
{
    plat::SetNetClockOverride(clock);
}

void TempMachine::AddDrive(char letter)
{
    // An existing directory is accepted, so adding a drive twice is harmless.
    std::string dir = Host(std::string(1, letter) + ":");
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
        ADD_FAILURE() << "TempMachine: cannot make " << dir;
}
