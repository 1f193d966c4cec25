// tarfields.h - the numeric fields of a tar header block.
#pragma once

#include <cstdint>

// Header layout of the fields the reader uses (offset, width).
enum : int {
    kTarBlock = 512,
    kTarNameAt = 0, kTarNameWidth = 100,
    kTarModeAt = 100, kTarModeWidth = 8,
    kTarSizeAt = 124, kTarSizeWidth = 12,
    kTarChecksumAt = 148, kTarChecksumWidth = 8,
    kTarTypeAt = 156,
    kTarLinkAt = 157, kTarLinkWidth = 100,
    kTarMagicAt = 257,
    kTarPrefixAt = 345,
};

// The POSIX magic at kTarMagicAt, its NUL included.
constexpr char kTarPosixMagic[6] = {'u', 's', 't', 'a', 'r', '\0'};

// The lenient reading of a number field (mode, checksum): spaces are skipped,
// a NUL ends the number, every other byte counts as (byte - '0') in base 8.
// Kept in 64 bits, where eight such digits cannot overflow.
int64_t TarLenientOctal(const char* field, int width);

// The strict reading of the size field: leading spaces, then octal digits up
// to a NUL, a space or the end of the field. Anything else, such as a sign,
// a non-octal byte or the base-256 form, gives false.
bool TarStrictOctal(const char* field, int width, int64_t& value);

// The size field in either form GNU tar writes: octal (as TarStrictOctal
// reads it) or, for sizes octal cannot hold, base-256 (a first byte of 0x80,
// then the number big-endian in the rest; beyond 63 bits INT64_MAX). A
// negative base-256 number or anything else gives false.
bool TarSizeField(const char* field, int width, int64_t& value);

// The unsigned sum of the block with the checksum field counted as spaces.
int64_t TarBlockChecksum(const char* block);
