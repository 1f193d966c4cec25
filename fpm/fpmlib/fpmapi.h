// The package manager's interface: the only way into it. Each call logs its
// start, takes the cross-process lock "kvqfpm.lck", runs one operation,
// releases the lock, logs its result and returns an FPM_ERR_ code. Results
// are appended to the caller's list; a null progress object means no
// reporting. A null result list (or value string) is refused with
// FPM_ERR_ARGUMENT before anything is logged or locked.
#pragma once

#include <cstdint>
#include <cstdio>

#include "fpmcodes.h"
#include "fpmresult.h"
#include "fpmstatus.h"

class CcDynStringList;
class CcProgress;
class CcString;

namespace FPM {

// Install of one package or bundle file, without progress.
int Install(const char* file, const CcDynStringList* reinstallCheck, FPMResultList* results);
// An empty list gives 0 without lock or end line; a null list is refused.
int Install(const CcDynStringList* files, const CcDynStringList* reinstallCheck,
            FPMResultList* results, CcProgress* progress);
int Remove(const char* name, FPMResultList* results);
int Remove(const CcDynStringList* names, FPMResultList* results, CcProgress* progress);
int Unpatch(const char* name, FPMResultList* results);
// Writes no log lines of its own.
int Unpatch(const CcDynStringList* names, FPMResultList* results, CcProgress* progress);
int SmartRemove(const char* name, FPMResultList* results, CcProgress* progress);
int ForcedSmartRemove(const char* name, FPMResultList* results, CcProgress* progress);
// A null name queries every installed package.
int Query(const char* name, FPMResultList* results, const CcDynStringList* languages);
// Reads only the given file: no lock.
int QueryFile(const char* file, FPMResultList* results);
int QueryLanguages(const char* name, CcString* langtags);
int QuerySelectables(FPMResultList* results);
// A null name verifies every installed package.
int Verify(const char* name, FPMResultList* results, CcProgress* progress);
int FileID(const char* path, FPMResultList* results, CcProgress* progress);

// One value of the value registry: FPM_ERR_NOTFOUND for an absent name (the
// string then holds the registry's default marker).
int GetRegistryValue(const char* name, CcString* value);
int SetRegistryValue(const char* name, CcString* value);
// The name is absent afterwards: 0 also when it was absent before.
int RemoveRegistryValue(const char* name);
// Every name of the value registry that holds a value, in its file's order.
int GetRegistryNames(CcDynStringList* names);
// Removes the database when asked and it holds no package, and the value
// file when asked and it holds no value: for a caller that found neither
// before its run and leaves neither behind.
int RemoveUnusedFiles(bool database, bool values);

// -1, 0 or 1 as version texts compare (no flags); 2 when either is null.
// No lock, no log.
int CompareVersions(const char* a, const char* b);

// Fills words 2 to 5 of a five-word version record; the first stays as the
// caller set it. No lock, no log.
void GetVersion(int32_t record[5]);

} // namespace FPM

// 0 when the path is a directory afterwards (made when missing, parents not
// included), else FPM_ERR_PERMISSIONS.
int EnsureDirectory(const char* path);

// A collection status as a code: 0 and 1 pass through, anything else is
// FPM_ERR_INTERNAL (logged).
int FPMStatusFromCollection(int32_t status);

// One line per row: a prefix for the row's code, then name, version, file,
// description and extra.
void FPMPrintResults(FILE* stream, const FPMResultList* results);
