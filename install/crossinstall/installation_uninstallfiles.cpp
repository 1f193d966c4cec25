// What an uninstall removes besides the packages: the shared common files,
// the "uninstall_files" entries of install.ini and the VERSION file.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <string>

#include "ccprofile.h"
#include "fpmapi.h"
#include "installini.h"
#include "platsysdirs.h"
#include "productfiles.h"
#include "ruleentry.h"
#include "treepath.h"

using namespace installini;

namespace {

const char* const kSystemPrefix = "system/";
const size_t kSystemPrefixLength = 7;
// Every other entry starts with the target's prefix ("qvx/").
const size_t kTargetPrefixLength = 4;

// The files an uninstall removes besides the packages, in order: the
// shared common files and their directory (when empty), then the existing
// "uninstall_files" entries. visit gets each existing one with its kind and
// whether it lies outside the target (shared with other products: the
// common files and the "system/" entries).
template <typename Visit>
void ForEachInstalledFile(Installation& installation, const char* commonDir, Visit visit)
{
    CcPath path;
    plat::FileInfo info;
    if (commonDir != nullptr && *commonDir != '\0') {
        for (const char* name : {"replace.dll", "msvcrt.dll"}) {
            if (LStatInside(commonDir, name, path, info) == 0 && !info.isDir)
                visit(path, info, false, true);
        }
        // Only an empty directory goes: other products share it.
        path = JoinEntry(commonDir, "");
        if (LStatEntry(path, info) == 0 && info.isDir)
            visit(path, info, true, true);
    }
    CcDynStringList entries;
    CcIniReadList(kProduct, kUninstallFiles, kNoFiles, entries, installation.GetInstallIniPath());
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
        const char* base = system ? windowsDir.c_str() : installation.GetTargetDirectory();
        // The list comes from a file in the product directory: an entry may
        // name only something below its directory, never the directory
        // itself, its parent or an absolute path.
        if (*base == '\0' || !IsContainedEntry(rest)) {
            installation.Log("The uninstall entry %s does not name a path inside its directory.  Skipping ...\n",
                             entry.GetBuffer());
            continue;
        }
        if (LStatInside(base, rest, path, info) == 0)
            visit(path, info, false, system);
    }
}

// A package that a rollback could not remove keeps its files: deleting
// them would leave the package installed and broken.
bool OwnedByPackage(const CcPath& path)
{
    FPMResultList rows;
    return FPM::FileID(path.FullPath(), &rows, nullptr) == FPM_ERR_OK && rows.Count() > 0;
}

} // namespace

int Installation::RemoveInstalledFiles()
{
    // An uninstall learns the directory from the package manager; without
    // the value the step is skipped: its default marker is no directory.
    if (m_runSettings.uninstallRun) {
        CcString value;
        if (FPM::GetRegistryValue("MSVCRTROOT", &value) == FPM_ERR_OK)
            m_paths.commonFilesDirectory = value;
        else
            m_paths.commonFilesDirectory = "";
    }
    // A rollback leaves what was there before its packages came.
    CcDynStringList* before = m_runSettings.uninstallRun ? nullptr : &m_rollback.filesBeforePackages;
    ForEachInstalledFile(*this, m_paths.commonFilesDirectory.FullPath(),
                         [this, before](CcPath& path, const plat::FileInfo& info, bool onlyWhenEmpty, bool) {
                             if (before != nullptr && (before->Find(path.FullPath()) >= 0 || OwnedByPackage(path)))
                                 return;
                             ProductFiles files(*this);
                             if (onlyWhenEmpty) {
                                 files.RemoveDir(path.FullPath());
                             } else if (info.isDir) {
                                 DeleteTree(path.FullPath(), nullptr);
                                 files.RemoveDir(path.FullPath());
                             } else {
                                 files.Remove(path.FullPath());
                             }
                         });
    return kUninstallSuccess;
}

void Installation::NoteFilesBeforePackages()
{
    m_rollback.filesBeforePackages.RemoveAll();
    ForEachInstalledFile(*this, m_paths.commonFilesDirectory.FullPath(),
                         [this](CcPath& path, const plat::FileInfo&, bool, bool shared) {
                             if (shared)
                                 m_rollback.filesBeforePackages.Append(path.FullPath());
                         });
}

void Installation::NoteFirstPackageCall()
{
    if (m_rollback.packagesCalled)
        return;
    NoteFilesBeforePackages();
    m_rollback.packagesCalled = 1;
}

void Installation::RemoveVersionFile()
{
    CcPath path;
    plat::FileInfo info;
    if (m_paths.targetDirectory.Length() > 0
        && LStatInside(m_paths.targetDirectory.FullPath(), kVersionFile, path, info) == 0 && !info.isDir)
        ProductFiles(*this).Remove(path.FullPath());
}
