/*
 * Carries a failure in two steps, from errno to a Transfs code and from that to the installer's
 * FPM_ERR_ code, and loses detail on the way. EACCES, EPERM and EROFS keep three codes in the
 * first switch but all end as FPM_ERR_PERMISSIONS in the second.
 */
#include "transfscodes.h"

#include <cerrno>

#include "fpmcodes.h"
#include "fpmconfig.h"

int TransfsCodeFromErrno(int err)
{
    switch (err) {
    case 0: return TRANSFS_OK;
    case EEXIST: return TRANSFS_EXISTS;
    case EFAULT: return TRANSFS_FAULT;
    case EACCES: return TRANSFS_ACCESS;
    case EPERM: return TRANSFS_PERM;
    case ENAMETOOLONG: return TRANSFS_NAMETOOLONG;
    case ENOENT: return TRANSFS_NOTFOUND;
    case ENOTDIR: return TRANSFS_NOTDIR;
    case EISDIR: return TRANSFS_ISDIR;
    case ENODEV: return TRANSFS_NODEV;
    case EBUSY: return TRANSFS_BUSY;
    case ENFILE:
    case EMFILE: return TRANSFS_NOFILES;
    case ENOMEM: return TRANSFS_NOMEM;
    case EROFS: return TRANSFS_ROFS;
    case ELOOP: return TRANSFS_LINK;
    case EIO: return TRANSFS_IO;
    case ENOSPC: return TRANSFS_NOSPACE;
    case ENOTEMPTY: return TRANSFS_NOTEMPTY;
    case EINVAL: return TRANSFS_INVAL;
    default: return TRANSFS_OTHER;
    }
}

int TransfsToFPMError(int code)
{
    switch (code) {
    case TRANSFS_OK: return FPM_ERR_OK;
    case TRANSFS_EXISTS: return FPM_ERR_FILECOLLISION;
    case TRANSFS_ACCESS:
    case TRANSFS_PERM:
    case TRANSFS_ROFS: return FPM_ERR_PERMISSIONS;
    case TRANSFS_NODEV:
    case TRANSFS_BUSY:
    case TRANSFS_NOFILES:
    case TRANSFS_IO: return FPM_ERR_IO;
    case TRANSFS_NOMEM: return FPM_ERR_MEMORY;
    case TRANSFS_NOSPACE: return FPM_ERR_NOSPACE;
    // Reached by path trouble such as TRANSFS_NOTFOUND, TRANSFS_LINK and TRANSFS_NOTEMPTY, so
    // ENOENT ends as FPM_ERR_INTERNAL. A new code without a case lands here too.
    default:
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
}
