#include "driveroot.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platinside.h"
#include "platpath.h"

namespace {

// What no Windows path may hold after its drive, besides control characters.
const char* const kForbidden = "<>:\"|?*";

} // namespace

size_t LongestOwnEntry()
{
    size_t longest = 0;
    for (const char* entry : kOwnEntries)
        longest = std::max(longest, std::strlen(entry));
    return longest;
}

bool IsDriveRoot(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    size_t length = std::strlen(path);
    while (length > 1 && plat::IsSeparator(path[length - 1]))
        --length;
    if (length == 1)
        return plat::IsSeparator(path[0]);
    return length == 2 && plat::HasDrivePrefix(path);
}

const char* UnusableTargetReason(const char* path)
{
    if (!plat::HasDrivePrefix(path) || !plat::IsSeparator(path[2]))
        return "it is not a full path (a drive and its root)";
    std::string full;
    if (plat::FullWindowsPath(path, full) != 0 || full.size() <= 3)
        return "it is the root of a drive";
    // As typed: the layer would take ".." out, and keep what Windows refuses.
    bool climbs = false;
    for (const char* at = path + 3; *at != '\0';) {
        const size_t length = std::strcspn(at, "\\/");
        climbs = climbs || (length == 2 && at[0] == '.' && at[1] == '.');
        at += length;
        while (plat::IsSeparator(*at))
            ++at;
    }
    if (climbs)
        return "it climbs with \"..\" where it should name its directory";
    for (const char* at = path + 3; *at != '\0'; ++at) {
        if (static_cast<unsigned char>(*at) < 32 || std::strchr(kForbidden, *at) != nullptr)
            return "it holds a character that no Windows path may hold (< > : \" | ? * or a control character)";
    }
    if (full.size() + 1 + LongestOwnEntry() > kMaxPathLength)
        return "it is too long: the product's own files below it would pass the 259 characters of a Windows path";
    // The machine is the whole machine: a link on the way may lead only to
    // another place inside it.
    if (plat::LiesInsideMachine(full.c_str()) == 0)
        return "its real place lies outside the machine (a link on its way leads out)";
    return nullptr;
}
