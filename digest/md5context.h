// MD5 (RFC 1321) context operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "digestblock.h"

struct Md5Context {
    uint32_t state[4];
    digest::BlockBuffer block;
};

void Md5Init(Md5Context* ctx);
void Md5Update(Md5Context* ctx, const unsigned char* data, size_t len);
// Compresses the 16 buffered words into the chaining values.
void Md5Compress(Md5Context* ctx);
// Compresses count raw 64-byte blocks straight from data.
void Md5CompressBlocks(Md5Context* ctx, const unsigned char* data, size_t count);
// Compresses one raw 64-byte block, leaving the buffer and the length alone.
void Md5Transform(Md5Context* ctx, const unsigned char block[64]);
// Pads, compresses and writes the 16 digest bytes. The chaining values are
// not reset: the context is done with.
void Md5Final(Md5Context* ctx, unsigned char out[16]);
