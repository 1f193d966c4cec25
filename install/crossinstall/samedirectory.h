// Directories compared as directories, and kept without a trailing
// separator: "C:\Program Files\KV Quorvane\" and "c:/program files/kv
// quorvane" are one directory.
#pragma once

#include "ccstring.h"

// dir without its trailing separators; a drive root keeps one ("C:\"), and a
// path of separators only stays "\".
CcString WithoutTrailingSeparator(const char* dir);

// True when a and b name the same directory: the same text once '/' and '\'
// are alike and letter case and trailing separators are set aside, or, where
// both exist, the same directory on disk. False when either is empty.
bool SameDirectory(const char* a, const char* b);
