// otherfs.h - a scratch directory on a file system other than the machine's,
// for the copy-and-delete path of rename.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Makes a fresh directory under /dev/shm when that is another file system
// than machineRoot's, as the machine's drive Q: (its directory a link to it):
// dir is "Q:\\dir", host its host path. False otherwise (the caller skips).
inline bool MakeOtherFileSystemDir(const std::string& machineRoot, std::string& dir, std::string* host = nullptr)
{
    struct stat shm, here;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(machineRoot.c_str(), &here) != 0 ||
        shm.st_dev == here.st_dev)
        return false;
    char name[] = "/dev/shm/kvq-otherfs.XXXXXX";
    if (!::mkdtemp(name))
        return false;
    if (::mkdir((std::string(name) + "/dir").c_str(), 0755) != 0
        || ::symlink(name, (machineRoot + "/drive_q").c_str()) != 0)
        return false;
    dir = "Q:\\dir";
    if (host != nullptr)
        *host = std::string(name) + "/dir";
    return true;
}
