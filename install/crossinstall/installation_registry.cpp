// What the engine reads from the registry: the previous installation's
// version and directory, and an uninstall that waits for the restart.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <cstring>
#include <string>
#include <vector>

#include "ccpath.h"
#include "ccstringcollection.h"
#include "platdir.h"
#include "registrykeys.h"

using namespace registrykeys;

namespace {

// An uninstall leaves these in the target for the restart to remove (its
// VERSION is gone already).
const char* const kPendingFiles = "setup.exe;qvxinstall.log;install.ini";

constexpr size_t kValueNameSize = 260;

} // namespace

// Returns 1 with the text in buffer, or 0 with an empty string there if buffer has any room. The
// value is queried twice, first without a data pointer for its type and size, then for its bytes.
// A text that does not fit is a failure, never a cut-off path.
int Installation::ReadRegistryString(plat::RegRoot root, const char* subkey, const char* value, char* buffer,
                                     int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    std::memset(buffer, 0, size < 4 ? static_cast<size_t>(size) : 4);
    plat::RegKey key;
    plat::RegType type = plat::RegType::None;
    size_t needed = 0;
    if (plat::RegKey(root).Open(subkey != nullptr ? subkey : "", key) != plat::RegStatus::Ok
        || key.QueryValue(value != nullptr ? value : "", &type, nullptr, &needed) != plat::RegStatus::Ok)
        return 0;
    // An expandable string is handed back as stored; its variables are not expanded here.
    if (type != plat::RegType::String && type != plat::RegType::ExpandString)
        return 0;
    // Room is kept for the terminator: stored data need not end with one.
    std::vector<char> data(needed + 1, '\0');
    size_t got = needed;
    if (key.QueryValue(value != nullptr ? value : "", &type, data.data(), &got) != plat::RegStatus::Ok)
        return 0;
    const size_t length = strnlen(data.data(), got);
    // The text "C:\Qv" has length 5 and needs a size of at least 6 for its terminator; with size 5
    // the read fails.
    if (length >= static_cast<size_t>(size))
        return 0;
    std::memcpy(buffer, data.data(), length);
    buffer[length] = '\0';
    return 1;
}

// Walks the subkeys of the product key and takes the first whose name is in versions, so the order
// of the registry decides when several match. Returns 0 with m_previous unchanged when none does.
int Installation::FindPreviousVersionInRegistry(CcStringCollection* versions)
{
    plat::RegKey key;
    if (versions == nullptr
        || plat::RegKey(plat::RegRoot::LocalMachine).Open(kProductKey, key) != plat::RegStatus::Ok)
        return 0;
    // A failing index (a name too long, say) is skipped: the next may match.
    for (size_t index = 0;; ++index) {
        char name[kPathBufferSize];
        size_t length = sizeof name;
        const plat::RegStatus status = key.EnumKey(index, name, &length);
        // These answers could come back for each further index, and as the loop has no upper bound
        // it might never end without this return.
        if (status == plat::RegStatus::NoMoreItems || status == plat::RegStatus::NotFound
            || status == plat::RegStatus::BadStore || status == plat::RegStatus::IoError
            || status == plat::RegStatus::InvalidArgument)
            return 0;
        if (status != plat::RegStatus::Ok || versions->Find(name) < 0)
            continue;
        m_previous.version = name;
        ReadPreviousTargetDirFromRegistry();
        ParsePreviousVersion();
        return 1;
    }
}

// The directory comes from the product key itself, not from the version's subkey. When the value
// is missing or empty, m_previous.targetDirectory keeps what it had.
void Installation::ReadPreviousTargetDirFromRegistry()
{
    Log("Retrieving previous target directory from Windows Registry;");
    char dir[kPathBufferSize];
    if (ReadRegistryString(plat::RegRoot::LocalMachine, kProductKey, "ProgramFiles", dir, sizeof dir)
        && dir[0] != '\0') {
        Log("%s;Success\n", dir);
        m_previous.targetDirectory = dir;
    }
}

int Installation::IsUninstallPending()
{
    CcDynStringList names;
    names.Split(kPendingFiles, ";");
    plat::RegKey key;
    if (plat::RegKey(plat::RegRoot::LocalMachine).Open(kSessionManagerKey, key) != plat::RegStatus::Ok)
        return 0;
    for (size_t index = 0;; ++index) {
        char name[kValueNameSize];
        size_t length = sizeof name;
        size_t size = 0;
        const plat::RegStatus status = key.EnumValue(index, name, &length, nullptr, nullptr, &size);
        if (status != plat::RegStatus::Ok && status != plat::RegStatus::MoreData)
            return 0;
        if (status != plat::RegStatus::Ok || qstricmp(name, kPendingRenames) != 0)
            continue;
        plat::RegValue value;
        if (key.GetValue(name, value) != plat::RegStatus::Ok || value.type != plat::RegType::MultiString)
            return 0;
        return PendingListCoversFiles(&names, value.data.data(), value.data.size());
    }
}

// Answers 1 only when every name occurs in at least one of the strings; an empty list of names
// gives 1 as well.
int Installation::PendingListCoversFiles(CcDynStringList* names, const char* multi, size_t size)
{
    if (names == nullptr || multi == nullptr)
        return 0;
    // Each string ends at its NUL or at the end of the data, never past it.
    std::vector<std::string> strings;
    // The six bytes a, NUL, b, c, NUL, NUL are read at offsets 0, 2 and 5 and give the strings a,
    // bc and an empty one; at is then 6 and the loop ends.
    for (size_t at = 0; at < size;) {
        const size_t length = strnlen(multi + at, size - at);
        strings.emplace_back(multi + at, length);
        at += length + 1;
    }
    int covered = 0;
    for (int32_t i = 0; i < names->Count(); ++i) {
        const char* wanted = names->GetAt(i);
        for (const std::string& text : strings) {
            // The name may be any part of the string, so a full path ending in "setup.exe" covers
            // "setup.exe"; the case must match.
            if (wanted != nullptr && text.find(wanted) != std::string::npos) {
                ++covered;
                // A name counts once even if several strings hold it; otherwise two hits for one
                // name could make up for another that is absent.
                break;
            }
        }
    }
    return covered == names->Count() ? 1 : 0;
}

void Installation::SetProgramGroupName(const char* name)
{
    m_programGroupName = name != nullptr ? name : "";
}

// Adds the bare names of the directories found directly in the common programs folder. What groups
// already holds stays, and a folder that cannot be read or listed adds nothing.
void Installation::ListProgramGroups(CcStringCollection* groups)
{
    char folder[kPathBufferSize];
    if (groups == nullptr
        || !ReadRegistryString(plat::RegRoot::LocalMachine, kShellFoldersKey, "Common Programs", folder, sizeof folder)
        || folder[0] == '\0')
        return;
    std::vector<plat::DirEntry> entries;
    if (plat::ListDir(folder, entries) != 0)
        return;
    for (const plat::DirEntry& entry : entries) {
        CcPath path(folder);
        path.Append(entry.name.c_str());
        if (path.IsDirectory())
            groups->Add(entry.name.c_str());
    }
}

// Any status but Ok is answered as a damaged registry, with the hive's file and the status name in
// the log.
int Installation::CheckRegistry()
{
    const plat::RegStatus status = plat::CheckHive(plat::RegRoot::LocalMachine);
    if (status == plat::RegStatus::Ok)
        return kInstallSuccess;
    Log("The registry file %s cannot be read (%s);The run stops before it changes anything\n",
        plat::HiveFile(plat::RegRoot::LocalMachine).c_str(), plat::RegStatusName(status));
    return kInstallErrRegistryDamaged;
}
