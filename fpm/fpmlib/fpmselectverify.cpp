#include "fpmselectverify.h"

#include "fpmconfig.h"

bool VerifiesInstalled(FPManager& /*manager*/, const char* name, FPMResultList& /*results*/)
{
    // The manager's Verify is not built yet: every offered package counts
    // as unverified, so it is installed again.
    FPM_LOG("Verify of installed %s not available\n", name);
    return false;
}
