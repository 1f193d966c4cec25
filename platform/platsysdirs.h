// platsysdirs.h - the program's own file name and the machine's Windows,
// system and temporary directories, all in Windows form.
#pragma once

#include <string>

namespace plat {

// The running program's file (from /proc/self/exe, mapped to Windows form;
// on the program's own read-only drive when it lies outside the machine, see
// platpath.h). With a module-directory override the directory is replaced
// and the file name kept. 0, or -1 with errno.
int ModuleFileName(std::string& winPath);
// The directory of ModuleFileName with its trailing '\'.
int ModuleDir(std::string& winDir);

// True when the program was started from outside the machine's drives (and
// no override names its directory): hostDir, when given, is that directory,
// the host directory of the program's drive.
bool ProgramOutsideMachine(std::string* hostDir);

// Test seam: the module directory to report (Windows form, trailing '\'
// optional); an empty text clears it.
void SetModuleDirOverride(const std::string& winDir);

// "C:\WINDOWS", "C:\WINDOWS\system32" and "C:\WINDOWS\TEMP\" (trailing '\').
// TMP, TEMP and TMPDIR are never read.
std::string WindowsDir();
std::string SystemDir();
std::string TempDir();

} // namespace plat
