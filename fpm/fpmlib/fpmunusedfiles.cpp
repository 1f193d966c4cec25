// The database and the value file taken away again when they hold nothing:
// a caller that found neither before its run leaves neither behind.
#include "fpmunusedfiles.h"

#include <cerrno>

#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmregistry.h"
#include "fpmstoreddatabase.h"
#include "platfile.h"

namespace {

// 0 when the home file of that name is gone afterwards.
int RemoveHomeFile(const char* name)
{
    CcString path;
    const int rc = FPMHomePath(name, &path);
    if (rc != FPM_ERR_OK)
        return rc;
    if (plat::Remove(path.GetBuffer()) != 0 && errno != ENOENT) {
        FPM_LOG("%s cannot be removed: FPM_ERR_IO\n", path.GetBuffer());
        return FPM_ERR_IO;
    }
    return FPM_ERR_OK;
}

bool DatabaseEmpty()
{
    FPMStoredDatabase database;
    return database.IsOk() && database.Count() == 0;
}

bool ValuesEmpty()
{
    CcDynStringList names;
    return FPMRegistry().Names(&names) == FPM_ERR_OK && names.Count() == 0;
}

} // namespace

int FPMRemoveUnusedFiles(bool database, bool values)
{
    int rc = FPM_ERR_OK;
    if (database && DatabaseEmpty())
        rc = RemoveHomeFile(FPM_DATABASE_FILE);
    if (values && ValuesEmpty()) {
        const int removed = RemoveHomeFile(FPM_REGISTRY_FILE);
        if (rc == FPM_ERR_OK)
            rc = removed;
    }
    return rc;
}
