// SHA-1 blocks on the processor's SHA extensions, where it has them: the
// same chaining values as the portable steps, several times faster.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether this processor has the SHA extensions (and the SSE4.1 and SSSE3
// they are used with); asked once.
bool Sha1HasShaExtensions();
// Compresses count whole 64-byte blocks of data into h. Only when
// Sha1HasShaExtensions() is true.
void Sha1BlocksShaExtensions(uint32_t h[5], const unsigned char* data, size_t count);
