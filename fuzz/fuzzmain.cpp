// The libFuzzer program of one target (KVQ_FUZZ_TARGET names it): a fresh
// machine root for the whole run, removed at exit, then the target's entry
// for every input.
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzzentry.h"

namespace {

std::string g_root;
const kvqfuzz::Target* g_target = nullptr;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

void RemoveRoot()
{
    if (!g_root.empty())
        ::nftw(g_root.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_target = kvqfuzz::FindTarget(KVQ_FUZZ_TARGET);
    if (g_target == nullptr)
        kvqfuzz::Broken("no such target: " KVQ_FUZZ_TARGET);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kvqfuzz.XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr)
        kvqfuzz::Broken("mkdtemp");
    g_root = pattern;
    ::setenv("KVQ_MACHINE", g_root.c_str(), 1);
    std::atexit(RemoveRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_target->entry(data, size);
    return 0;
}
