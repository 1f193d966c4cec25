// Collation and serialisation of CcString and CcWString.
#include <cstring>
#include <new>
#include <vector>

#include "ccarchive.h"
#include "cclocale.h"
#include "ccstring.h"
#include "ccwstring.h"

namespace {

// Loads a count and then that many bytes into a zeroed block with room for a
// terminator of unitSize bytes. 1 with the block (empty for a count of 0 or
// less), 0 when bytes are missing or the count exceeds what the file holds.
int LoadCounted(CcArchive& archive, size_t unitSize, std::vector<char>& block)
{
    block.clear();
    int32_t count = 0;
    if (!archive.Serialize(count))
        return 0;
    if (count <= 0)
        return 1;
    // A damaged count must not make us reserve gigabytes first.
    int64_t left = archive.BytesLeft();
    if (left >= 0 && count > left)
        return 0;
    try {
        block.assign(static_cast<size_t>(count) + 2 * unitSize, '\0');
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return archive.Read(block.data(), count) == count ? 1 : 0;
}

int StoreCounted(CcArchive& archive, const void* bytes, int32_t count)
{
    return archive.Serialize(count) && archive.Write(bytes, count) == count ? 1 : 0;
}

} // namespace

int CcString::Collate(const char* locale, const char* text) const
{
    return CcCollate(locale, GetBuffer(), text);
}

int CcString::Serialize(CcArchive& archive)
{
    if (!archive.IsLoading())
        return StoreCounted(archive, GetBuffer(), static_cast<int32_t>(Length() + 1));
    std::vector<char> block;
    if (!LoadCounted(archive, 1, block))
        return 0;
    if (block.empty())
        return 1;
    return Assign(block.data()) == 0 ? 1 : 0;
}

int CcWString::Collate(const char16_t* locale, const char16_t* text) const
{
    static const char16_t kEmpty[] = {0};
    const char16_t* own = GetPointer();
    return CcCollate(locale, own != nullptr ? own : kEmpty, text);
}

int CcWString::Serialize(CcArchive& archive)
{
    static const char16_t kEmpty[] = {0};
    if (!archive.IsLoading()) {
        const char16_t* own = GetPointer();
        return StoreCounted(archive, own != nullptr ? own : kEmpty,
                            static_cast<int32_t>(2 * Length() + 2));
    }
    std::vector<char> block;
    if (!LoadCounted(archive, sizeof(char16_t), block))
        return 0;
    if (block.empty())
        return 1;
    // The units are copied out of the byte block, which may be unaligned.
    std::vector<char16_t> units(block.size() / sizeof(char16_t) + 1, 0);
    std::memcpy(units.data(), block.data(), block.size() - block.size() % sizeof(char16_t));
    return Assign(units.data()) == 0 ? 1 : 0;
}
