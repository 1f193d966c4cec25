// The pending list of removals and renames at the next start, and the start
// that carries it out (for tests).
#include <cerrno>
#include <vector>

#include "platdir.h"
#include "platfile.h"
#include "platpath.h"
#include "platregstore.h"
#include "platrestart.h"
#include "platsysinfo.h"

namespace plat {

namespace {

const char* const kNtPrefix = "\\??\\";

// The full Windows form of path, as the system records it; false for an
// empty or UNC path.
bool FullPath(const char* path, std::string& full)
{
    if (path == nullptr || *path == '\0' || (IsSeparator(path[0]) && IsSeparator(path[1])))
        return false;
    std::string text(path);
    for (char& c : text)
        if (c == '/')
            c = '\\';
    const bool drive = text.size() >= 2 && text[1] == ':';
    if (drive && (text.size() == 2 || text[2] != '\\'))
        text.insert(2, "\\");
    if (!drive && text[0] != '\\') {
        std::string cwd;
        if (GetCurrentDir(cwd) != 0)
            return false;
        text = cwd + (cwd.empty() || cwd.back() == '\\' ? "" : "\\") + text;
    }
    full = text;
    return true;
}

int Fail(RegStatus status)
{
    if (status == RegStatus::AccessDenied)
        errno = EACCES;
    else if (status == RegStatus::InvalidArgument || status == RegStatus::BadStore)
        errno = EINVAL;
    else if (status != RegStatus::IoError)
        errno = EIO;
    return -1;
}

// The Windows form of a recorded name: without its "\??\" prefix.
std::string RecordedPath(const std::string& item)
{
    return item.compare(0, 4, kNtPrefix) == 0 ? item.substr(4) : item;
}

void CarryOut(const std::string& source, const std::string& target)
{
    const std::string from = RecordedPath(source);
    if (target.empty()) {
        FileInfo info;
        if (LStat(from.c_str(), info) != 0)
            return;
        if (info.isDir)
            RemoveDir(from.c_str());
        else
            Remove(from.c_str());
        return;
    }
    const bool replace = target[0] == '!';
    Rename(from.c_str(), RecordedPath(target.substr(replace ? 1 : 0)).c_str(), replace);
}

} // namespace

int MoveFileAtRestart(const char* path, const char* newPath, bool replace)
{
    std::string source;
    std::string target;
    if (!FullPath(path, source)
        || (newPath != nullptr && *newPath != '\0' && !FullPath(newPath, target))) {
        errno = EINVAL;
        return -1;
    }
    if (!target.empty())
        target = (replace ? "!" : "") + std::string(kNtPrefix) + target;
    bool admin = false;
    if (IsAdministrator(admin) != 0)
        return -1;
    if (!admin) {
        errno = EACCES;
        return -1;
    }
    std::vector<std::string> parts;
    SplitRegPath(kSessionManagerKey, parts);
    const RegStatus status = ChangeHive(RegRoot::LocalMachine, [&](RegNode& tree, bool& changed) {
        RegNode* key = &tree;
        for (const std::string& part : parts)
            key = &key->AddSubkey(part);
        std::vector<std::string> items;
        if (const RegValue* list = key->FindValue(kPendingRenamesValue)) {
            if (!list->GetMultiString(items))
                return RegStatus::InvalidArgument;
        }
        items.push_back(kNtPrefix + source);
        items.push_back(target);
        key->SetValue(kPendingRenamesValue, RegValue::MultiString(items));
        changed = true;
        return RegStatus::Ok;
    });
    return status == RegStatus::Ok ? 0 : Fail(status);
}

int CarryOutPendingRenames()
{
    std::vector<std::string> parts;
    SplitRegPath(kSessionManagerKey, parts);
    std::vector<std::string> items;
    // The list is taken and deleted in one change, so what is registered
    // while it is carried out waits for the start after.
    const RegStatus status = ChangeHive(RegRoot::LocalMachine, [&](RegNode& tree, bool& changed) {
        RegNode* key = WalkRegPath(tree, parts);
        const RegValue* list = key != nullptr ? key->FindValue(kPendingRenamesValue) : nullptr;
        if (list == nullptr)
            return RegStatus::Ok;
        // A list of another type means nothing to the start; it goes too.
        list->GetMultiString(items);
        key->RemoveValue(kPendingRenamesValue);
        changed = true;
        return RegStatus::Ok;
    });
    if (status != RegStatus::Ok)
        return Fail(status);
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        CarryOut(items[i], items[i + 1]);
    return 0;
}

} // namespace plat
