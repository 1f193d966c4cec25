// platbelow.h - file operations on Windows-form paths that never pass through
// a symbolic link below a root.
//
// The directory components of path are walked one directory descriptor at a
// time (each opened with O_NOFOLLOW | O_DIRECTORY) and the operation is the
// *at call on the last one, so a link met on the way fails with
// kErrThroughLink, wherever it points, and nothing can swap a link in
// between that check and the use. A ".." met on the way fails the same way.
// Exempt from the walk, and resolved by the system as one path: the
// components that path shares with root (the user chose the root and the
// directories above it, which may be links), and for a drive path the
// machine's directory of that drive. A null or empty root exempts nothing
// more. The exempt part is resolved once per call and the walk starts from
// that descriptor. The last component is the operation's own and is never
// followed unless a function says so.
// platbelowwalk.h has the same calls on a walker that keeps the directories
// it reached open for the calls after.
//
// Results as in platfile.h: 0 or a descriptor, -1 with errno.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

#include "platfile.h"

namespace plat {

// A directory component below the root is a symbolic link (or "..").
constexpr int kErrThroughLink = ELOOP;

// lstat: a link as the last component is described, not followed.
int LStatBelow(const char* root, const char* path, FileInfo& out);
// 0 when path is a directory reached through no link below root; its own
// name counts as a directory component here (a link there fails with
// kErrThroughLink unless root exempts it). ENOENT, ENOTDIR otherwise.
int IsDirBelow(const char* root, const char* path);
// plat::Open on the walked path; kOpenNoFollow keeps its meaning for the
// last component.
int OpenBelow(const char* root, const char* path, unsigned flags, Share share = Share::None,
              unsigned perm = 0666);
int MakeDirBelow(const char* root, const char* path);
int RemoveDirBelow(const char* root, const char* path);
// Removes a file or a symbolic link, never a directory.
int RemoveBelow(const char* root, const char* path);
// plat::Rename with both paths walked (cross-file-system copies included).
int RenameBelow(const char* root, const char* from, const char* to, bool replace);
// plat::SetPermissions of the file itself: a link as the last component is
// refused with kErrThroughLink, never followed.
int SetPermissionsBelow(const char* root, const char* path, uint32_t permissions);
// Times of the last component itself (a link's own times for a link).
int SetTimesBelow(const char* root, const char* path, const FileTime* access,
                  const FileTime* modify);
int ReadLinkBelow(const char* root, const char* path, std::string& target);
// Makes linkPath a symbolic link with the text target (mapped as
// plat::Symlink maps it).
int SymlinkBelow(const char* root, const char* target, const char* linkPath);

} // namespace plat
