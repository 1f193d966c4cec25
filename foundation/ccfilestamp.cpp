/*
 * Takes a snapshot of a file's metadata and compares two of them field by field. A path that
 * cannot be examined yields the default stamp, whose size is 0.
 */
#include "ccfilestamp.h"

CcFileStamp CcFileStamp::FromInfo(const plat::FileInfo& info)
{
    CcFileStamp stamp;
    stamp.exists = true;
    stamp.size = info.size;
    stamp.mtimeSec = info.modifyTime.sec;
    stamp.mtimeNsec = info.modifyTime.nsec;
    stamp.device = info.device;
    stamp.inode = info.inode;
    return stamp;
}

CcFileStamp CcFileStamp::OfPath(const char* path)
{
    plat::FileInfo info;
    if (path == nullptr || *path == '\0' || plat::Stat(path, info) != 0)
        return CcFileStamp();
    return FromInfo(info);
}

bool CcFileStamp::operator==(const CcFileStamp& other) const
{
    if (exists != other.exists)
        return false;
    // Two missing files are equal whatever their other fields hold; existing ones must agree in
    // all five.
    return !exists || (size == other.size && mtimeSec == other.mtimeSec &&
                       mtimeNsec == other.mtimeNsec && device == other.device &&
                       inode == other.inode);
}

int32_t CcFileSize(const char* path)
{
    return CcFileStamp::OfPath(path).Size32();
}
