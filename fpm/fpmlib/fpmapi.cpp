#include "fpmapi.h"

#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmanager.h"
#include "fpmconfig.h"
#include "fpmheadercache.h"
#include "fpmlock.h"
#include "fpmrecover.h"
#include "fpmregistry.h"
#include "fpmunusedfiles.h"
#include "platmachine.h"

namespace {

// The formatter must never see a null text.
const char* OrNull(const char* text)
{
    return text != nullptr ? text : "(null)";
}

// The middle of every locking call: take the lock (a failure is the call's
// result at once, with no end line), recover a dead process's transaction,
// remove what killed writers of the value file left, run the operation,
// release the lock (its failure is only logged). True
// when the operation ran. The machine cannot change under the lock: its root
// is checked once and sized drives walked once for the whole call; package
// headers are parsed once in it.
template <typename Operation>
bool RunLocked(Operation operation, int& result)
{
    plat::MachineOperation machineOperation;
    FPMHeaderCacheScope headers;
    result = FPMLock();
    if (result != FPM_ERR_OK)
        return false;
    // Before anything reads the database: a transaction that a killed
    // process left is finished or undone first.
    FPMRecoverTransaction();
    FPMRemoveRegistryLeftovers();
    result = operation();
    FPMUnlock();
    return true;
}

// A call on one name: start line, null check when the name is required,
// the locked operation, end line.
template <typename Operation>
int NamedCall(const char* function, const char* name, bool nameRequired, Operation operation)
{
    FPM_LOG("FPM::%s(%s)...\n", function, OrNull(name));
    if (nameRequired && name == nullptr)
        return FPM_ERR_ARGUMENT;
    int rc;
    if (!RunLocked(operation, rc))
        return rc;
    FPM_LOG("FPM::%s(%s) Done %d\n", function, OrNull(name), rc);
    return rc;
}

// A call on a list: one start line per item, numbered from 1; an empty list
// gives 0 without lock or end line.
template <typename Operation>
int ListCall(const char* function, const CcDynStringList* items, Operation operation)
{
    const int32_t count = items->Count();
    for (int32_t i = 0; i < count; ++i)
        FPM_LOG("FPM::%s(%s) (%d)...\n", function, OrNull(items->GetAt(i)), i + 1);
    if (count == 0)
        return FPM_ERR_OK;
    int rc;
    if (!RunLocked(operation, rc))
        return rc;
    FPM_LOG("FPM::%s(%s) Done %d\n", function, "list", rc);
    return rc;
}

constexpr bool kNameRequired = true;
constexpr bool kNullMeansAll = false;  // or: the operation checks the name

// The manager's operations: refuse a null result pointer (or list) first,
// then the whole shape of the call around a manager built for it.
template <typename Operation>
int ManagerCall(const char* function, const char* name, bool nameRequired, const void* out,
                Operation operation)
{
    if (out == nullptr)
        return FPM_ERR_ARGUMENT;
    return NamedCall(function, name, nameRequired, [&] {
        FPManager manager;
        return operation(manager);
    });
}

template <typename Operation>
int ManagerListCall(const char* function, const CcDynStringList* items, const void* out,
                    Operation operation)
{
    if (items == nullptr || out == nullptr)
        return FPM_ERR_ARGUMENT;
    return ListCall(function, items, [&] {
        FPManager manager;
        return operation(manager);
    });
}

} // namespace

