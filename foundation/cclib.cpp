/*
 * Starts and stops the library's global parts behind one use count, changed under the init mutex.
 * The first start creates the parts in order and gives up at the first that fails; later starts
 * only count.
 */
#include "cclib.h"

#include "cclocale.h"
#include "ccmessagecatalog.h"
#include "ccmutex.h"
#include "ccnotificationregistry.h"
#include "ccprofile.h"
#include "cctracesettings.h"

namespace {

typedef CcScopedLock<CcMutex> Guard;

// Guarded by CcLibInitMutex().
int32_t g_users = 0;

} // namespace

int CcLibInit()
{
    Guard guard(CcLibInitMutex());
    if (g_users++ > 0)
        return 1;
    if (!CcIniCacheCreate())
        return 0;
    TraceInit();
    if (!CcLocaleInit() || !CcMessageCatalogCreate())
        return 0;
    return NotificationRegistryCreate() ? 1 : 0;
}

int CcLibTerm()
{
    Guard guard(CcLibInitMutex());
    // Testing for a positive count first keeps a surplus stop from taking it below 0. With two
    // users it goes 2, 1, 0, and only the last step tears down.
    if (g_users > 0 && --g_users == 0) {
        TraceReset();
        CcIniCacheDestroy();
        CcMessageCatalogDestroy();
        CcLocaleTerm();
        NotificationRegistryDestroy();
    }
    return 1;
}

void CcLibInfo(int32_t record[5])
{
    if (record == nullptr)
        return;
    record[1] = 3;
    record[2] = 0;
    record[3] = 1696;
    record[4] = 2;
}
