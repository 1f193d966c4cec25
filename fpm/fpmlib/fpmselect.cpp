/*
 * Keeps the choice for an install as two sets, selected and obsolete, over the installed and the
 * offered packages. A reset loads the installed side and empties the rest, so offers are added
 * after it and before selecting. SelectChanging puts offered packages into the selected set, and
 * MarkObsolete takes a name out of it and bars it. BuildTargetSet merges both sets with the
 * installed packages into what would be present afterwards, and MakePlan turns them into rows.
 */
#include "fpmselect.h"

#include <new>

#include "ccstring.h"
#include "fpmcodes.h"
#include "fpmgroupscan.h"
#include "fpmpackage.h"
#include "fpmplatform.h"
#include "fpmresult.h"
#include "fpmstoreddatabase.h"
#include "fpmversioncompare.h"

// A load failure does not surface here; it stays in loadStatus, on which CheckInstall refuses to
// select.
FPMSelector::FPMSelector() : m_state(new FPMSelectorState)
{
    Reset();
}

FPMSelector::FPMSelector(FPMDatabase& installed) : m_state(new FPMSelectorState)
{
    Reset(installed);
}

FPMSelector::~FPMSelector()
{
    delete m_state;
}

namespace {

void ClearChoices(FPMSelectorState& s)
{
    s.selected.Clear();
    s.obsolete.Clear();
    s.available.Clear();
}

} // namespace

int FPMSelector::Reset()
{
    FPMSelectorState& s = *m_state;
    s.borrowed = nullptr;
    s.own.Clear();
    ClearChoices(s);
    // The temporary database only reads: it is never changed, so it never
    // writes "kvqfpm.db" back.
    FPMStoredDatabase stored;
    int rc = stored.Get();
    if (rc == FPM_ERR_OK)
        rc = s.own.AddAll(stored);
    // A copy that broke off halfway must not pass for the complete list of installed packages.
    if (rc != FPM_ERR_OK)
        s.own.Clear();
    s.loadStatus = rc;
    return rc;
}

int FPMSelector::Reset(FPMDatabase& installed)
{
    FPMSelectorState& s = *m_state;
    ClearChoices(s);
    s.own.Clear();
    s.borrowed = &installed;
    s.loadStatus = installed.Get();
    return s.loadStatus;
}

int FPMSelector::Select(const char* name, const char* version, int forced)
{
    return SelectChanging(name, version, forced, nullptr);
}

int FPMSelector::SelectChanging(const char* name, const char* version, int forced, bool* changed)
{
    if (changed != nullptr)
        *changed = false;
    if (name == nullptr)
        return FPM_ERR_ARGUMENT;
    FPMSelectorState& s = *m_state;
    FPMPackage other;
    if (s.obsolete.Find(name, other) == FPM_ERR_OK)
        return FPM_ERR_CONFLICT;
    FPMPackage offered;
    int rc = s.available.FindVersion(name, version, offered, 0);
    if (rc != FPM_ERR_OK)
        return rc;
    const char* offeredVersion = offered.GetVersion();
    const bool patch = offered.IsPatch();
    if (s.selected.Find(name, other) == FPM_ERR_OK) {
        const int order = CompareVersions(offeredVersion, other.GetVersion(), false, false);
        if (order < 0)
            return FPM_ERR_DOWNGRADE;
        // At an equal version only a patch on top of a full package goes on.
        if (order == 0 && !(patch && !other.IsPatch()))
            return FPM_ERR_OK;
        if (patch && CompareVersions(offeredVersion, other.GetVersion(), true, false) != 0)
            return FPM_ERR_OK;
        if (!patch) {
            rc = s.selected.Remove(name);
            if (rc != FPM_ERR_OK)
                return rc;
            // Set before the Add below, since the selected set has changed even if that Add fails.
            if (changed != nullptr)
                *changed = true;
        }
    } else if (s.Installed().FindPackage(name, other) == FPM_ERR_OK) {
        const int order = CompareVersions(offeredVersion, other.GetVersion(), false, false);
        if (order < 0)
            return FPM_ERR_DOWNGRADE;
        // Forced lets the same version in again, say 2.0 over 2.0, but not an older one, which has
        // returned above. A patch with the version of an installed full package passes without
        // force.
        if (order == 0 && forced == 0 && (!patch || other.IsPatch()))
            return FPM_ERR_ALREADYINSTALLED;
        if (patch && CompareVersions(offeredVersion, other.GetVersion(), true, false) != 0)
            return FPM_ERR_OK;
    }
    rc = s.selected.Add(offered);
    if (rc == FPM_ERR_OK && changed != nullptr)
        *changed = true;
    return rc;
}

int FPMSelector::MarkObsolete(const char* name)
{
    if (name == nullptr)
        return FPM_ERR_ARGUMENT;
    FPMSelectorState& s = *m_state;
    FPMPackage package;
    if (s.obsolete.Find(name, package) == FPM_ERR_OK)
        return FPM_ERR_OK;
    if (s.selected.Find(name, package) == FPM_ERR_OK) {
        const int rc = s.selected.Remove(name);
        if (rc != FPM_ERR_OK)
            return rc;
    }
    // The installed entry is preferred; an offered one is recorded only when nothing is installed,
    // and Select then refuses that name. A name found in neither leaves no mark and still gives
    // FPM_ERR_OK.
    if (s.Installed().FindPackage(name, package) == FPM_ERR_OK ||
        s.available.FindPackage(name, package) == FPM_ERR_OK)
        return s.obsolete.Add(package);
    return FPM_ERR_OK;
}

