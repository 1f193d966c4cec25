#include "ccstrtok.h"

#include <cstring>

namespace {
// glibc's strtok keeps one state for the whole process; callers expect one
// per thread.
thread_local char* t_save = nullptr;
}

char* CcStrTok(char* text, const char* delimiters, char** context)
{
    if (delimiters == nullptr || context == nullptr)
        return nullptr;
    if (text == nullptr && t_save == nullptr)
        return nullptr;
    return strtok_r(text, delimiters, &t_save);
}
