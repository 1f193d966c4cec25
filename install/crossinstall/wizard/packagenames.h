// Package names as the wizards gather them: from ";"-separated lists, from
// the rows of a call that met a dependency conflict, and by asking the
// package manager whether a package is installed.
#pragma once

#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmresult.h"

class Installation;

// Appends the ";"-separated names of text that list does not hold yet;
// empty pieces name nothing.
void AppendNewNames(CcDynStringList& list, const char* text);
// Appends the packages named in the file fields of the FPM_ERR_DEPENDENCY
// rows, logging each as one that must be removed.
void CollectConflictNames(Installation& engine, const FPMResultList& results, CcDynStringList& names);
// True when the package is installed; its first row's description goes to
// description when one is given.
bool IsPackageInstalled(const char* name, CcString* description = nullptr);
