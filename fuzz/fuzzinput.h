// fuzzinput.h - the ways the entries hand an input to the code: as a
// descriptor, a gzip stream, or a file on the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvqfuzz {

// An anonymous in-memory file holding the bytes, positioned at its start;
// the caller closes it. Aborts when none can be made.
int MemoryFd(const void* data, size_t size);

// The bytes compressed into one gzip stream.
std::string Gzip(const uint8_t* data, size_t size);

// Writes the bytes as the whole file (a Windows-form path) under a new name
// renamed into place, so a reader that caches by stamp sees a new file
// every time. Makes the parent directory first. Aborts on failure.
void PutMachineFile(const char* winDir, const char* name, const void* data, size_t size);

} // namespace kvqfuzz
