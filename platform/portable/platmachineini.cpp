// machine.ini's text: the settings read from it and the text it is seeded with.
#include "platmachineini.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platascii.h"
#include "platini.h"

namespace plat {

namespace {

// The position of a name is its enum value, both when ParseName casts the index and when
// FamilyName indexes by value. Keep this table and kDriveTypeNames in the order of their enums.
const char* const kFamilyNames[] = {"NT", "9x", "Win32s"};
const char* const kDriveTypeNames[] = {"unknown", "none",  "removable", "fixed",
                                       "remote",  "cdrom", "ramdisk"};

// The enum value whose name (case-insensitive) is text.
template <typename Enum, size_t N>
bool ParseName(const char* const (&names)[N], const std::string& text, Enum& out)
{
    // When no name matches, out is left untouched; MachineSettingsFromIni relies on this to keep a
    // default.
    for (size_t i = 0; i < N; ++i) {
        if (AsciiEqualNoCase(text, names[i])) {
            out = static_cast<Enum>(i);
            return true;
        }
    }
    return false;
}

// Text that is neither a yes word nor a no word, empty text included, gives def.
bool ParseBool(const std::string& text, bool def)
{
    for (const char* yes : {"yes", "true", "1", "on"})
        if (AsciiEqualNoCase(text, yes))
            return true;
    for (const char* no : {"no", "false", "0", "off"})
        if (AsciiEqualNoCase(text, no))
            return false;
    return def;
}

int ParseInt(const std::string& text, int def)
{
    // Empty text would pass the checks below as 0, since strtol then stops at the terminating NUL
    // without an error.
    if (text.empty())
        return def;
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old error must
    // be wiped first.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "5x" gives def, not 5. The range test matters where long is
    // wider than int.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return def;
    return static_cast<int>(v);
}

// A single drive letter as the upper-case character, or 0.
char DriveLetter(const std::string& key)
{
    if (key.size() != 1)
        return 0;
    char c = key[0];
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return (c >= 'A' && c <= 'Z') ? c : 0;
}

} // namespace

// The text is made to be read back by IniFile::Parse and MachineSettingsFromIni. DriveSizes is
// written as an empty section, so a new machine starts with no size limit on its drives.
std::string DefaultMachineIniText(const std::string& computerName, const std::string& userLocale)
{
    namespace k = ini;
    std::string t;
    t += "; The Windows machine this program believes it runs on.\n";
    t += std::string("[") + k::kVersion + "]\n";
    t += std::string(k::kMajor) + "=5\n";
    t += std::string(k::kMinor) + "=1\n";
    t += std::string(k::kBuild) + "=2600\n";
    t += std::string(k::kFamily) + "=NT\n";
    t += std::string(k::kServicePack) + "=Service Pack 3\n";
    t += std::string(k::kQueryFails) + "=no\n\n";
    t += std::string("[") + k::kSystem + "]\n";
    t += std::string(k::kComputerName) + "=" + computerName + "\n";
    t += std::string(k::kAdministrator) + "=yes\n";
    t += std::string(k::kUserLocale) + "=" + userLocale + "\n\n";
    t += std::string("; Drive letter = unknown, none, removable, fixed, remote, cdrom or ramdisk.\n");
    t += std::string("[") + k::kDrives + "]\n";
    t += "C=fixed\n\n";
    t += "; Drive letter = size in bytes; writes past it fail as on a full disk.\n";
    t += std::string("[") + k::kDriveSizes + "]\n";
    return t;
}

MachineSettings MachineSettingsFromIni(const IniFile& f)
{
    namespace k = ini;
    MachineSettings s;
    WindowsVersion& v = s.version;
    // Passing the current value as the default lets a missing or malformed number keep what
    // WindowsVersion starts with.
    v.major = ParseInt(f.Get(k::kVersion, k::kMajor), v.major);
    v.minor = ParseInt(f.Get(k::kVersion, k::kMinor), v.minor);
    v.build = ParseInt(f.Get(k::kVersion, k::kBuild), v.build);
    ParseFamily(f.Get(k::kVersion, k::kFamily), v.family);
    // Has tells "ServicePack=" from a missing key: the first sets an empty service pack, the
    // second keeps the default. An empty locale below, in contrast, counts as missing.
    if (f.Has(k::kVersion, k::kServicePack))
        v.servicePack = f.Get(k::kVersion, k::kServicePack);
    s.versionQueryFails = ParseBool(f.Get(k::kVersion, k::kQueryFails), false);
    s.computerName = f.Get(k::kSystem, k::kComputerName);
    s.administrator = ParseBool(f.Get(k::kSystem, k::kAdministrator), true);
    std::string locale = f.Get(k::kSystem, k::kUserLocale);
    if (!locale.empty())
        s.userLocale = locale;
    for (const std::string& key : f.Keys(k::kDrives)) {
        // Left unset here, as it is read only after ParseDriveType has succeeded.
        DriveType t;
        char letter = DriveLetter(key);
        if (letter && ParseDriveType(f.Get(k::kDrives, key), t))
            s.driveTypes[letter] = t;
    }
    for (const std::string& key : f.Keys(k::kDriveSizes)) {
        char letter = DriveLetter(key);
        std::string text = f.Get(k::kDriveSizes, key);
        char* end = nullptr;
        errno = 0;
        unsigned long long size = std::strtoull(text.c_str(), &end, 10);
        // strtoull accepts a minus sign and wraps the value around, so "-1" would become the
        // largest size; hence the test for '-'. Text such as "10GB" is skipped because end stops
        // at the 'G'.
        if (letter && !text.empty() && text[0] != '-' && errno == 0 && *end == '\0')
            s.driveSizes[letter] = size;
    }
    return s;
}

const char* FamilyName(WindowsFamily family)
{
    return kFamilyNames[static_cast<int>(family)];
}

bool ParseFamily(const std::string& text, WindowsFamily& out)
{
    return ParseName(kFamilyNames, text, out);
}

const char* DriveTypeName(DriveType type)
{
    return kDriveTypeNames[static_cast<int>(type)];
}

bool ParseDriveType(const std::string& text, DriveType& out)
{
    return ParseName(kDriveTypeNames, text, out);
}

} // namespace plat
