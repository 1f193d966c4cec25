// platmachine.h - the machine root and its settings. Everything the program
// believes about "the Windows machine" lives under one directory named by
// KVQ_MACHINE (default $HOME/.local/share/kvquorvane/machine), created and
// seeded on first use. machine.ini is read once and kept; it is read again
// when KVQ_MACHINE changes or the file's size, mtime or inode changes (one
// stat per call that asks for settings; the path mapping asks for none), and
// this process's own SetMachineValue updates the kept copy.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace plat {

enum class WindowsFamily { NT, Win9x, Win32s };

// Mirrors the Windows drive-type codes in order (0 unknown ... 6 RAM disk).
enum class DriveType { Unknown, NoRootDir, Removable, Fixed, Remote, CdRom, RamDisk };

struct WindowsVersion {
    int major = 5;
    int minor = 1;
    int build = 2600;
    WindowsFamily family = WindowsFamily::NT;
    std::string servicePack = "Service Pack 3";
};

struct MachineSettings {
    WindowsVersion version;
    bool versionQueryFails = false;
    std::string computerName;
    bool administrator = true;
    std::string userLocale = "English_United States.1252";
    std::map<char, DriveType> driveTypes;   // upper-case letters; listed entries only
    std::map<char, uint64_t> driveSizes;    // upper-case letters; bytes
};

// machine.ini vocabulary, shared by the reader and by test setters.
namespace ini {
constexpr const char* kFileName = "machine.ini";
constexpr const char* kVersion = "Version";         // section
constexpr const char* kMajor = "Major";
constexpr const char* kMinor = "Minor";
constexpr const char* kBuild = "Build";
constexpr const char* kFamily = "Family";           // "NT", "9x" or "Win32s"
constexpr const char* kServicePack = "ServicePack";
constexpr const char* kQueryFails = "QueryFails";   // "yes" makes the version query fail
constexpr const char* kSystem = "System";           // section
constexpr const char* kComputerName = "ComputerName";
constexpr const char* kAdministrator = "Administrator"; // "yes" / "no"
constexpr const char* kUserLocale = "UserLocale";
constexpr const char* kDrives = "Drives";           // section: letter = type name
constexpr const char* kDriveSizes = "DriveSizes";   // section: letter = bytes
} // namespace ini

// Texts of the enums as machine.ini spells them ("NT"/"9x"/"Win32s";
// "unknown", "none", "removable", "fixed", "remote", "cdrom", "ramdisk").
const char* FamilyName(WindowsFamily family);
bool ParseFamily(const std::string& text, WindowsFamily& out);
const char* DriveTypeName(DriveType type);
bool ParseDriveType(const std::string& text, DriveType& out);

// The machine root as an absolute host path (realpath), creating and seeding
// it when needed. 0, or -1 with errno.
int MachineRoot(std::string& hostRoot);

// A snapshot of the current machine's settings (re-read when changed).
// 0, or -1 with errno when the machine root cannot be set up.
int CurrentSettings(MachineSettings& out);

class IniFile;

// machine.ini as the settings above were taken from (read again when
// changed), for the layer's own sections. 0, or -1 with errno.
int CurrentMachineIni(IniFile& out);

// The drive sizes of machine.ini, the cheap form of CurrentSettings for the
// check every write makes: generation changes whenever machine.ini is read
// again, and sizes is copied only when it differs from known. 0, or -1.
int CurrentDriveSizes(uint64_t known, uint64_t& generation, std::map<char, uint64_t>& sizes);

// One operation of the package manager (it holds the lock in the machine's
// Windows directory for its whole length). While one lives, in any thread,
// a drive that machine.ini gives a size is walked once, at its first growing
// write, with this process's own growth added from then on (a change of
// machine.ini walks again). Outside one every growing write walks, so files
// changed by any means are counted. Operations may nest.
class MachineOperation {
public:
    MachineOperation();
    ~MachineOperation();
    MachineOperation(const MachineOperation&) = delete;
    MachineOperation& operator=(const MachineOperation&) = delete;

    // 0 outside every operation; else a number that the outermost
    // operation's start changes.
    static unsigned Current();
};

// Creates and seeds a machine root at the given host directory: machine.ini
// with the defaults, the registry hives in registry/, drive_c with WINDOWS,
// WINDOWS/system32, WINDOWS/TEMP, Program Files and the all-users Start
// Menu's Programs folder. Existing files are never overwritten, and
// two processes may seed the same root at once. 0, or -1 with errno.
int SeedMachine(const std::string& hostRoot);

// Writes one machine.ini value of the machine at hostRoot (temporary file and
// rename, so readers never see half a file). A null value removes the key.
int SetMachineValue(const std::string& hostRoot, const char* section, const char* key,
                    const char* value);

// The Windows-form user locale for a host LANG value, e.g. "de_DE.UTF-8" gives
// "German_Germany.1252"; C, POSIX, empty and unknown give
// "English_United States.1252".
std::string WindowsLocaleFromLang(const char* lang);

} // namespace plat
