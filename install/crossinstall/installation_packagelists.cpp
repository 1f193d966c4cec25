// The package lists of install.ini and the check that their files exist.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include "ccprofile.h"
#include "installini.h"
#include "platpath.h"

using namespace installini;

namespace {

bool IsNoFiles(const char* entry)
{
    // An entry past the end of the list (emptied after a package without
    // optional files) counts as none.
    return entry == nullptr || qstricmp(entry, kNoFiles) == 0;
}

bool IsAbsolute(const char* piece)
{
    // A separator in front or a colon in second place makes a piece absolute: "d:\a.fpm" and
    // "\a.fpm" are, "sub\a.fpm" is not. The test of piece[0] keeps piece[1] from being read past
    // the end of an empty string.
    return plat::IsSeparator(piece[0]) || (piece[0] != '\0' && piece[1] == ':');
}

} // namespace

// Fills four parallel lists: index i in names, required and optional belongs to the package at
// index i in keys. The code for a missing required file is held until the optional lists have been
// read and checked; a list over its limit returns at once and leaves the lists partly filled.
int Installation::ReadPackageLists()
{
    const char* ini = m_paths.installIniPath.FullPath();
    m_packageLists.keys.RemoveAll();
    m_packageLists.names.RemoveAll();
    m_packageLists.required.RemoveAll();
    m_packageLists.optional.RemoveAll();

    Log("Reading install.ini to retrieve package list...\n");
    // A working copy that could not be written holds no description.
    if (m_installIniCopyFailed)
        return kInstallMakeDir;
    CcPath source(m_paths.sourceDirectory);
    source.Append(kFileName);
    if (!WithinSettingsLimit(ini, source.FullPath()))
        return kInstallNoPackagesErr;
    CcIniReadList(kPackages, nullptr, kNoPackages, m_packageLists.keys, ini);
    const CcDynStringList& keys = m_packageLists.keys;
    // No entries, or the marker as the only entry, both mean that there is nothing to install. The
    // limit is tested last, so its log line is written only for a list with real entries.
    if (keys.Count() == 0 || (keys.Count() == 1 && qstricmp(keys.GetAt(0), kNoPackages) == 0)
        || !WithinListLimit(keys.Count(), kPackages, nullptr))
        return kInstallNoPackagesErr;

    Log("Reading install.ini to retrieve install file lists...\n");
    const int32_t count = m_packageLists.keys.Count();
    for (int32_t i = 0; i < count; ++i) {
        CcString value;
        ReadString(m_packageLists.keys.GetAt(i), kRequiredFiles, kNoFiles, value, ini);
        if (!WithinListLimit(ListEntries(value.GetBuffer()), m_packageLists.keys.GetAt(i), kRequiredFiles))
            return kInstallNoFilesErr;
        // The entry is stored whole, semicolons included, so that one Add per package keeps the
        // indexes aligned with keys.
        m_packageLists.required.Add(value.GetBuffer());
        ReadString(m_packageLists.keys.GetAt(i), kName, kNoName, value, ini);
        m_packageLists.names.Add(value.GetBuffer());
    }

    int result = kInstallSuccess;
    CcDynStringList& required = m_packageLists.required;
    // With 0 as its second argument the check stops at the first missing file.
    if (required.Count() == 0 || IsNoFiles(required.GetAt(0)) || !VerifyFileLists(&required, 0))
        result = kInstallNoFilesErr;

    for (int32_t i = 0; i < count; ++i) {
        CcString value;
        ReadString(m_packageLists.keys.GetAt(i), kOptionalFiles, kNoFiles, value, ini);
        if (!WithinListLimit(ListEntries(value.GetBuffer()), m_packageLists.keys.GetAt(i), kOptionalFiles))
            return kInstallNoFilesErr;
        m_packageLists.optional.Add(value.GetBuffer());
    }
    // The whole optional list is verified once, however many packages name
    // optional files: a second round would only log the same lines again.
    bool optionalVerified = false;
    for (int32_t i = 0; i < count; ++i) {
        if (!IsNoFiles(m_packageLists.optional.GetAt(i))) {
            // The answer is not used: a missing optional file is logged but leaves result as it
            // was.
            if (!optionalVerified)
                VerifyFileLists(&m_packageLists.optional, 1);
            optionalVerified = true;
        } else {
            Log("%s had no optional install files.\n", m_packageLists.keys.GetAt(i));
            m_packageLists.optional.RemoveAll();
        }
    }
    if (result != kInstallSuccess)
        return result;

    Log("The installer will attempt to install the following:\n");
    for (int32_t i = 0; i < count; ++i) {
        Log("%s with required file(s):\n\t%s\n", m_packageLists.keys.GetAt(i), m_packageLists.required.GetAt(i));
        // Null once the list has been emptied above, since count still covers every package.
        const char* optional = m_packageLists.optional.GetAt(i);
        if (m_packageLists.optional.Count() > 0 && optional != nullptr)
            Log("and optional file(s):\n\t%s\n", optional);
    }
    return result;
}

// Returns 1 when each named file exists and 0 when one is missing. For required lists the first
// missing file ends the check; for optional ones the loop goes on, so that the log names each of
// them.
int Installation::VerifyFileLists(CcDynStringList* entries, int optional)
{
    if (entries == nullptr)
        return 1;
    int result = 1;
    for (int32_t e = 0; e < entries->Count(); ++e) {
        const char* entry = entries->GetAt(e);
        Log("Verifying file list: %s.\n", entry);
        // Each entry's own pieces: those of the entries before it passed.
        CcDynStringList pieces;
        pieces.Split(entry, ";");
        for (int32_t i = 0; i < pieces.Count(); ++i) {
            // The packages are installed from the source directory, so that
            // is where their files must be, wherever setup was started.
            const char* piece = pieces.GetAt(i);
            CcPath path;
            // An absolute piece is appended to a path that is still empty, so the source directory
            // is not put before it.
            if (!IsAbsolute(piece))
                path = m_paths.sourceDirectory;
            path.Append(piece);
            // An empty piece must count as missing: its path would be the source directory itself,
            // which exists and would pass.
            if (*piece != '\0' && path.Exists())
                continue;
            Log("%s was not found.\n", path.FullPath());
            result = 0;
            if (!optional)
                return 0;
        }
    }
    return result;
}

// Each caller returns its own failure code when this answers false. A null key means that the
// section itself is the list, which changes only the log line. Exactly kMaxListEntries entries
// still pass.
bool Installation::WithinListLimit(int32_t entries, const char* section, const char* key)
{
    if (entries <= kMaxListEntries)
        return true;
    if (key != nullptr)
        Log("The list %s of [%s] in install.ini holds %d entries, more than the %d a list may hold;The run stops "
            "before it changes anything\n", key, section, entries, kMaxListEntries);
    else
        Log("The list [%s] in install.ini holds %d entries, more than the %d a list may hold;The run stops before it "
            "changes anything\n", section, entries, kMaxListEntries);
    return false;
}
