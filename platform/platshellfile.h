// platshellfile.h - what the shell link objects share inside the layer: the
// check that makes an object, and the writing and reading of their files.
#pragma once

#include <string>

namespace plat {

// 0 when the machine the objects live on can be set up, else -1 with errno.
int ShellObjectsReady();

// Writes bytes as the whole file named in UTF-16 (at most kShellMaxPath
// units), not following a symbolic link in its place: 0, or -1 with errno.
int SaveShellFile(const char16_t* fileName, const std::string& bytes);

// The whole file (not through a symbolic link; at most 1 MiB, else EFBIG):
// 0, or -1 with errno.
int LoadShellFile(const char* path, std::string& bytes);

} // namespace plat
