// fuzzentry.h - the fuzz targets: one entry per input the program reads from
// outside. An entry takes any bytes, must never crash, leak or hang on them,
// and aborts when a promise of the code it drives is broken. The libFuzzer
// programs of the fuzz preset and the corpus test of the normal builds call
// the same entries through this table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvqfuzz {

using Entry = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // the program fuzz_<name> and the folders corpus/<name>, crashes/<name>
    Entry entry;
};

// Every entry expects KVQ_MACHINE to name a seeded machine root that it may
// write below C:\fuzz and C:\dist.
void IniReader(const uint8_t* data, size_t size);
void MarkupLoader(const uint8_t* data, size_t size);
void ReadHeader(const uint8_t* data, size_t size);
void TarReader(const uint8_t* data, size_t size);  // the input is gzipped first
void GzipLayer(const uint8_t* data, size_t size);  // the input is the gzip stream
void Database(const uint8_t* data, size_t size);
void RegFile(const uint8_t* data, size_t size);
void SplitCommandLine(const uint8_t* data, size_t size);
void CmdLine(const uint8_t* data, size_t size);   // NUL-separated arguments
void PackageLists(const uint8_t* data, size_t size);

extern const Target kTargets[];
extern const size_t kTargetCount;

// The target of that name, or null.
const Target* FindTarget(const std::string& name);

// Stops the process the way a sanitizer would, so that a broken promise is
// a finding like a crash.
[[noreturn]] void Broken(const char* what);

} // namespace kvqfuzz
