// The shell's link objects over the link format and the machine's files.
#include "platshelllink.h"

#include <cerrno>
#include <cstdint>

#include "platpath.h"
#include "platshellfile.h"
#include "platshelllinkformat.h"
#include "platsysinfo.h"
#include "platutf16.h"

namespace plat {

namespace {

// A text the format can hold: UTF-8 that fits a 16-bit count of UTF-16 units.
bool Holdable(const char* text, size_t maxUnits, std::u16string* units = nullptr)
{
    std::u16string wide;
    // Length is counted in UTF-16 units after conversion, so a character beyond U+FFFF uses up two
    // of maxUnits. Empty text passes, null does not.
    if (text == nullptr || !Utf8ToUtf16(text, wide) || wide.size() > maxUnits)
        return false;
    if (units)
        *units = wide;
    return true;
}

uint32_t DriveTypeCode(const std::string& path)
{
    const bool drive = HasDrivePrefix(path.c_str());
    return drive ? static_cast<uint32_t>(GetDriveType(path[0])) : 0;
}

} // namespace

// Calling this again on a made object puts all its fields back to their defaults. When the machine
// cannot be set up, the object keeps the state it had.
int ShellLink::Create()
{
    if (ShellObjectsReady() != 0)
        return -1;
    created_ = true;
    data_ = ShellLinkData();
    return 0;
}

namespace {

// The text setters share this. The field is assigned only after both checks pass, so a refused
// call keeps the earlier text.
int SetText(bool created, const char* text, size_t maxUnits, std::string& field)
{
    if (!created || !Holdable(text, maxUnits)) {
        errno = EINVAL;
        return -1;
    }
    field = text;
    return 0;
}

} // namespace

int ShellLink::SetPath(const char* path)
{
    // SetText accepts empty text, which is how the other fields are cleared, so the target's ban
    // on it has to sit here.
    if (path == nullptr || *path == '\0') {
        errno = EINVAL;
        return -1;
    }
    return SetText(created_, path, kShellMaxPath, data_.target);
}

int ShellLink::SetArguments(const char* arguments)
{
    return SetText(created_, arguments, kShellMaxCount, data_.arguments);
}

int ShellLink::SetIconLocation(const char* path, int index)
{
    // The index is stored only once the path is accepted, so a refused call changes neither.
    if (SetText(created_, path, kShellMaxPath, data_.iconLocation) != 0)
        return -1;
    data_.iconIndex = index;
    return 0;
}

int ShellLink::SetDescription(const char* description)
{
    return SetText(created_, description, kShellMaxCount, data_.description);
}

int ShellLink::SetShowCmd(int show)
{
    if (!created_) {
        errno = EINVAL;
        return -1;
    }
    data_.showCommand = show;
    return 0;
}

int ShellLink::SetWorkingDirectory(const char* dir)
{
    return SetText(created_, dir, kShellMaxPath, data_.workingDirectory);
}

int ShellLink::Save(const char16_t* fileName) const
{
    if (!created_) {
        errno = EINVAL;
        return -1;
    }
    // The drive type is looked up from the target at save time, not when SetPath ran.
    return SaveShellFile(fileName, SerializeShellLink(data_, DriveTypeCode(data_.target)));
}

int ReadShellLink(const char* path, ShellLinkData& out)
{
    std::string bytes;
    if (LoadShellFile(path, bytes) != 0)
        return -1;
    // A loading error keeps its own errno; a file that loads but does not parse gives EINVAL.
    if (!ParseShellLink(bytes, out)) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

} // namespace plat
