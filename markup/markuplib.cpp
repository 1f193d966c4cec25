/*
 * Keeps a count of the library's users under a mutex and reports fixed version numbers.
 */
#include "markuplib.h"

#include "ccmutex.h"

namespace {

int g_useCount = 0;

}  // namespace

void MarkupAcquire()
{
    CcScopedLock<CcMutex> lock(CcMarkupCounterMutex());
    ++g_useCount;
}

void MarkupRelease()
{
    CcScopedLock<CcMutex> lock(CcMarkupCounterMutex());
    // A surplus release must not take the count to -1, which would swallow the next acquire.
    if (g_useCount != 0)
        --g_useCount;
}

int MarkupGetVersion(MarkupVersion* record)
{
    if (record == nullptr || record->size != static_cast<int32_t>(sizeof(MarkupVersion)))
        return -1;
    record->major = 2;
    record->minor = 0;
    record->build = 1696;
    record->revision = 2;
    return 0;
}
