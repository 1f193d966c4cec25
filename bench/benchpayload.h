// benchpayload.h - what the bench works on, made at run time from the
// host's own files: a program-like tree of its headers, documentation,
// scripts and shared libraries, the package of that tree in two versions
// (same payload), the payload's gzip stream alone, a large file for the
// digest, and databases of many small packages.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct Payload {
    std::string tree;       // the files, a program-like tree of the host's own
    std::string package1;   // "bench" 1.0
    std::string package2;   // "bench" 2.0, the same payload: an upgrade replaces every file
    std::string archive;    // the payload's gzip stream (tar) alone
    std::string deb;        // the same files as a .deb under opt/bench, where dpkg can be run
    std::string bigFile;    // the payload's bytes in one file
    std::string extra;      // a small package "extra" of 5 files
    int files = 0;
    uint64_t bytes = 0;
    double medianBytes = 0; // the median file's size
};

// The name and install root of the bench package.
constexpr const char* kPackageName = "bench";
constexpr const char* kInstallRoot = "C:\\Bench";

// Builds everything in work (which exists). 0, or -1 with a message.
int MakePayload(const std::string& work, int files, uint64_t bytes, Payload& out);

// Writes a kvqfpm.db of n installed packages of 4 files each to path.
int WriteDatabase(const std::string& path, int packages);

} // namespace bench
