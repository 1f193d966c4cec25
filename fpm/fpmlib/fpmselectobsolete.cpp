/*
 * Finds packages that the target set makes obsolete, in two passes: the predecessors that a
 * package names, then language packs that do not match their base package. Each pass hands
 * VisitTargetSet a callback that reads one header list and calls MarkObsolete. A failure in the
 * first pass keeps the second from running. The overloads without a cache make one for a single
 * call, while MarkObsoletes shares one between both passes.
 */
#include <cstring>

#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmheadernames.h"
#include "fpmpackage.h"
#include "fpmrecords.h"
#include "fpmselect.h"
#include "fpmversioncompare.h"

namespace {

// Gives log lines and strcmp a string in place of a null pointer.
const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

int FPMSelector::MarkObsoletes()
{
    TargetCache cache;
    return MarkObsoletes(cache);
}

int FPMSelector::MarkObsoletes(TargetCache& cache)
{
    const int rc = MarkObsoletePredecessors(cache);
    return rc != FPM_ERR_OK ? rc : MarkObsoleteLanguagePacks(cache);
}

int FPMSelector::MarkObsoletePredecessors()
{
    TargetCache cache;
    return MarkObsoletePredecessors(cache);
}

int FPMSelector::MarkObsoletePredecessors(TargetCache& cache)
{
    return VisitTargetSet(cache, fpmhdr::kPredecessors, [this](const FPMPackage& package, const FPMPackageSet&) -> int {
        CcDynStringList predecessors;
        int result = package.GetPredecessors(predecessors);
        if (result != FPM_ERR_OK)
            return result;
        const char* name = Text(package.GetName());
        for (int32_t i = 0; i < predecessors.Count(); ++i) {
            const char* predecessor = predecessors.GetAt(i);
            // A package that lists itself would deselect itself and plan its
            // own installed copy for removal.
            if (std::strcmp(predecessor, name) == 0)
                continue;
            FPM_LOG("Package %s obsolete (predecessor of %s %s)\n", predecessor, name, Text(package.GetVersion()));
            // A failure is kept for the return, and the remaining predecessors are still marked.
            const int rc = MarkObsolete(predecessor);
            if (rc != FPM_ERR_OK)
                result = rc;
        }
        return result;
    });
}

int FPMSelector::MarkObsoleteLanguagePacks()
{
    TargetCache cache;
    return MarkObsoleteLanguagePacks(cache);
}

int FPMSelector::MarkObsoleteLanguagePacks(TargetCache& cache)
{
    // A pack stays only if each base it lists is in the target at the listed version. A pack
    // listing app 1.2 stays beside app 1.2, but is obsolete beside app 1.3 or when app is absent;
    // one such mismatch among several languages is enough.
    return VisitTargetSet(cache, fpmhdr::kLanguages,
                          [this](const FPMPackage& package, const FPMPackageSet& target) -> int {
        FPMLanguageList languages;
        int result = package.GetLanguages(languages);
        bool obsolete = false;
        FPMPackage base;
        for (int32_t i = 0; i < languages.Count(); ++i) {
            const FPMLanguage* language = languages.GetAt(i);
            const int rc = target.Find(language->name.GetBuffer(), base);
            if (rc == FPM_ERR_OK &&
                CompareVersions(language->version.GetBuffer(), base.GetVersion(), false, false) == 0)
                continue;
            // Not found is an answer, the same as a wrong version. Other codes leave the question
            // open: they are returned as an error and do not make the pack obsolete.
            if (rc == FPM_ERR_OK || rc == FPM_ERR_NOTFOUND) {
                FPM_LOG("Language pack %s obsolete (%s for %s %s)\n", Text(package.GetName()),
                        language->langtag.GetBuffer(), language->name.GetBuffer(), language->version.GetBuffer());
                obsolete = true;
            } else {
                FPM_LOG("Error %d encountered checking for package %s\n", rc, language->name.GetBuffer());
                result = rc;
            }
        }
        // Marked after the loop, so a pack with several mismatches is marked once.
        if (obsolete) {
            const int rc = MarkObsolete(package.GetName());
            if (rc != FPM_ERR_OK)
                result = rc;
        }
        return result;
    });
}
