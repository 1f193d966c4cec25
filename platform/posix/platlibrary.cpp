/*
 * Opens shared libraries named by Windows paths and finds functions in them, giving null and a
 * readable reason on failure.
 */
#include "platlibrary.h"

#include <dlfcn.h>

#include "platpath.h"

namespace plat {

void* LoadLibraryFile(const char* winPath, std::string& error)
{
    std::string host;
    if (winPath == nullptr || ToHostPath(winPath, host) != 0 || host.empty()) {
        error = "no such library";
        return nullptr;
    }
    // RTLD_NOW makes unresolved functions fail here rather than at their first call.
    void* library = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : "cannot be loaded";
    }
    return library;
}

void* LibraryFunction(void* library, const char* name, std::string& error)
{
    ::dlerror();
    // A null library must not reach dlsym, where glibc takes it as a search of the default scope.
    void* function = library != nullptr ? ::dlsym(library, name) : nullptr;
    if (function == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : std::string(name) + " is missing";
    }
    return function;
}

} // namespace plat
