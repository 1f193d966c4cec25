// platsysinfo.h - system facts read from the machine's machine.ini: the
// Windows version, computer name, administrator rights, user locale and
// drives. Each returns 0, or -1 with errno.
#pragma once

#include <cstdint>
#include <string>

#include "platmachine.h"

namespace plat {

// Fails (-1, errno ENOSYS) when machine.ini says the query fails.
int GetWindowsVersion(WindowsVersion& out);
int GetComputerName(std::string& out);
int IsAdministrator(bool& out);
// In Windows form, e.g. "German_Germany.1252".
int GetUserLocale(std::string& out);

// A drive listed in machine.ini has its listed type; else a drive exists
// (Fixed) when <machine>/drive_<letter> exists, and is NoRootDir otherwise.
// Letters of either case; anything else is NoRootDir.
DriveType GetDriveType(char letter);

// Total and free bytes: with a size in machine.ini the size and what the
// drive's files leave of it, else the host file system's figures.
int GetDriveSpace(char letter, uint64_t& total, uint64_t& free);

} // namespace plat