namespace FPM {

int Install(const char* file, const CcDynStringList* reinstallCheck, FPMResultList* results)
{
    return ManagerCall("Install", file, kNameRequired, results, [&](FPManager& manager) {
        return manager.InstallFile(file, reinstallCheck, results);
    });
}

int Install(const CcDynStringList* files, const CcDynStringList* reinstallCheck, FPMResultList* results,
            CcProgress* progress)
{
    return ManagerListCall("Install", files, results, [&](FPManager& manager) {
        return manager.Install(files, reinstallCheck, results, progress);
    });
}

int Remove(const char* name, FPMResultList* results)
{
    return ManagerCall("Remove", name, kNameRequired, results,
                       [&](FPManager& manager) { return manager.RemoveName(name, results); });
}

int Remove(const CcDynStringList* names, FPMResultList* results, CcProgress* progress)
{
    return ManagerListCall("Remove", names, results, [&](FPManager& manager) {
        return manager.RemoveList(names, results, progress);
    });
}

int Unpatch(const char* name, FPMResultList* results)
{
    return ManagerCall("Unpatch", name, kNameRequired, results,
                       [&](FPManager& manager) { return manager.UnpatchName(name, results); });
}

int Unpatch(const CcDynStringList* names, FPMResultList* results, CcProgress* progress)
{
    if (names == nullptr || results == nullptr)
        return FPM_ERR_ARGUMENT;
    // This form logs nothing of its own.
    int rc;
    RunLocked([&] {
        FPManager manager;
        return manager.Unpatch(names, results, progress);
    }, rc);
    return rc;
}

int SmartRemove(const char* name, FPMResultList* results, CcProgress* progress)
{
    return ManagerCall("SmartRemove", name, kNameRequired, results, [&](FPManager& manager) {
        return manager.SmartRemove(name, results, progress, 0);
    });
}

int ForcedSmartRemove(const char* name, FPMResultList* results, CcProgress* progress)
{
    return ManagerCall("ForcedSmartRemove", name, kNameRequired, results, [&](FPManager& manager) {
        return manager.SmartRemove(name, results, progress, 1);
    });
}

int Query(const char* name, FPMResultList* results, const CcDynStringList* languages)
{
    return ManagerCall("Query", name, kNullMeansAll, results,
                       [&](FPManager& manager) { return manager.Query(name, results, languages); });
}

int QueryFile(const char* file, FPMResultList* results)
{
    if (results == nullptr)
        return FPM_ERR_ARGUMENT;
    FPM_LOG("FPM::QueryFile(%s)...\n", OrNull(file));
    const int rc = FPManager::QueryFile(file, results);
    FPM_LOG("FPM::QueryFile(%s) Done %d\n", OrNull(file), rc);
    return rc;
}

int QueryLanguages(const char* name, CcString* langtags)
{
    return ManagerCall("QueryLanguages", name, kNullMeansAll, langtags,
                       [&](FPManager& manager) { return manager.QueryLanguages(name, langtags); });
}

int QuerySelectables(FPMResultList* results)
{
    if (results == nullptr)
        return FPM_ERR_ARGUMENT;
    FPM_LOG("FPM::QuerySelectables()...\n");
    int rc;
    if (!RunLocked([&] {
            FPManager manager;
            return manager.QuerySelectables(results);
        }, rc))
        return rc;
    FPM_LOG("FPM::QuerySelectables() Done %d\n", rc);
    return rc;
}

int Verify(const char* name, FPMResultList* results, CcProgress* progress)
{
    return ManagerCall("Verify", name, kNullMeansAll, results, [&](FPManager& manager) {
        return manager.Verify(name, results, progress, 1);
    });
}

int FileID(const char* path, FPMResultList* results, CcProgress* progress)
{
    return ManagerCall("FileID", path, kNullMeansAll, results,
                       [&](FPManager& manager) { return manager.FileID(path, results, progress); });
}

int GetRegistryValue(const char* name, CcString* value)
{
    if (value == nullptr)
        return FPM_ERR_ARGUMENT;
    FPM_LOG("FPM::GetRegistryValue(%s)...\n", OrNull(name));
    if (name == nullptr)
        return FPM_ERR_ARGUMENT;
    int rc;
    if (!RunLocked([&] { return FPMRegistry().Get(name, value); }, rc))
        return rc;
    FPM_LOG("FPM::GetRegistryValue(%s) Done(%s) %d\n", name, value->GetBuffer(), rc);
    return rc;
}

int SetRegistryValue(const char* name, CcString* value)
{
    if (value == nullptr)
        return FPM_ERR_ARGUMENT;
    FPM_LOG("FPM::SetRegistryValue(%s,%s)...\n", OrNull(name), value->GetBuffer());
    if (name == nullptr)
        return FPM_ERR_ARGUMENT;
    int rc;
    if (!RunLocked([&] { return FPMRegistry().Set(name, value); }, rc))
        return rc;
    FPM_LOG("FPM::SetRegistryValue(%s,%s) Done %d\n", name, value->GetBuffer(), rc);
    return rc;
}

int RemoveRegistryValue(const char* name)
{
    return NamedCall("RemoveRegistryValue", name, kNameRequired, [&] { return FPMRegistry().Remove(name); });
}

int GetRegistryNames(CcDynStringList* names)
{
    if (names == nullptr)
        return FPM_ERR_ARGUMENT;
    return NamedCall("GetRegistryNames", nullptr, kNullMeansAll, [&] { return FPMRegistry().Names(names); });
}

int RemoveUnusedFiles(bool database, bool values)
{
    return NamedCall("RemoveUnusedFiles", nullptr, kNullMeansAll,
                     [&] { return FPMRemoveUnusedFiles(database, values); });
}

} // namespace FPM
