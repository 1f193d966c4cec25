// The selections that no operation of the install calls: new selectable
// packages, upgrades of what is installed, device and language support, and
// pruning the offer of what cannot be satisfied.
#include <cstring>
#include <vector>

#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmpackage.h"
#include "fpmrecords.h"
#include "fpmresult.h"
#include "fpmselect.h"
#include "fpmselecthistory.h"
#include "fpmversioncompare.h"

namespace {

// strcmp and %s need a pointer, so a missing text counts as empty.
const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

void AppendPackageRow(FPMResultList& results, int code, const FPMPackage& package, const char* file)
{
    const FPMResult row = FPM_RESULT(code, package.GetName(), package.GetVersion(), file,
                                     package.GetDescription(nullptr), 0);
    results.Append(&row);
}

// An installed or selected package that is the same or newer counts as success.
// SelectDeviceSupport does not use this test and reports a downgrade as a failure.
bool Accepted(int rc)
{
    return rc == FPM_ERR_OK || rc == FPM_ERR_ALREADYINSTALLED || rc == FPM_ERR_DOWNGRADE;
}

} // namespace

// Despite the name, installed packages count too: Select also takes a selectable offer of a higher
// version than the installed one. A refusal does not stop the walk, and a failure of
// SelectDependencies replaces an earlier one.
int FPMSelector::SelectNew(FPMResultList& results)
{
    FPM_LOG("SelectNew()...\n");
    FPMSelectorState& s = *m_state;
    int result = FPM_ERR_OK;
    FPMDatabaseIterator it(s.available);
    FPMPackage package;
    FPMPackage indexed;
    while (it.Next(package) != 0) {
        const char* name = package.GetName();
        // A name can be offered in several versions; only an entry with the version that
        // FindPackage answers goes on. If X is offered as 1.0 and 2.0 and the lookup gives 2.0,
        // the 1.0 entry is skipped.
        if (!package.IsSelectable() || s.available.FindPackage(name, indexed) != FPM_ERR_OK ||
            std::strcmp(Text(indexed.GetVersion()), Text(package.GetVersion())) != 0)
            continue;
        const int rc = Select(name, package.GetVersion(), 0);
        if (!Accepted(rc))
            result = rc;
    }
    const int rc = SelectDependencies(results, nullptr);
    if (rc != FPM_ERR_OK)
        result = rc;
    FPM_LOG("SelectNew() Done %d\n", result);
    return result;
}

int FPMSelector::SelectUpgrades(FPMResultList& results)
{
    FPM_LOG("SelectUpgrades()...\n");
    FPMSelectorState& s = *m_state;
    FPMDatabaseIterator it(s.Installed());
    FPMPackage installed;
    FPMPackage offered;
    while (it.Next(installed) != 0) {
        const char* name = installed.GetName();
        const char* version = installed.GetVersion();
        if (s.available.FindPackage(name, offered) != FPM_ERR_OK)
            continue;
        if (offered.IsPatch() && CompareVersions(offered.GetVersion(), version, true, false) != 0 &&
            s.available.FindVersion(name, version, offered, 1) != FPM_ERR_OK)
            continue;
        if (!offered.IsPatch() && CompareVersions(offered.GetVersion(), version, false, false) <= 0)
            continue;
        const int rc = Select(name, offered.GetVersion(), 0);
        // Leaves at once, with earlier choices still selected and their dependencies not resolved.
        if (!Accepted(rc)) {
            FPM_LOG("SelectUpgrades() Done %d\n", rc);
            return rc;
        }
    }
    const int rc = SelectDependencies(results, nullptr);
    FPM_LOG("SelectUpgrades() Done %d\n", rc);
    return rc;
}

int FPMSelector::SelectDeviceSupport(const CcStringCollection& deviceIds, FPMResultList& results)
{
    FPM_LOG("SelectDeviceSupport()...\n");
    FPMSelectorState& s = *m_state;
    int result = FPM_ERR_OK;
    FPMPackage package;
    for (int32_t i = 0; i < deviceIds.Count(); ++i) {
        const char* id = deviceIds.GetAt(i);
        // Offered packages are asked first, so a newer one can be chosen even when an installed
        // package already serves the device. An installed match counts only when nothing is
        // offered; it gets a row but is no failure.
        if (s.available.FindByDevice(id, package) == FPM_ERR_OK) {
            const int rc = Select(package.GetName(), package.GetVersion(), 0);
            if (rc != FPM_ERR_OK && rc != FPM_ERR_ALREADYINSTALLED) {
                AppendPackageRow(results, rc, package, id);
                result = rc;
            }
        } else if (s.Installed().FindByDevice(id, package) == FPM_ERR_OK) {
            AppendPackageRow(results, FPM_ERR_ALREADYINSTALLED, package, id);
        } else {
            const FPMResult row = FPM_RESULT(FPM_ERR_NODEVICE, "", "", id, "", 0);
            results.Append(&row);
            result = FPM_ERR_NODEVICE;
        }
    }
    // Runs even after a device has failed, for the packages that were selected; its own failure
    // then replaces the device's.
    const int rc = SelectDependencies(results, nullptr);
    if (rc != FPM_ERR_OK)
        result = rc;
    FPM_LOG("SelectDeviceSupport() Done %d\n", result);
    return result;
}

