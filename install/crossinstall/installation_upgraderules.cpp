// upgrade.ini and the upgrade rules of install.ini: what is moved out of,
// removed from or cleared in the previous installation.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include "ccprofile.h"
#include "installini.h"
#include "platpath.h"
#include "productfiles.h"
#include "ruleentry.h"
#include "treepath.h"

using namespace installini;

namespace {

// The list under key in the rule section of the previous version; empty when
// there is no rule section or no list.
void ReadRuleList(const char* ini, const char* previousVersion, const char* key, CcDynStringList& list)
{
    // Cleared first, so the early return below hands back an empty list and not the caller's old
    // entries.
    list.RemoveAll();
    CcString section;
    // The lookup takes two steps: the previous version is a key whose value names a section, and
    // that section holds the list under key. Several versions can thus share one set of rules.
    ReadString(kUpgradeRules, previousVersion, kNoRule, section, ini);
    if (qstricmp(section.GetBuffer(), kNoRule) == 0)
        return;
    CcIniReadList(section.GetBuffer(), key, kNoFiles, list, ini);
    // A missing key comes back as the marker in a one-entry list; it is dropped so that no caller
    // takes it for a file name.
    if (list.Count() == 1 && qstricmp(list.GetAt(0), kNoFiles) == 0)
        list.RemoveAll();
}

// Entries come from the distribution's install.ini: one that could reach
// outside the previous directory is refused with a log line.
bool IsUsableEntry(Installation& installation, const char* entry)
{
    if (IsContainedEntry(entry))
        return true;
    installation.Log("The upgrade rule entry %s does not name a path inside the previous installation.  "
                     "Skipping ...\n", entry);
    return false;
}

bool EndsWithSeparator(const CcString& text)
{
    // The length test keeps an empty text from being indexed at -1.
    char last = text.Length() > 0 ? text.GetBuffer()[text.Length() - 1] : '\0';
    return plat::IsSeparator(last);
}

// Each usable entry of the rule list that exists in the previous directory,
// with its kind (never through a link, at any level).
template <typename Action>
void ForEachExistingEntry(Installation& installation, CcPath* previousDir, const char* ini,
                          const char* previousVersion, const char* key, Action action)
{
    if (previousDir == nullptr)
        return;
    CcDynStringList list;
    ReadRuleList(ini, previousVersion, key, list);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const char* entry = list.GetAt(i);
        if (!IsUsableEntry(installation, entry))
            continue;
        CcPath path;
        plat::FileInfo info;
        // Each entry is looked up when its turn comes, so one that an earlier action already
        // removed is passed over without a log line.
        if (LStatInside(previousDir->FullPath(), entry, path, info) != 0)
            continue;
        action(path, info);
    }
}

} // namespace

// Sets upgradeDirectory and upgradeIniPath, which ApplyMoveRules relies on, and records the
// previous version. A directory that cannot be made is no error for the caller: the paths are set,
// but nothing is written.
int Installation::WriteUpgradeIni()
{
    m_paths.upgradeDirectory = m_paths.targetDirectory;
    m_paths.upgradeDirectory.Append(kUpgradeDir);
    m_paths.upgradeDirectory.Append("");
    ProductFiles files(*this);
    // Tested before MakeDirs, because afterwards a directory made by this run could not be told
    // from one that was there already.
    const bool existed = m_paths.upgradeDirectory.Exists();
    const bool made = files.MakeDirs(m_paths.upgradeDirectory.FullPath());
    if (!existed && made)
        m_rollback.upgradeDirectoryMade = 1;
    m_paths.upgradeIniPath = m_paths.upgradeDirectory;
    m_paths.upgradeIniPath.Append(kUpgradeFile);
    if (!made)
        return kInstallSuccess;

    const char* ini = m_paths.upgradeIniPath.FullPath();
    files.WriteIni(kUpgradeSection, kUpgradeVersion, m_previous.version.GetBuffer(), ini);
    // A part of -1 is unknown, and its key is left out instead of being written as a number.
    if (m_previous.major != -1)
        files.WriteIni(kUpgradeSection, kUpgradeMajor, m_previous.major, ini);
    if (m_previous.minor != -1)
        files.WriteIni(kUpgradeSection, kUpgradeMinor, m_previous.minor, ini);
    if (m_previous.build != -1)
        files.WriteIni(kUpgradeSection, kUpgradeBuild, m_previous.build, ini);
    return kInstallSuccess;
}

