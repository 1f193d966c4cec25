#include "platend.h"

#include <cstdio>
#include <unistd.h>

// GCC names the address sanitizer one way, clang the other.
#if defined(__SANITIZE_ADDRESS__)
#define KVQ_END_BY_RETURN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVQ_END_BY_RETURN 1
#endif
#endif

namespace plat {

int EndProcess(int code)
{
    std::fflush(nullptr);
#if !defined(KVQ_END_BY_RETURN)
    ::_exit(code);
#endif
    return code;
}

} // namespace plat
