// payloadfile.h - the entries of a package's payload, gathered from a
// directory tree or given one by one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fpmpack {

struct PayloadFile {
    std::string name;      // the tar name: relative, "/" separated, "dir/" for a directory
    char type = '0';       // '0' file, '5' directory, '2' symbolic link, or any other tar type
    uint32_t statMode = 0100644;  // the status mode word, recorded as "Mode"
    std::string data;      // a file's bytes
    std::string linkName;  // a link's target
};

// Walks dir (sorted by name, so builds are reproducible) and appends its
// files and symbolic links, and its directories too when withDirectories is
// set. Names are relative to dir. 0, or -1 with a message in error.
int CollectTree(const std::string& dir, bool withDirectories, std::vector<PayloadFile>& out,
                std::string& error);

// One host file as an entry named name (a bundle's package files): 0, or
// -1 with a message in error.
int ReadPayloadFile(const std::string& hostPath, const std::string& name, PayloadFile& out,
                    std::string& error);

// The whole content of a file: 0, or -1 with a message in error.
int ReadHostFile(const std::string& path, std::string& data, std::string& error);
// Writes bytes to a new or truncated file: 0, or -1 with a message in error.
int WriteHostFile(const std::string& path, const std::string& data, std::string& error);

} // namespace fpmpack
