// The calls of the interface that take no lock and write no log.
#include "cclib.h"
#include "fpmapi.h"
#include "fpmversioncompare.h"

namespace FPM {

int CompareVersions(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return 2;
    return ::CompareVersions(a, b, false, false);
}

// The interface's figures are the foundation library's own.
void GetVersion(int32_t record[5])
{
    CcLibInfo(record);
}

} // namespace FPM
