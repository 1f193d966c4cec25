// otherfs.h - a scratch directory on a file system other than the machine's,
// for the copy-and-delete path of rename.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Makes a fresh directory under /dev/shm when that is another file system
// than machineRoot's; false otherwise (the caller skips).
inline bool MakeOtherFileSystemDir(const std::string& machineRoot, std::string& dir)
{
    struct stat shm, here;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(machineRoot.c_str(), &here) != 0 ||
        shm.st_dev == here.st_dev)
        return false;
    char name[] = "/dev/shm/kvq-otherfs.XXXXXX";
    if (!::mkdtemp(name))
        return false;
    dir = name;
    return true;
}