bool Installation::KeepsOlderFilesAside() const
{
    return m_preFPMVersions.FindNoCase(m_previous.version.GetBuffer()) >= 0 && !m_runSettings.mustUseFPMRoot;
}

// The order matters: WriteUpgradeIni sets the paths that the moves use, and the moves come before
// the removals so that a file covered by both lists is kept aside first.
void Installation::ApplyKeptSettingsRules()
{
    if (!KeepsOlderFilesAside())
        return;
    WriteUpgradeIni();
    ApplyMoveRules(&m_previous.targetDirectory);
    ApplyRemoveRules(&m_previous.targetDirectory);
}

void Installation::ApplyMoveRules(CcPath* previousDir)
{
    ProductFiles files(*this);
    CcDynStringList list;
    // With a null previousDir the list stays empty, so the loop never reaches the places that
    // dereference it.
    if (previousDir != nullptr)
        ReadRuleList(m_paths.installIniPath.FullPath(), m_previous.version.GetBuffer(), kMoveRule, list);
    // The list grows while it is walked: a directory adds its entries.
    for (int32_t i = 0; i < list.Count(); ++i) {
        CcString entry(list.GetAt(i));
        if (!IsUsableEntry(*this, entry.GetBuffer()))
            continue;
        CcPath source = JoinEntry(previousDir->FullPath(), entry.GetBuffer());
        CcPath destination = JoinEntry(m_paths.upgradeDirectory.FullPath(), entry.GetBuffer());
        plat::FileInfo info;
        if (LStatEntry(source, info) == 0 && info.isDir) {
            // A directory is made anew at the destination and its entries are queued, not renamed
            // as a whole. The source directory itself stays until a remove rule names it.
            files.MakeDirs(destination.FullPath());
            // Children join their directory's entry with one separator.
            if (!EndsWithSeparator(entry))
                entry.Append("/");
            ListDirectory(&source, &list, entry.GetBuffer());
            continue;
        }
        // A failed move, including one whose source does not exist, is logged and gets no key in
        // upgrade.ini; the other entries still go ahead.
        if (!files.MakeParentDirs(destination.FullPath())
            || !files.Rename(source.FullPath(), destination.FullPath(), false)) {
            Log("The file move %s to %s failed.  Continuing ...\n", source.FullPath(), destination.FullPath());
            continue;
        }
        CcString key;
        // The number is the position in the growing list, so it can have gaps. With "conf;a.txt",
        // where conf holds x.ini, the list becomes conf, a.txt, conf/x.ini and the keys are file1
        // and file2.
        key.Format("file%d", static_cast<int>(i));
        files.WriteIni(kMovedFiles, key.GetBuffer(), destination.FullPath(), m_paths.upgradeIniPath.FullPath());
        Log("The file move %s to %s succeeded.  Continuing ...\n", source.FullPath(), destination.FullPath());
    }
}

// A listed directory goes with everything in it, unlike in ApplySettingsRules.
void Installation::ApplyRemoveRules(CcPath* previousDir)
{
    ForEachExistingEntry(*this, previousDir, m_paths.installIniPath.FullPath(), m_previous.version.GetBuffer(),
                         kRemoveRule, [this](CcPath& path, const plat::FileInfo& info) {
                             ProductFiles files(*this);
                             if (info.isDir) {
                                 DeleteTree(path.FullPath(), nullptr);
                                 files.RemoveDir(path.FullPath());
                             } else {
                                 files.Remove(path.FullPath());
                             }
                         });
}

// A directory that still holds something stays, so the order of the list counts: "conf/a.ini;conf"
// removes conf if a.ini was its only entry, while "conf;conf/a.ini" leaves it behind empty.
void Installation::ApplySettingsRules(CcPath* previousDir)
{
    ForEachExistingEntry(*this, previousDir, m_paths.installIniPath.FullPath(), m_previous.version.GetBuffer(),
                         kSettingsRule, [this](CcPath& path, const plat::FileInfo& info) {
                             ProductFiles files(*this);
                             if (!info.isDir)
                                 files.Remove(path.FullPath());
                             else if (IsDirectoryEmpty(&path))
                                 files.RemoveDir(path.FullPath());
                         });
}