int FPMSelector::BuildTargetSet(FPMPackageSet& set)
{
    FPMSelectorState& s = *m_state;
    set.Clear();
    int rc = set.AddAll(s.selected);
    if (rc != FPM_ERR_OK)
        return rc;
    FPMDatabaseIterator it(s.Installed());
    FPMPackage package;
    FPMPackage present;
    while (it.Next(package) != 0) {
        const char* name = package.GetName();
        if (name != nullptr &&
            (s.obsolete.Find(name, present) == FPM_ERR_OK || set.Find(name, present) == FPM_ERR_OK))
            continue;
        rc = set.Add(package);
        if (rc != FPM_ERR_OK)
            return rc;
    }
    return FPM_ERR_OK;
}

namespace {

int VisitEach(const FPMPackageSet& target, const std::function<int(const FPMPackage&)>& visit)
{
    int result = FPM_ERR_OK;
    FPMPackageSetIterator it(target, FPM_SET_ALL);
    FPMPackage package;
    while (it.Next(package) != 0) {
        const int rc = visit(package);
        if (rc != FPM_ERR_OK)
            result = rc;
    }
    return result;
}

} // namespace

int FPMSelector::VisitTargetSet(FPMPackageSet& target, const std::function<int(const FPMPackage&)>& visit)
{
    const int rc = BuildTargetSet(target);
    return rc != FPM_ERR_OK ? rc : VisitEach(target, visit);
}

int FPMSelector::CurrentTarget(TargetCache& cache)
{
    FPMSelectorState& s = *m_state;
    if (cache.set != nullptr && cache.selected == s.selected.Changes() && cache.obsolete == s.obsolete.Changes())
        return FPM_ERR_OK;
    cache.set.reset(new (std::nothrow) FPMPackageSet);
    if (cache.set == nullptr)
        return FPM_ERR_MEMORY;
    const int rc = BuildTargetSet(*cache.set);
    if (rc != FPM_ERR_OK) {
        // A partly built set must not stay, or the test at the top could take it for a current
        // one.
        cache.set.reset();
        return rc;
    }
    cache.selected = s.selected.Changes();
    cache.obsolete = s.obsolete.Changes();
    return FPM_ERR_OK;
}

// The visit may change the selected and obsolete sets, which only makes the cache stale for the
// next call. It must not call CurrentTarget on the same cache, since a rebuild would delete the
// set being walked.
int FPMSelector::VisitTargetSet(TargetCache& cache, const char* group,
                                const std::function<int(const FPMPackage&, const FPMPackageSet&)>& visit)
{
    const int rc = CurrentTarget(cache);
    if (rc != FPM_ERR_OK)
        return rc;
    const FPMPackageSet& target = *cache.set;
    return FPMVisitWithGroup(target, group, [&](const FPMPackage& package) { return visit(package, target); });
}

namespace {

int AppendPlanRow(FPMResultList& plan, int action, const FPMPackage& package,
                  const CcStringCollection* languages)
{
    const FPMResult row = FPM_RESULT(action, package.GetName(), package.GetVersion(), package.GetFilename(),
                                     package.GetDescription(languages), package.GetFileSize());
    return plan.Append(&row) == CC_OK ? FPM_ERR_OK : FPM_ERR_MEMORY;
}

} // namespace

int FPMSelector::MakePlan(FPMResultList& plan, int selectableOnly, const CcStringCollection* languages)
{
    FPMSelectorState& s = *m_state;
    FPMPackage package;
    FPMPackage installed;
    int result = FPM_ERR_OK;
    FPMPackageSetIterator selected(s.selected, FPM_SET_ALL);
    while (selected.Next(package) != 0) {
        const char* name = package.GetName();
        int action = FPM_ERR_OK;
        if (s.Installed().FindPackage(name, installed) == FPM_ERR_OK)
            action = package.IsPatch() ? FPM_ERR_PATCH : FPM_ERR_UPGRADE;
        // Only a full package over an installed one can become a reinstall; a patch or a new
        // package keeps its action even when its name is listed.
        if (action == FPM_ERR_UPGRADE && s.reinstallNames.Find(name) >= 0)
            action = FPM_ERR_REINSTALL;
        if (selectableOnly != 0 && action == FPM_ERR_OK && !package.IsSelectable())
            continue;
        if (AppendPlanRow(plan, action, package, languages) != FPM_ERR_OK)
            result = FPM_ERR_MEMORY;
    }
    FPMPackageSetIterator obsolete(s.obsolete, FPM_SET_ALL);
    while (obsolete.Next(package) != 0) {
        const char* name = package.GetName();
        // MarkObsolete also records packages that are merely offered; those have nothing to remove
        // and get no row.
        if (s.Installed().FindPackage(name, installed) != FPM_ERR_OK)
            continue;
        const int action = s.reinstallNames.Find(name) >= 0 ? FPM_ERR_REINSTALL : FPM_ERR_OBSOLETE;
        if (AppendPlanRow(plan, action, package, languages) != FPM_ERR_OK)
            result = FPM_ERR_MEMORY;
    }
    return result;
}

void FPMSelector::SetReinstallNames(const CcStringCollection& names)
{
    m_state->reinstallNames = names;
}

int FPMSelector::GetPlatformText(CcString& text) const
{
    const char* platform = FPMCurrentPlatform().GetText();
    if (platform == nullptr)
        return FPM_ERR_INTERNAL;
    return text.Assign(platform) == 0 ? FPM_ERR_OK : FPM_ERR_MEMORY;
}

bool FPMSelector::MatchesPlatform(const char* pattern) const
{
    return FPMCurrentPlatform().Matches(pattern);
}
