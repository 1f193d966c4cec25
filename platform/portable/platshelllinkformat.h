// platshelllinkformat.h - the bytes of a ".lnk" file in the public Shell Link
// binary format (the layout platshelllink.h describes), apart from the
// objects that make and save them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platshelllink.h"

namespace plat {

// The most UTF-16 units a counted string of the format holds.
constexpr size_t kShellMaxCount = 0xFFFF;

// The file's bytes; targetDriveType is the drive type recorded in the
// link-info block's volume (0 when the target names no drive).
std::string SerializeShellLink(const ShellLinkData& link, uint32_t targetDriveType);
// False when the bytes are not a shell link or its blocks run past their end.
bool ParseShellLink(const std::string& bytes, ShellLinkData& link);

} // namespace plat
