// FPMSelector: decides, before an install changes anything, which offered
// packages are installed, adds what their dependencies need, works out which
// installed packages become obsolete, and turns that into the install plan.
// It works on the installed packages (its own copy, or the manager's loaded
// database, which it only reads) and on a database of the offered ones; it
// changes no package file and not "kvqfpm.db".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ccobject.h"
#include "ccstringcollection.h"
#include "fpmdatabase.h"
#include "fpmpackageset.h"

class CcProgress;
class CcString;
class FPManager;
class FPMPackage;
class FPMResultList;

class FPMSelectorState {
public:
    FPMSelectorState() : own(0), available(1) {}

    // The installed packages: the borrowed database, else the own copy.
    FPMDatabase& Installed() { return borrowed != nullptr ? *borrowed : own; }

    FPMDatabase own;                   // copy of the installed packages
    FPMDatabase* borrowed = nullptr;   // or the caller's, read only, for the selector's life
    FPMPackageSet selected;            // packages to install, by name
    FPMPackageSet obsolete;            // packages to remove, by name
    FPMDatabase available;             // the offered packages, platform checked
    CcStringCollection reinstallNames; // upgrade rows of these names become reinstall rows
    int loadStatus = 0;                // the last Reset's failure: selection refuses to run on it
};

class FPMSelector : public CcObject {
public:
    // Reads "kvqfpm.db" (Reset).
    FPMSelector();
    // Works on the caller's loaded database (Reset of it).
    explicit FPMSelector(FPMDatabase& installed);
    ~FPMSelector() override;
    FPMSelector(const FPMSelector&) = delete;
    FPMSelector& operator=(const FPMSelector&) = delete;

    // Rereads the installed packages from "kvqfpm.db" and empties the
    // selected, obsolete and available sets: 0, or the database's load
    // failure (the installed copy then stays empty).
    int Reset();
    // The same, but the installed packages are the caller's database, which
    // must outlive the selector and not change while it works: no second
    // load and no copy. 0, or the database's status.
    int Reset(FPMDatabase& installed);

    // Adds the files to the available packages, selects each (forced unless
    // the manager verifies the installed copy of that name), then what their
    // dependencies need. Already installed packages leave no trace, a
    // downgrade only a row; every other failure a row and the result.
    int CheckInstall(const CcStringCollection& files, const CcStringCollection* reinstallCheck,
                     FPMResultList& results, FPManager* manager, CcProgress* progress);

    // Selects the available package of the name at the version (any when
    // null): 0 also when nothing changes or a patch for other first three
    // numbers is skipped; FPM_ERR_ARGUMENT, FPM_ERR_CONFLICT (obsolete),
    // FPM_ERR_NOTFOUND, FPM_ERR_DOWNGRADE, FPM_ERR_ALREADYINSTALLED (unless
    // forced), FPM_ERR_EXISTS.
    int Select(const char* name, const char* version, int forced);

    // Marks obsolete packages and selects missing dependencies until nothing
    // is missing. A round that changes neither the selected nor the obsolete
    // set ends it: the dependencies still missing become rows and the result
    // is FPM_ERR_DEPENDENCY. The flag (when given) tells whether the selected
    // set changed.
    int SelectDependencies(FPMResultList& results, int* selected);

    // One row per selected package (0 install, 14 upgrade, 35 patch, 34
    // reinstall) and per installed obsolete package (32, or 34): 0. With
    // selectableOnly, new packages without "Selectable" are left out.
    int MakePlan(FPMResultList& plan, int selectableOnly, const CcStringCollection* languages);

    int MarkObsolete(const char* name);
    // Predecessors first, then language packs whose package is gone.
    int MarkObsoletes();
    int MarkObsoletePredecessors();
    int MarkObsoleteLanguagePacks();
    // Every selected package, then every installed one that is neither
    // obsolete nor selected.
    int BuildTargetSet(FPMPackageSet& set);

    // Selections with no caller in the install.
    int SelectNew(FPMResultList& results);
    int SelectUpgrades(FPMResultList& results);
    int SelectDeviceSupport(const CcStringCollection& deviceIds, FPMResultList& results);
    int SelectLanguageSupport(const CcStringCollection& langtags, FPMResultList& results);
    // Marks obsolete every language pack of the target set all of whose
    // langtags are listed, naming them in names.
    int SelectLanguageSupport(const CcStringCollection& langtags, CcStringCollection& names,
                              FPMResultList& results);
    int PruneAvailableByMissingDependencies();

    // Available packages from files, or from a gzip header set; packages for
    // another platform are left out without failing.
    int AddAvailableFiles(const CcStringCollection& files);
    int LoadAvailableSet(const char* path);
    // The installed copy from another database file.
    int LoadInstalled(const char* path);
    // The langtags of every installed and available package, each once,
    // sorted.
    int ListLanguageTags(CcStringCollection& tags);
    void SetReinstallNames(const CcStringCollection& names);
    // The running platform's descriptor text: 0, or FPM_ERR_INTERNAL.
    int GetPlatformText(CcString& text) const;
    bool MatchesPlatform(const char* pattern) const;

    FPMSelectorState& State() { return *m_state; }

private:
    // The target set of the present selection, built again only when the
    // selected or the obsolete set has changed since its last build: a
    // dependency round visits every installed package three times, and
    // mostly nothing between the visits changes what they visit. A set
    // built again is a new one, so that it iterates as a fresh build does.
    struct TargetCache {
        std::unique_ptr<FPMPackageSet> set;
        uint64_t selected = 0;
        uint64_t obsolete = 0;
    };
    int CurrentTarget(TargetCache& cache);
    int MarkObsoletes(TargetCache& cache);
    int MarkObsoletePredecessors(TargetCache& cache);
    int MarkObsoleteLanguagePacks(TargetCache& cache);
    // Visits each package of the cache's current target set, which the
    // visit is given too; only those whose group element is not empty,
    // since the visit of any other does nothing.
    int VisitTargetSet(TargetCache& cache, const char* group,
                       const std::function<int(const FPMPackage&, const FPMPackageSet&)>& visit);

    // Select that also tells whether the selected set changed.
    int SelectChanging(const char* name, const char* version, int forced, bool* changed);
    // Builds the target set and visits each of its packages; the build's
    // failure, else the last failure a visit returned.
    int VisitTargetSet(FPMPackageSet& target, const std::function<int(const FPMPackage&)>& visit);

    FPMSelectorState* m_state;  // owned
};
