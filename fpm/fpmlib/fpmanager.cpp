// FPManager: construction, the stage weights, and the one-item forms of its
// operations.
#include "fpmanager.h"

#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmprogress.h"
#include "fpmregistry.h"
#include "fpmstoreddatabase.h"

// The weights are relative shares and need not add up to 100: these come to 137, those of
// FPM_REMOVE_STAGES to 70. Each array's length is repeated in its extern declaration and, for
// removal, in the count RemoveList passes.
const int32_t FPM_INSTALL_STAGES[8] = {2, 50, 5, 10, 10, 50, 5, 5};
const int32_t FPM_REMOVE_STAGES[4] = {10, 5, 50, 5};
const int32_t FPM_UNPATCH_STAGES[1] = {100};
const int32_t FPM_SMARTREMOVE_STAGES[8] = {2, 20, 20, 2, 10, 5, 50, 5};
const int32_t FPM_SCAN_STAGES[1] = {10};

FPManager::FPManager()
    : m_database(new FPMStoredDatabase()), m_registry(new FPMRegistry())
{
}

FPManager::~FPManager()
{
    m_registry.reset();
    m_database.reset();
}

int FPManager::Status() const
{
    return m_database->Get();
}

namespace {

// A one-item list, or FPM_ERR_ARGUMENT for a null item.
int OneItem(const char* item, CcDynStringList& list)
{
    if (item == nullptr)
        return FPM_ERR_ARGUMENT;
    return list.Append(item) == 0 ? FPM_ERR_OK : FPM_ERR_MEMORY;
}

} // namespace

int FPManager::RemoveName(const char* name, FPMResultList* results)
{
    CcDynStringList names;
    const int rc = OneItem(name, names);
    // The list lives on this stack frame, and an item that could not be listed returns before
    // RemoveList touches the progress or the database.
    return rc != FPM_ERR_OK ? rc : RemoveList(&names, results, nullptr);
}

int FPManager::RemoveList(const CcDynStringList* names, FPMResultList* results, CcProgress* progress)
{
    FPMSetStages(progress, FPM_REMOVE_STAGES, 4);
    const int rc = Remove(names, results, progress);
    // Runs whether Remove succeeded or not, so rc is kept aside for the return.
    FPMProgressDone(progress);
    return rc;
}

int FPManager::UnpatchName(const char* name, FPMResultList* results)
{
    CcDynStringList names;
    const int rc = OneItem(name, names);
    // Goes straight to Unpatch: no stages are set on this path.
    return rc != FPM_ERR_OK ? rc : Unpatch(&names, results, nullptr);
}
