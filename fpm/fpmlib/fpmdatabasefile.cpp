// Adding the packages of a package or bundle file.
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmdatabase.h"

int FPMDatabase::AddFromFile(const char* path)
{
    Changed();
    // Bundles expand through the bundle manager, which is not built yet.
    FPM_LOG("AddFromFile(%s): bundle expansion is not available\n", path != nullptr ? path : "");
    return FPM_ERR_UNSUPPORTED;
}