// SelectDependencies may add localizable packages, which need packs of their own, so the walk is
// repeated while it selects something. If A needs B, B comes in after the first walk and its packs
// are looked up in the second, over a newly built target set.
int FPMSelector::SelectLanguageSupport(const CcStringCollection& langtags, FPMResultList& results)
{
    FPM_LOG("SelectLanguageSupport()...\n");
    FPMSelectorState& s = *m_state;
    CcDynStringList reported;  // "package\tlangtag" of each row 19, so a pack is reported once
    FPMSelectionHistory history;
    int dependencies = FPM_ERR_OK;
    for (;;) {
        FPMPackageSet target;
        dependencies = VisitTargetSet(target, [&](const FPMPackage& package) -> int {
            if (!package.IsLocalizable())
                return FPM_ERR_OK;
            const char* name = package.GetName();
            const char* version = package.GetVersion();
            FPMPackage pack;
            for (int32_t i = 0; i < langtags.Count(); ++i) {
                const char* langtag = langtags.GetAt(i);
                if (target.FindLanguagePack(name, version, langtag, pack) == FPM_ERR_OK)
                    continue;
                int rc = s.available.FindLanguagePack(name, version, langtag, pack);
                if (rc == FPM_ERR_OK)
                    rc = Select(pack.GetName(), pack.GetVersion(), 0);
                if (rc == FPM_ERR_OK)
                    continue;
                CcString key;
                // The tab keeps pairs apart that would otherwise run together, such as "ab" with
                // "c" and "a" with "bc".
                key.Format("%s\t%s", Text(name), Text(langtag));
                if (reported.Find(key.GetBuffer()) < 0) {
                    reported.Append(key.GetBuffer());
                    AppendPackageRow(results, FPM_ERR_NOLANGUAGE, package, langtag);
                }
            }
            return FPM_ERR_OK;
        });
        if (dependencies != FPM_ERR_OK)
            break;
        int selected = 0;
        dependencies = SelectDependencies(results, &selected);
        if (dependencies != FPM_ERR_OK || selected == 0 || history.Repeats(s.selected, s.obsolete))
            break;
    }
    // A missing pack decides the result even when SelectDependencies has failed.
    if (reported.Count() > 0) {
        FPM_LOG("SelectLanguageSupport() Done NOLANGUAGE\n");
        return FPM_ERR_NOLANGUAGE;
    }
    if (dependencies != FPM_ERR_OK) {
        FPM_LOG("SelectLanguageSupport() Done %d\n", dependencies);
        return dependencies;
    }
    FPM_LOG("SelectLanguageSupport() Done OK\n");
    return FPM_ERR_OK;
}

namespace {

// A package without languages must give false: no tag of an empty list is unlisted, so ordinary
// packages would otherwise be marked obsolete. A pack for de and fr stays when only de is listed.
bool AllListed(const FPMLanguageList& languages, const CcStringCollection& langtags)
{
    for (int32_t i = 0; i < languages.Count(); ++i)
        if (langtags.Find(languages.GetAt(i)->langtag.GetBuffer()) < 0)
            return false;
    return languages.Count() > 0;
}

} // namespace

int FPMSelector::SelectLanguageSupport(const CcStringCollection& langtags, CcStringCollection& names,
                                       FPMResultList& results)
{
    FPM_LOG("SelectLanguageSupport()...\n");
    names.RemoveAll();
    FPMPackageSet target;
    const int result = VisitTargetSet(target, [&](const FPMPackage& package) -> int {
        FPMLanguageList languages;
        if (package.GetLanguages(languages) != FPM_ERR_OK || !AllListed(languages, langtags))
            return FPM_ERR_OK;
        // Whatever MarkObsolete fails with is reported as FPM_ERR_CONFLICT, and the walk goes on
        // to the remaining packs, so names still lists those that were marked.
        if (MarkObsolete(package.GetName()) != FPM_ERR_OK) {
            AppendPackageRow(results, FPM_ERR_CONFLICT, package, "");
            return FPM_ERR_CONFLICT;
        }
        names.Append(package.GetName());
        return FPM_ERR_OK;
    });
    if (result == FPM_ERR_CONFLICT) {
        FPM_LOG("SelectLanguageSupport() Done CONFLICT\n");
        return FPM_ERR_CONFLICT;
    }
    if (result != FPM_ERR_OK) {
        FPM_LOG("SelectLanguageSupport() Done %d\n", result);
        return result;
    }
    FPM_LOG("SelectLanguageSupport() Done OK\n");
    return FPM_ERR_OK;
}

// Removing one package can leave another unsatisfied, so rounds go on until one removes nothing.
// With B needing an absent C and A needing B, the first round drops B, the second A, and the third
// ends the loop. Installed packages are handed to the check too.
int FPMSelector::PruneAvailableByMissingDependencies()
{
    FPM_LOG("PruneAvailableByMissingDependencies()...\n");
    FPMSelectorState& s = *m_state;
    int result = FPM_ERR_OK;
    for (bool removed = true; removed && result == FPM_ERR_OK;) {
        // Collected first: entries must not be deleted while an iterator walks them.
        std::vector<MarkupNode*> unsatisfied;
        FPMDatabaseIterator it(s.available);
        FPMPackage package;
        while (it.Next(package) != 0) {
            FPMResultList rows;
            // Only FPM_ERR_DEPENDENCY condemns a package; one whose check fails in another way
            // stays offered. The rows are discarded.
            if (s.available.CheckDependencies(package, rows, &s.Installed()) == FPM_ERR_DEPENDENCY)
                unsatisfied.push_back(package.GetNode());
        }
        removed = !unsatisfied.empty();
        for (MarkupNode* node : unsatisfied) {
            FPMPackage entry(node);
            const int rc = s.available.RemovePackage(entry);
            // The rest of this round's packages are still removed, but no further round starts.
            if (rc != FPM_ERR_OK)
                result = rc;
        }
    }
    FPM_LOG("PruneAvailableByMissingDependencies() Done %d...\n", result);
    return result;
}
