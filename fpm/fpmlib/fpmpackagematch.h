// The dependency check and the language-pack match shared by the database
// and the package set, which differ only in how they find a package by name.
#pragma once

class FPMPackage;
class FPMResultList;
class MarkupNode;

// Finds the header of the name in source: 0 with *entry set,
// FPM_ERR_NOTFOUND, or the collection's own error (an index rebuild).
typedef int (*FPMNameLookup)(void* source, const char* name, MarkupNode** entry);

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
