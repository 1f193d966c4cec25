/*
 * Compares through strcasecmp; a null on either side gives false, even when both are null.
 */
#include "ccnettext.h"

#include <strings.h>

bool NetSameTextNoCase(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}
