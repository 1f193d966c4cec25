/*
 * Finds a key in one bucket by linear scan, lengths compared before bytes.
 */
#include "cchashbucket.h"

int32_t CcHashBucket::IndexOf(const char* bytes, int32_t length) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        const CcHashKey& key = At(i)->key;
        if (KeysEqual(key.Bytes(), key.Length(), bytes, length))
            return i;
    }
    return -1;
}
