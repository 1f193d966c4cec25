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

// Adds the owner's write permission unless the path is a symbolic link,
// whose target must never change.
void MakeEntryWritable(const CcPath& path, const plat::FileInfo& info);
