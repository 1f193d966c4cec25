// The removal of the program group an earlier install made: one of the old
// versions' fixed folders, or the group the product key records. Paths are
// full throughout; the current directory never changes.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <cstring>
#include <vector>

#include "cccodepage.h"
#include "platdir.h"
#include "platpath.h"
#include "platshelllink.h"
#include "platsysdirs.h"
#include "productfiles.h"
#include "registrykeys.h"
#include "treepath.h"

using namespace registrykeys;

namespace {

const char* const kManualRemoval = "The old program group may need to be removed manually.\n";
const char* const kGroupLinks[] = {"SID_GUI_INSTALL_README", "SID_PRODUCT_NAME", "SID_UNINSTALL_LINK"};

// Versions before 6.3 (and 5.x before 5.7) kept their group under a fixed name.
bool HasFixedGroupName(int major, int minor)
{
    return (major <= 6 && minor <= 2) || (major <= 5 && minor <= 6);
}

// "X:\..." or a host absolute path: never one relative to the current directory.
bool IsFullPath(const char* path)
{
    const size_t length = std::strlen(path);
    return (length >= 3 && path[1] == ':' && plat::IsSeparator(path[2])) || (length >= 1 && plat::IsSeparator(path[0]));
}

// True when path is dir or lies below it (without regard to case).
bool LiesIn(const char* path, const char* dir)
{
    size_t length = std::strlen(dir);
    while (length > 0 && (dir[length - 1] == '\\' || dir[length - 1] == '/'))
        --length;
    return length > 0 && qstrnicmp(path, dir, static_cast<unsigned>(length)) == 0
        && (path[length] == '\0' || path[length] == '\\' || path[length] == '/');
}

bool EndsWithLnk(const std::string& name)
{
    return name.size() > 4 && qstricmp(name.c_str() + name.size() - 4, ".lnk") == 0;
}

// The file goes unless it is a directory; a read-only one is made writable.
void RemoveFile(ProductFiles& files, const CcPath& path)
{
    plat::FileInfo info;
    if (files.Kind(path.FullPath(), info) == 0 && !info.isDir)
        files.Remove(path.FullPath());
}

} // namespace

CcPath Installation::OldProgramGroup(bool* whole)
{
    CcPath group;
    plat::FileInfo info;
    *whole = false;
    if (m_runSettings.upgrade && HasFixedGroupName(m_previous.major, m_previous.minor)) {
        char programs[kPathBufferSize];
        if (!ReadFolderSetting(*this, kShellFoldersKey, kCommonPrograms, programs, "the old program group"))
            return CcPath();
        CcString names[3];
        names[0] = kProductName;
        names[1].Format("Quorvane%d.%d", m_previous.major, m_previous.minor);
        names[2].Format("KV Quorvane %d.%d", m_previous.major, m_previous.minor);
        for (const CcString& name : names) {
            group = JoinEntry(programs, name.GetBuffer());
            if (LStatEntry(group, info) == 0 && info.isDir) {
                *whole = true;
                return group;
            }
        }
        return CcPath();
    }
    char recorded[kPathBufferSize];
    if (!ReadRegistryString(plat::RegRoot::LocalMachine, kProductKey, kProgramGroup, recorded, sizeof recorded)
        || !IsFullPath(recorded))
        return CcPath();
    group = JoinEntry(recorded, "");
    if (LStatEntry(group, info) != 0 || !info.isDir)
        return CcPath();
    return group;
}

int Installation::RemoveProgramGroup(const CcPath& group, bool whole)
{
    if (group.Length() == 0)
        return 0;
    ProductFiles files(*this);
    if (whole) {
        DeleteTree(group.FullPath(), nullptr);
    } else {
        CcString text;
        for (const char* sid : kGroupLinks) {
            GetString(&text, sid, GetLocFilePath());
            text.Append(".lnk");
            char local[kPathBufferSize];
            if (CcUtf8ToLocal(local, text.GetBuffer(), sizeof local) == 0)
                RemoveFile(files, JoinEntry(group.FullPath(), local));
        }
        // The links of an install in another language: known by where they lead.
        const std::string urlFile = plat::SystemDir() + "\\" + kInternetShortcutName;
        std::vector<plat::DirEntry> entries;
        plat::ListDir(group.FullPath(), entries);
        for (const plat::DirEntry& entry : entries) {
            const CcPath link = JoinEntry(group.FullPath(), entry.name.c_str());
            plat::ShellLinkData data;
            if (!entry.isRegular || !EndsWithLnk(entry.name) || plat::ReadShellLink(link.FullPath(), data) != 0)
                continue;
            const char* target = data.target.c_str();
            if (LiesIn(target, m_paths.targetDirectory.FullPath())
                || LiesIn(target, m_previous.targetDirectory.FullPath()) || qstricmp(target, urlFile.c_str()) == 0)
                RemoveFile(files, link);
        }
    }
    if (files.RemoveDir(group.FullPath()))
        return 1;
    Log("%s", kManualRemoval);
    return 0;
}

int Installation::RemoveOldProgramGroup()
{
    bool whole = false;
    const CcPath group = OldProgramGroup(&whole);
    return RemoveProgramGroup(group, whole);
}
