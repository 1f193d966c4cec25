/*
 * Checks a package's dependencies and searches headers for a language pack, leaving it to the
 * caller's look-up function or iterator to supply the packages. The dependency check reads the
 * list once, puts each entry to Satisfies for the first source and, if unmet, for the second, and
 * turns what is still unmet into result rows. The language match handles one header per call and
 * carries its running choice in the caller's best pointer, which must be null before the first
 * call.
 */
#include "fpmpackagematch.h"

#include <cstring>

#include "fpmcodes.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmrecords.h"
#include "fpmresult.h"
#include "fpmversioncompare.h"

namespace {

// 1 satisfied, 0 not, or a look-up error as a negative number.
int Satisfies(FPMNameLookup lookup, void* source, const FPMDependency& dependency)
{
    FPMPackage found(static_cast<MarkupNode*>(nullptr));
    const int rc = lookup(source, dependency.name.GetBuffer(), found);
    if (rc == FPM_ERR_NOTFOUND)
        return 0;
    if (rc != 0)
        return -rc;
    // The dependency's version goes first because that is the side where a pattern such as "4+"
    // stands, as in FPMPlatform::Matches.
    return CompareVersions(dependency.version.GetBuffer(), found.GetVersion(), false, false) == 0 ? 1 : 0;
}

} // namespace

int FPMCheckDependencies(const FPMPackage& package, FPMResultList& results, FPMNameLookup lookup,
                         void* source, void* second)
{
    FPMDependencyList dependencies;
    // Looked up only for a row: every installed package is checked on each
    // install, and almost none gives one.
    auto description = [&package] { return package.GetDescription(nullptr); };
    int rc = package.GetDependencies(dependencies);
    if (rc == FPM_ERR_CORRUPT) {
        FPMResult row = FPM_RESULT(FPM_ERR_CORRUPT, package.GetName(), package.GetVersion(), "",
                                   description(), 0);
        results.Append(&row);
        return FPM_ERR_CORRUPT;
    }
    if (rc != 0)
        return rc;
    for (int32_t i = 0; i < dependencies.Count(); ++i) {
        const FPMDependency& dependency = *dependencies.GetAt(i);
        int met = Satisfies(lookup, source, dependency);
        // Only a plain 0 leads to the second source. A wrong version in the first can still be met
        // there, but an error from the first is not hidden by it.
        if (met == 0 && second != nullptr)
            met = Satisfies(lookup, second, dependency);
        if (met < 0)
            return -met;
        if (met == 1)
            continue;
        FPMResult row = FPM_RESULT(FPM_ERR_DEPENDENCY, dependency.name.GetBuffer(),
                                   dependency.version.GetBuffer(), package.GetName(), description(), 0);
        if (results.Append(&row) != 0)
            return FPM_ERR_MEMORY;
        // rc is 0 when the loop starts, so it ends as the dependency error only if a row was
        // added. The loop goes on, so that one call reports every unmet entry.
        rc = FPM_ERR_DEPENDENCY;
    }
    return rc;
}

int FPMMatchLanguagePack(MarkupNode* entry, const char* name, const char* version,
                         const char* langtag, MarkupNode** best)
{
    FPMLanguageList languages;
    const int rc = FPMPackage(entry).GetLanguages(languages);
    if (rc != 0)
        return rc;
    for (int32_t i = 0; i < languages.Count(); ++i) {
        const FPMLanguage& language = *languages.GetAt(i);
        if (strcmp(language.langtag.GetBuffer(), langtag) != 0 || strcmp(language.name.GetBuffer(), name) != 0
            || CompareVersions(language.version.GetBuffer(), version, false, false) != 0)
            continue;
        // Strictly greater, so the earlier of two equal versions stays: matching packs at 1.0, 2.0
        // and 2.0 leave the second one as best.
        if (*best == nullptr
            || CompareVersions(fpmtree::ChildText(entry, fpmhdr::kVersion),
                               fpmtree::ChildText(*best, fpmhdr::kVersion), false, false) > 0)
            *best = entry;
        break;
    }
    return 0;
}
