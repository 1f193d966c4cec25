/*
 * Reads a tar stream entry by entry and compares the bytes each one yields with its stated size.
 */
#include "fuzztarwalk.h"

#include <vector>

#include "fuzzentry.h"
#include "tarentry.h"
#include "tarreader.h"

namespace kvqfuzz {

void WalkTar(::TarReader& reader)
{
    std::vector<char> buffer(64 * 1024);
    TarEntry entry;
    while (reader.Next(entry) == 0) {
        long total = 0;
        int n;
        while ((n = entry.Read(buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
            total += n;
        // Fewer bytes than the size are accepted; only an excess aborts.
        if (total > entry.GetSize())
            Broken("an entry gave more data than its size");
    }
}

} // namespace kvqfuzz
