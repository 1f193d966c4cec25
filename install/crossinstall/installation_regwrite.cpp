// What the installer writes to the registry, and its removal: the product
// key's values, the uninstall entry, and the keys of earlier versions and of
// their InstallShield set-up.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <cstring>
#include <string>

#include "platfile.h"
#include "productfiles.h"
#include "registrykeys.h"
#include "treepath.h"

using namespace registrykeys;

namespace {

const char* const kInstallShieldFolder = "InstallShield Installation Information";
const char* const kRegistryWriteFailed = "Unable to write the registry value %s\\%s.\n";

plat::RegKey Machine()
{
    return plat::RegKey(plat::RegRoot::LocalMachine);
}

// A value that cannot be written is logged: the install still succeeds, but
// what is missing must not go unnoticed.
bool WriteValue(Installation& run, plat::RegKey& key, const char* subkey, const char* name, const char* value)
{
    if (key.SetValue(name, plat::RegValue::String(value != nullptr ? value : "")) == plat::RegStatus::Ok)
        return true;
    run.Log(kRegistryWriteFailed, subkey, name);
    return false;
}

// The values of one step go to the hive in one rewrite; when that fails none
// of them is there.
bool CommitValues(Installation& run, plat::RegBatch& batch, const char* subkey)
{
    if (batch.Commit() == plat::RegStatus::Ok)
        return true;
    run.Log(kRegistryWriteFailed, subkey, "");
    return false;
}

} // namespace

void Installation::WriteRegistryValues(const char* subkey, CcDynStringList* names, CcDynStringList* values)
{
    plat::RegKey key;
    if (subkey == nullptr || names == nullptr || values == nullptr)
        return;
    plat::RegBatch batch(plat::RegRoot::LocalMachine);
    if (Machine().Create(subkey, key) != plat::RegStatus::Ok) {
        Log(kRegistryWriteFailed, subkey, "");
        return;
    }
    for (int32_t i = 0; i < names->Count() && i < values->Count(); ++i) {
        const char* name = names->GetAt(i);
        if (name != nullptr)
            WriteValue(*this, key, subkey, name, values->GetAt(i));
    }
    CommitValues(*this, batch, subkey);
}

int Installation::WriteUninstallEntry(const char* displayName, const char* command, const char* icon)
{
    plat::RegKey key;
    plat::RegBatch batch(plat::RegRoot::LocalMachine);
    if (Machine().Create(kUninstallEntryKey, key) != plat::RegStatus::Ok) {
        Log(kRegistryWriteFailed, kUninstallEntryKey, "");
        return 0;
    }
    const bool written = WriteValue(*this, key, kUninstallEntryKey, "DisplayIcon", icon)
        && WriteValue(*this, key, kUninstallEntryKey, kDisplayName, displayName)
        && WriteValue(*this, key, kUninstallEntryKey, "UninstallString", command);
    return written && CommitValues(*this, batch, kUninstallEntryKey) ? 1 : 0;
}

bool Installation::DeleteRegistryKeys(CcString* installShield)
{
    // A key that still has subkeys is not deleted: the version subkeys go
    // before the product key. Failed deletions are ignored.
    const bool upgrade = m_runSettings.upgrade && m_previous.version.Length() > 0;
    plat::RegKey company;
    if (Machine().Open(kCompanyKey, company) == plat::RegStatus::Ok) {
        if (upgrade) {
            CcString version(kProductName);
            version.Append("\\");
            version.Append(m_previous.version.GetBuffer());
            company.DeleteKey(version.GetBuffer());
            company.DeleteKey("KV Quorvane\\Transport");
        }
        company.DeleteKey(kProductName);
        // The maker's key may hold other products: it goes only when empty.
        std::string name;
        plat::RegValue value;
        if (company.EnumKey(0, name) == plat::RegStatus::NoMoreItems
            && company.EnumValue(0, name, value) == plat::RegStatus::NoMoreItems)
            Machine().DeleteKey(kCompanyKey);
    }
    plat::RegKey uninstall;
    if (Machine().Open(kUninstallKey, uninstall) == plat::RegStatus::Ok) {
        uninstall.DeleteKey(kProductName);
        if (upgrade) {
            CcString older(kProductName);
            older.Append(" ");
            older.Append(m_previous.version.GetBuffer());
            uninstall.DeleteKey(older.GetBuffer());
        }
    }
    const bool installShieldKey = FindInstallShieldUninstallKey(installShield)
        && Machine().Open(kUninstallKey, uninstall) == plat::RegStatus::Ok;
    if (installShieldKey)
        uninstall.DeleteKey(installShield->GetBuffer());
    return installShieldKey;
}

void Installation::RemoveRegistryEntries()
{
    CcString installShield;
    plat::RegBatch batch(plat::RegRoot::LocalMachine);
    const bool installShieldKey = DeleteRegistryKeys(&installShield);
    // The deletions go to the hive in one rewrite, before the files go.
    batch.Commit();
    if (installShieldKey)
        RemoveInstallShieldInfo(installShield);
}

int Installation::ReplaceRegistryEntries(const char* displayName, const char* command, const char* icon)
{
    // The entries of earlier installs go and the new uninstall entry comes
    // in one rewrite of the hive: when it fails, the entry that was there
    // stays with the product it names.
    CcString installShield;
    plat::RegBatch batch(plat::RegRoot::LocalMachine);
    const bool installShieldKey = DeleteRegistryKeys(&installShield);
    if (!WriteUninstallEntry(displayName, command, icon) || !CommitValues(*this, batch, kUninstallEntryKey))
        return 0;
    if (installShieldKey)
        RemoveInstallShieldInfo(installShield);
    return 1;
}

int Installation::FindInstallShieldUninstallKey(CcString* name)
{
    plat::RegKey uninstall;
    if (name == nullptr || Machine().Open(kUninstallKey, uninstall) != plat::RegStatus::Ok)
        return 0;
    for (size_t index = 0;; ++index) {
        char subkey[kPathBufferSize];
        size_t length = sizeof subkey;
        const plat::RegStatus status = uninstall.EnumKey(index, subkey, &length);
        if (status == plat::RegStatus::MoreData)
            continue;
        if (status != plat::RegStatus::Ok)
            return 0;
        if (subkey[0] != '{')
            continue;
        CcString entry(kUninstallKey);
        entry.Append("\\");
        entry.Append(subkey);
        char display[kPathBufferSize];
        if (ReadRegistryString(plat::RegRoot::LocalMachine, entry.GetBuffer(), kDisplayName, display, sizeof display)
            && qstricmp(display, kProductName) == 0) {
            *name = subkey;
            return 1;
        }
    }
}

void Installation::RemoveInstallShieldInfo(const CcString& name)
{
    // The name comes from the registry: one that is no single folder name
    // could lead the removal out of the InstallShield folder.
    const char* folder = name.GetBuffer();
    if (folder == nullptr || folder[0] == '\0' || std::strpbrk(folder, "\\/:") != nullptr
        || std::strcmp(folder, ".") == 0 || std::strcmp(folder, "..") == 0)
        return;
    char programFiles[kPathBufferSize];
    if (!ReadFolderSetting(*this, kCurrentVersionKey, kProgramFilesDir, programFiles, "the InstallShield folder"))
        return;
    CcPath info = JoinEntry(programFiles, kInstallShieldFolder);
    info = JoinEntry(info.FullPath(), folder);
    plat::FileInfo stat;
    if (LStatEntry(info, stat) != 0 || !stat.isDir)
        return;
    DeleteTree(info.FullPath(), nullptr);
    ProductFiles(*this).RemoveDir(info.FullPath());
}
