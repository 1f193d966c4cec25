// The text of a C library error number, safe to call from several threads.
#pragma once

#include <cstddef>

// Copied into the zeroed buffer (cut to fit): the buffer, or null for a null
// buffer or a size below 80.
char* CcStrError(int error, char* buffer, size_t size);
