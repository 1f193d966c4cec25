// The dependency check and the language-pack match shared by the database
// and the package set, which differ only in how they find a package by name.
#pragma once

#include "fpmcodes.h"
#include "fpmpackage.h"

class FPMResultList;
class MarkupNode;

// Finds the package of the name in source: 0 with out viewing it,
// FPM_ERR_NOTFOUND, or the collection's own error (an index rebuild).
typedef int (*FPMNameLookup)(void* source, const char* name, FPMPackage& out);

// Appends a FPM_ERR_DEPENDENCY row for each dependency of the package that
// neither source nor second (when not null) satisfies: the package of the
// name at a version comparing equal. FPM_ERR_DEPENDENCY when a row was added;
// FPM_ERR_CORRUPT with one row when the list is incomplete; a look-up's own
// error at once; else 0.
int FPMCheckDependencies(const FPMPackage& package, FPMResultList& results, FPMNameLookup lookup,
                         void* source, void* second);

// Language-pack search step for one header: when it lists a language with
// this langtag for the package name at a version comparing equal to version,
// it becomes *best unless *best is already there with a version that this
// one's does not exceed. 0, or the language list's error.
int FPMMatchLanguagePack(MarkupNode* entry, const char* name, const char* version,
                         const char* langtag, MarkupNode** best);

// The language pack over every package an iterator of a database or a set
// gives: the first that qualifies, replaced by a later one only when that
// one's version is greater. 0 with out viewing it; FPM_ERR_NOTFOUND; a
// language list's error at once.
template <typename Iterator>
int FPMFindLanguagePack(Iterator& it, const char* name, const char* version, const char* langtag,
                        FPMPackage& out)
{
    if (name == nullptr || langtag == nullptr)
        return FPM_ERR_NOTFOUND;
    MarkupNode* best = nullptr;
    FPMPackage package(static_cast<MarkupNode*>(nullptr));
    while (it.Next(package)) {
        const int rc = FPMMatchLanguagePack(package.GetNode(), name, version, langtag, &best);
        if (rc != 0)
            return rc;
    }
    if (best == nullptr)
        return FPM_ERR_NOTFOUND;
    out.SetNode(best);
    return 0;
}

// Runs each (package view) -> code over every package an iterator of a
// database or a set gives: the last non-zero code, else 0.
template <typename Iterator, typename Each>
int FPMForEachPackage(Iterator& it, Each each)
{
    int rc = 0;
    FPMPackage package(static_cast<MarkupNode*>(nullptr));
    while (it.Next(package)) {
        const int one = each(package);
        if (one != 0)
            rc = one;
    }
    return rc;
}
