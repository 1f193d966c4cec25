// FPManager: the queries. They change no file and not the database.
#include <cstring>

#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmanager.h"
#include "fpmanagerrows.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmpackage.h"
#include "fpmrecords.h"
#include "fpmstoreddatabase.h"
#include "fpmversioncompare.h"

namespace {

// The fourth field, which other rows use for a file path, carries the patch description here and
// stays null when the package is no patch. The list is used unchecked, so a caller must refuse a
// null one first.
void AppendQueryRow(FPMResultList* results, const FPMPackage& package, const CcStringCollection* languages)
{
    const char* patch = package.IsPatch() ? package.GetPatchDescription(languages) : nullptr;
    const FPMResult row = FPM_RESULT(FPM_ERR_OK, package.GetName(), package.GetVersion(), patch,
                                     package.GetDescription(languages), 0);
    results->Append(&row);
}

// Selectable, for no device, and no language pack of another package.
bool IsSelectable(const FPMPackage& package)
{
    if (!package.IsSelectable())
        return false;
    CcStringCollection devices;
    package.GetDevices(devices);
    if (devices.Count() != 0)
        return false;
    FPMLanguageList languages;
    package.GetLanguages(languages);
    if (languages.Count() == 0)
        return true;
    // A package with language entries still counts when it is localizable and its single entry
    // bears its own name: "app" with one entry "app" passes, while one entry "tool", or two
    // entries, fail.
    const char* name = package.GetName();
    return package.IsLocalizable() && languages.Count() == 1 && name != nullptr
        && languages.GetAt(0)->name.Compare(name) == 0;
}

} // namespace

// A null or empty name lists the whole database, and an empty database gives FPM_ERR_OK with no
// rows. A failed lookup leaves one row and returns its code.
int FPManager::Query(const char* name, FPMResultList* results, const CcDynStringList* languages)
{
    if (Status() != FPM_ERR_OK)
        return Status();
    if (results == nullptr)
        return FPM_ERR_ARGUMENT;
    if (name != nullptr && *name != '\0') {
        FPMPackage entry;
        const int rc = m_database->FindPackage(name, entry);
        if (rc != FPM_ERR_OK) {
            FPMAppendNameRow(results, rc, name);
            return rc;
        }
        AppendQueryRow(results, entry, languages);
        return FPM_ERR_OK;
    }
    FPMDatabaseIterator it(*m_database);
    FPMPackage entry;
    while (it.Next(entry) == 1)
        AppendQueryRow(results, entry, languages);
    return FPM_ERR_OK;
}

int FPManager::QueryLanguages(const char* name, CcString* tags)
{
    if (Status() != FPM_ERR_OK)
        return Status();
    if (name == nullptr || tags == nullptr)
        return FPM_ERR_ARGUMENT;
    FPMPackage package;
    int rc = m_database->FindPackage(name, package);
    if (rc != FPM_ERR_OK)
        return rc;
    if (!package.IsLocalizable())
        return FPM_ERR_NOLANGUAGE;
    // Every GetLanguages call in the walk is handed this one list, and the filter runs once
    // afterwards, because an entry naming this package may sit in any installed package.
    FPMLanguageList languages;
    FPMDatabaseIterator it(*m_database);
    FPMPackage entry;
    while (it.Next(entry) == 1)
        if ((rc = entry.GetLanguages(languages)) != FPM_ERR_OK)
            return rc;
    CcDynStringList kept;
    for (int32_t i = 0; i < languages.Count(); ++i) {
        const FPMLanguage* language = languages.GetAt(i);
        if (language == nullptr) {
            FPM_LOG("FPM_ERR_INTERNAL\n");
            return FPM_ERR_INTERNAL;
        }
        // Both name and version must match. For "app" 2.0, the entries app 2.0 "de", app 2.0 "fr"
        // and app 1.0 "it" give "de;fr".
        if (language->name.Compare(name) == 0
            && CompareVersions(language->version.GetBuffer(), package.GetVersion(), false, false) == 0
            && kept.Append(language->langtag.GetBuffer()) != 0)
            return FPM_ERR_MEMORY;
    }
    // No match gives an empty string and FPM_ERR_OK, unlike a package that is not localizable,
    // which was refused above with FPM_ERR_NOLANGUAGE.
    const char* joined = kept.Count() != 0 ? kept.Join(";") : "";
    return tags->Assign(joined != nullptr ? joined : "") == 0 ? FPM_ERR_OK : FPM_ERR_MEMORY;
}

int FPManager::QuerySelectables(FPMResultList* results)
{
    if (Status() != FPM_ERR_OK)
        return Status();
    if (results == nullptr)
        return FPM_ERR_ARGUMENT;
    FPMDatabaseIterator it(*m_database);
    FPMPackage entry;
    while (it.Next(entry) == 1)
        if (IsSelectable(entry))
            FPMAppendPackageRow(results, FPM_ERR_OK, entry, "");
    return FPM_ERR_OK;
}
