// What an uninstall removes besides the packages: the shared common files,
// the "uninstall_files" entries of install.ini and the VERSION file.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <string>

#include "ccprofile.h"
#include "fpmapi.h"
#include "installini.h"
#include "platsysdirs.h"
#include "ruleentry.h"
#include "treepath.h"

using namespace installini;

namespace {

const char* const kSystemPrefix = "system/";
const size_t kSystemPrefixLength = 7;
// Every other entry starts with the target's prefix ("qvx/").
const size_t kTargetPrefixLength = 4;

// Deletes the file entry of dir when it is there (a link as the link).
void RemoveFileIn(const char* dir, const char* name)
{
    CcPath path;
    plat::FileInfo info;
    if (LStatInside(dir, name, path, info) != 0 || info.isDir)
        return;
    MakeEntryWritable(path, info);
    plat::Remove(path.FullPath());
}

} // namespace

int Installation::RemoveInstalledFiles()
{
    // An uninstall learns the directory from the package manager; without
    // the value the step is skipped: its default marker is no directory.
    if (m_uninstallRun) {
        CcString value;
        if (FPM::GetRegistryValue("MSVCRTROOT", &value) == FPM_ERR_OK)
            m_commonFilesDirectory = value;
        else
            m_commonFilesDirectory = "";
    }
    if (m_commonFilesDirectory.Length() > 0) {
        RemoveFileIn(m_commonFilesDirectory.FullPath(), "replace.dll");
        RemoveFileIn(m_commonFilesDirectory.FullPath(), "msvcrt.dll");
        // Only an empty directory goes: other products share it.
        CcPath dir = JoinEntry(m_commonFilesDirectory.FullPath(), "");
        plat::FileInfo info;
        if (LStatEntry(dir, info) == 0 && info.isDir) {
            MakeEntryWritable(dir, info);
            plat::RemoveDir(dir.FullPath());
        }
    }

    CcDynStringList entries;
    CcIniReadList(kProduct, kUninstallFiles, kNoFiles, entries, m_installIniPath.FullPath());
    const std::string windowsDir = plat::WindowsDir();
    for (int32_t i = 0; i < entries.Count(); ++i) {
        CcString entry(entries.GetAt(i));
        if (entry.Length() == 0 || qstricmp(entry.GetBuffer(), kNoFiles) == 0)
            continue;
        // Entries may use either separator; the prefix is tested on one.
        std::string text = entry.GetBuffer();
        for (char& c : text) {
            if (c == '\\')
                c = '/';
        }
        const bool system = qstrnicmp(text.c_str(), kSystemPrefix, kSystemPrefixLength) == 0;
        const size_t skip = system ? kSystemPrefixLength : kTargetPrefixLength;
        const char* rest = text.size() > skip ? text.c_str() + skip : "";
        const char* base = system ? windowsDir.c_str() : m_targetDirectory.FullPath();
        // The list comes from a file in the product directory: an entry may
        // name only something below its directory, never the directory
        // itself, its parent or an absolute path.
        if (*base == '\0' || !IsContainedEntry(rest)) {
            Log("The uninstall entry %s does not name a path inside its directory.  Skipping ...\n",
                entry.GetBuffer());
            continue;
        }
        CcPath path;
        plat::FileInfo info;
        if (LStatInside(base, rest, path, info) != 0)
            continue;
        MakeEntryWritable(path, info);
        if (info.isDir) {
            DeleteTree(path.FullPath(), nullptr);
            plat::RemoveDir(path.FullPath());
        } else {
            plat::Remove(path.FullPath());
        }
    }
    return 117;
}

void Installation::RemoveVersionFile()
{
    if (m_targetDirectory.Length() > 0)
        RemoveFileIn(m_targetDirectory.FullPath(), kVersionFile);
}
