/*
 * Maps target names to entry functions in one table, searched in order by FindTarget, and provides
 * Broken, which ends the process when a check fails.
 */
#include "fuzzentry.h"

#include <cstdio>
#include <cstdlib>

namespace kvqfuzz {

const Target kTargets[] = {
    {"ini_reader", IniReader},
    {"markup_loader", MarkupLoader},
    {"read_header", ReadHeader},
    {"tar_reader", TarReader},
    {"gzip_layer", GzipLayer},
    {"database", Database},
    {"regfile", RegFile},
    {"split_command_line", SplitCommandLine},
    {"cmdline", CmdLine},
    {"package_lists", PackageLists},
};
const size_t kTargetCount = sizeof(kTargets) / sizeof(kTargets[0]);

const Target* FindTarget(const std::string& name)
{
    for (size_t i = 0; i < kTargetCount; ++i) {
        if (name == kTargets[i].name)
            return &kTargets[i];
    }
    return nullptr;
}

void Broken(const char* what)
{
    std::fprintf(stderr, "kvqfuzz: broken promise: %s\n", what);
    // An abort makes libFuzzer report the current input as a crash.
    std::abort();
}

} // namespace kvqfuzz
