// Paths of the entries of a directory walk: "dir + entry" joined with one
// separator, and the entry's own kind, never through a symbolic link.
#pragma once

#include "ccpath.h"
#include "platfile.h"

// dir, one '\' and the entry (whose '/' become '\'), without a trailing
// separator: a trailing separator would make the system follow a link.
CcPath JoinEntry(const char* dir, const char* entry);

// The entry's kind by lstat: 0 and info filled, or -1 when it is missing.
int LStatEntry(const CcPath& path, plat::FileInfo& info);

// The kind of dir + entry by lstat, as LStatEntry, with path set to it; -1
// also when a component between dir and the entry's last one is anything but
// a directory of its own: through a symbolic link there the path would lead
// outside dir.
int LStatInside(const char* dir, const char* entry, CcPath& path, plat::FileInfo& info);

