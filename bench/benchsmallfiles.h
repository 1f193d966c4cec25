// benchsmallfiles.h - a package of many small files (about 4 KiB each), cut
// from the bench's tree of host files: the install whose cost is the
// header and the per-file work rather than the bytes.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct SmallFiles {
    std::string package;   // the package file
    std::string archive;   // its gzip stream (tar) alone
    int files = 0;
    uint64_t bytes = 0;
};

constexpr const char* kSmallName = "small";
constexpr const char* kSmallRoot = "C:\\Small";

// Builds the package of files small files in work. 0, or -1 with a message.
int MakeSmallFiles(const std::string& work, const std::string& tree, int files, SmallFiles& out);

} // namespace bench
