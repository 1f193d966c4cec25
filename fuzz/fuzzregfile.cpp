// A hive file of any content. What parses must write as text that parses
// back to the same tree, so that a store never changes what it rewrites.
#include <string>

#include "fuzzentry.h"
#include "platregfile.h"
#include "platregtree.h"

namespace kvqfuzz {

void RegFile(const uint8_t* data, size_t size)
{
    static const char kRoot[] = "HKEY_LOCAL_MACHINE";
    const std::string text(reinterpret_cast<const char*>(data), size);
    plat::RegNode root;
    size_t badLine = 0;
    if (!plat::ParseRegFile(text, kRoot, root, &badLine))
        return;
    const std::string written = plat::WriteRegFile(root, kRoot);
    plat::RegNode again;
    if (!plat::ParseRegFile(written, kRoot, again, &badLine))
        Broken("a written hive does not parse");
    if (plat::WriteRegFile(again, kRoot) != written)
        Broken("a written hive parses to another tree");
}

} // namespace kvqfuzz
