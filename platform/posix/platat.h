// platat.h - descriptor-relative forms of the file calls, inside the
// platform layer (not for callers above it). dirfd is a directory descriptor
// or AT_FDCWD, name a host path relative to it (or absolute).
#pragma once

#include <sys/stat.h>

#include "platfile.h"

namespace plat {

// The layer's record of a stat result.
void FillFileInfo(const struct stat& st, FileInfo& out);

// FileTime pairs for utimensat and futimens; null means now.
void ToTimespecs(const FileTime* access, const FileTime* modify, struct timespec ts[2]);

// Open with the layer's flags and share emulation: a descriptor, or -1 with
// errno.
int OpenHostAt(int dirfd, const char* name, unsigned flags, Share share, unsigned perm);

// Rename, with copy-and-delete of a file or link across file systems; the
// rules of plat::Rename.
int RenameHostAt(int fromDir, const char* from, int toDir, const char* to, bool replace);

} // namespace plat
