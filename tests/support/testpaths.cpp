/*
 * Joins a relative path to a compiled-in tree root and keeps each distinct result in a
 * mutex-guarded set, so a repeated path gives the same pointer.
 */
#include "testpaths.h"

#include <mutex>
#include <set>
#include <string>

namespace kvqtest {
namespace {

const char* Joined(const char* root, const char* relative)
{
    static std::mutex mutex;
    static std::set<std::string> paths;  // a node's text never moves
    std::lock_guard<std::mutex> lock(mutex);
    return paths.insert(std::string(root) + "/" + relative).first->c_str();
}

}  // namespace

const char* InBuild(const char* relative) { return Joined(KVQ_BUILD_TREE, relative); }
const char* InSource(const char* relative) { return Joined(KVQ_SOURCE_TREE, relative); }

}  // namespace kvqtest
