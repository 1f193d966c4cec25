// SHA-1 (FIPS 180) context operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "digestblock.h"

struct Sha1Context {
    uint32_t h[5];
    digest::BlockBuffer block;
};

void Sha1Init(Sha1Context* ctx);
void Sha1Update(Sha1Context* ctx, const unsigned char* data, size_t len);
// Compresses the 16 buffered words into the chaining values.
void Sha1Compress(Sha1Context* ctx);
// Compresses one raw 64-byte block, leaving the buffer and the length alone.
void Sha1Transform(Sha1Context* ctx, const unsigned char block[64]);
// Pads, compresses and writes the 20 digest bytes. The chaining values are
// not reset: the context is done with.
void Sha1Final(Sha1Context* ctx, unsigned char out[20]);
