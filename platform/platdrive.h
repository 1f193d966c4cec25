// platdrive.h - drives inside the platform layer (not for callers above it):
// a drive's host directory, the bytes its files use, and the size check that
// every write of the layer makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// <root>/drive_<letter, lower case>.
std::string DriveHostDir(const std::string& root, char letter);

// The sum of the sizes of the regular files under dir (links not followed).
int DriveUsedBytes(const std::string& dir, uint64_t& used);

// Before writing n bytes at fd's position: 0 when the write fits, or -1 with
// ENOSPC when it would take the fd's drive past its size in machine.ini.
// Descriptors outside every sized drive always fit. Inside a
// MachineOperation the drive's used bytes are one walk's plus this
// process's growth since (platmachine.h).
int CheckDriveRoom(int fd, size_t n);

} // namespace plat
