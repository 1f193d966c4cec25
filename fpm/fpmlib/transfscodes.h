// The file transaction's own result codes, and how they become FPM_ERR_
// codes for the payload installer.
#pragma once

enum : int {
    TRANSFS_OK = 0,
    TRANSFS_EXISTS = 1,         // EEXIST
    TRANSFS_FAULT = 2,          // EFAULT
    TRANSFS_ACCESS = 3,         // EACCES
    TRANSFS_PERM = 4,           // EPERM
    TRANSFS_NAMETOOLONG = 5,    // ENAMETOOLONG
    TRANSFS_NOTFOUND = 6,       // ENOENT
    TRANSFS_NOTDIR = 7,         // ENOTDIR
    TRANSFS_ISDIR = 8,          // EISDIR
    TRANSFS_NODEV = 9,          // ENODEV
    TRANSFS_BUSY = 10,          // EBUSY
    TRANSFS_NOFILES = 11,       // ENFILE, EMFILE
    TRANSFS_NOMEM = 12,         // ENOMEM; also a journal that cannot grow or be read
    TRANSFS_ROFS = 13,          // EROFS
    TRANSFS_LINK = 14,          // ELOOP: a symbolic link where none may be
    TRANSFS_IO = 15,            // EIO
    TRANSFS_NOSPACE = 16,       // ENOSPC
    TRANSFS_SHORTCOPY = 19,     // a copy that did not write the whole source
    TRANSFS_NOTEMPTY = 20,      // ENOTEMPTY
    TRANSFS_INVAL = 21,         // EINVAL; also a null or empty path
    TRANSFS_OTHER = 22,         // any other errno; also an unknown journal entry
};

// The code for an errno value.
int TransfsCodeFromErrno(int err);

// The FPM_ERR_ code for a Transfs code; codes without an FPM_ERR_ meaning
// give FPM_ERR_INTERNAL, which is logged.
int TransfsToFPMError(int code);
