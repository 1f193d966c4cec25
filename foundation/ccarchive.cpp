/*
 * Sends raw transfers to the file and picks the direction for each Serialize call in one place,
 * where a short transfer counts as failure.
 */
#include "ccarchive.h"

#include "ccfile.h"

int32_t CcArchive::Read(void* buffer, int32_t count)
{
    return m_file.Read(buffer, count);
}

int32_t CcArchive::Write(const void* bytes, int32_t count)
{
    return m_file.Write(bytes, count);
}

int64_t CcArchive::BytesLeft()
{
    return m_file.BytesLeft();
}

int CcArchive::Move(void* value, int32_t size)
{
    int32_t n = IsLoading() ? Read(value, size) : Write(value, size);
    return n == size ? 1 : 0;
}
