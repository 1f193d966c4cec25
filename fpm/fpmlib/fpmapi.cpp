#include "fpmapi.h"

#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmconfig.h"
#include "fpmlock.h"
#include "fpmregistry.h"

namespace {

// The formatter must never see a null text.
const char* OrNull(const char* text)
{
    return text != nullptr ? text : "(null)";
}

// The operations behind the manager are not part of this build: they fail
// visibly instead of pretending to succeed.
int NotAvailable(const char* function)
{
    FPM_LOG("FPM::%s: operation not available in this build\n", function);
    return FPM_ERR_UNSUPPORTED;
}

// The middle of every locking call: take the lock (a failure is the call's
// result at once, with no end line), run the operation, release the lock
// (its failure is only logged). True when the operation ran.
template <typename Operation>
bool RunLocked(Operation operation, int& result)
{
    result = FPMLock();
    if (result != FPM_ERR_OK)
        return false;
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

// The operations that come with the manager: the whole shape of the call,
// refusing a null result pointer (or list) first, and FPM_ERR_UNSUPPORTED.
int Unavailable(const char* function, const char* name, bool nameRequired, const void* out)
{
    if (out == nullptr)
        return FPM_ERR_ARGUMENT;
    return NamedCall(function, name, nameRequired, [function] { return NotAvailable(function); });
}

int UnavailableList(const char* function, const CcDynStringList* items, const void* out)
{
    if (items == nullptr || out == nullptr)
        return FPM_ERR_ARGUMENT;
    return ListCall(function, items, [function] { return NotAvailable(function); });
}

constexpr bool kNameRequired = true;
constexpr bool kNullMeansAll = false;  // or: the operation checks the name

} // namespace

namespace FPM {

int Install(const char* file, const CcDynStringList*, FPMResultList* results)
{
    return Unavailable("Install", file, kNameRequired, results);
}

int Install(const CcDynStringList* files, const CcDynStringList*, FPMResultList* results,
            CcProgress*)
{
    return UnavailableList("Install", files, results);
}

int Remove(const char* name, FPMResultList* results)
{
    return Unavailable("Remove", name, kNameRequired, results);
}

int Remove(const CcDynStringList* names, FPMResultList* results, CcProgress*)
{
    return UnavailableList("Remove", names, results);
}

int Unpatch(const char* name, FPMResultList* results)
{
    return Unavailable("Unpatch", name, kNameRequired, results);
}

int Unpatch(const CcDynStringList* names, FPMResultList* results, CcProgress*)
{
    if (names == nullptr || results == nullptr)
        return FPM_ERR_ARGUMENT;
    // This form logs nothing of its own, so no explanation either.
    int rc;
    RunLocked([] { return FPM_ERR_UNSUPPORTED; }, rc);
    return rc;
}

int SmartRemove(const char* name, FPMResultList* results, CcProgress*)
{
    return Unavailable("SmartRemove", name, kNameRequired, results);
}

int ForcedSmartRemove(const char* name, FPMResultList* results, CcProgress*)
{
    return Unavailable("ForcedSmartRemove", name, kNameRequired, results);
}

int Query(const char* name, FPMResultList* results, const CcDynStringList*)
{
    return Unavailable("Query", name, kNullMeansAll, results);
}

int QueryFile(const char* file, FPMResultList* results)
{
    if (results == nullptr)
        return FPM_ERR_ARGUMENT;
    FPM_LOG("FPM::QueryFile(%s)...\n", OrNull(file));
    const int rc = NotAvailable("QueryFile");
    FPM_LOG("FPM::QueryFile(%s) Done %d\n", OrNull(file), rc);
    return rc;
}

int QueryLanguages(const char* name, CcString* langtags)
{
    return Unavailable("QueryLanguages", name, kNullMeansAll, langtags);
}

int QuerySelectables(FPMResultList* results)
{
    if (results == nullptr)
        return FPM_ERR_ARGUMENT;
    FPM_LOG("FPM::QuerySelectables()...\n");
    int rc;
    if (!RunLocked([] { return NotAvailable("QuerySelectables"); }, rc))
        return rc;
    FPM_LOG("FPM::QuerySelectables() Done %d\n", rc);
    return rc;
}

int Verify(const char* name, FPMResultList* results, CcProgress*)
{
    return Unavailable("Verify", name, kNullMeansAll, results);
}

int FileID(const char* path, FPMResultList* results, CcProgress*)
{
    return Unavailable("FileID", path, kNullMeansAll, results);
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

} // namespace FPM
