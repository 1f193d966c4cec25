// The calls of the interface that take no lock and write no log.
#include "fpmapi.h"
#include "fpmversioncompare.h"

namespace FPM {

int CompareVersions(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return 2;
    return ::CompareVersions(a, b, false, false);
}

void GetVersion(uint32_t* record)
{
    if (record == nullptr)
        return;
    record[1] = 3;
    record[2] = 0;
    record[3] = 1696;
    record[4] = 2;
}

} // namespace FPM
