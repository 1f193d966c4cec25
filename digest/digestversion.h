// Version of the digest library.
#pragma once

#include <cstdint>

// Fills words 1 to 4 of a five-word version record (word 0 stays as the
// caller set it) and returns 0; -1 for a null record.
int DigestGetVersion(int32_t* record);
