// Path texts in Windows form: separators, joining, and resolving "." and "..".
// These work on text alone and never touch the file system.
#pragma once

#include <cstddef>

class CcString;

// Path buffers of the system layer: 259 characters and the terminator.
constexpr size_t CC_MAX_PATH = 260;

// Every '\' and '/' becomes '/' (or '\'); the argument back (null for null).
CcString& CcToForwardSlashes(CcString& path);
char* CcToForwardSlashes(char* path);
CcString& CcToBackSlashes(CcString& path);
char* CcToBackSlashes(char* path);

// Copies src with every run of backslashes reduced to one. 1, or 0 for a null
// or empty argument or a result that does not fit (dst is then untouched).
int CcCollapseBackslashes(char* dst, const char* src, size_t size);

// dir, a '\' (only when dir is not empty) and name, written back into dir
// (size bytes) with backslash runs collapsed, a leading pair included. dir,
// or null for a null argument or a result that does not fit; a joined text
// longer than 259 characters is refused rather than cut.
char* CcJoinPath(char* dir, const char* name, size_t size);
// CcJoinPath of the string's text and name; the string takes the result.
// 0, or -1 (string unchanged) as CcJoinPath fails.
int CcAppendPath(CcString& dir, const char* name);

// For a path that starts with a drive ("C:..."): the first two characters,
// then CcResolveDots of the rest. 1, or 0 for an empty path, a failed
// resolution or a size of 2 or less.
int CcNormalizePath(char* dst, const char* path, size_t size);
// For a path starting with '\': drops "." components and each ".." with the
// nearest kept component before it (a surplus ".." is dropped too). The
// result is '\' before each kept component, or "\" when none is left. 1, or
// 0 for a null argument, a path not starting with '\', one longer than 259
// characters or a result that does not fit.
int CcResolveDots(char* dst, const char* path, size_t size);
