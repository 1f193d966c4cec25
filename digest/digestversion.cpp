/*
 * Writes fixed version numbers into a record that the caller owns.
 */
#include "digestversion.h"

int DigestGetVersion(int32_t* record)
{
    if (record == nullptr)
        return -1;
    record[1] = 1;
    record[2] = 2;
    record[3] = 1696;
    record[4] = 2;
    return 0;
}
