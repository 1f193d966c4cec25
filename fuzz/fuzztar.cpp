// The tar reader on any archive (gzipped by the harness, so that the fuzzer
// works on tar headers), and the gzip layer under it on any stream.
#include <string>

#include "fuzzentry.h"
#include "fuzzinput.h"
#include "fuzztarwalk.h"
#include "platfile.h"
#include "tarreader.h"

namespace kvqfuzz {

namespace {

void WalkStream(const void* data, size_t size)
{
    int fd = MemoryFd(data, size);
    ::TarReader reader(fd);
    if (!reader.IsOk()) {
        plat::Close(fd);  // still the caller's when the stream did not open
        return;
    }
    WalkTar(reader);
    // A second pass from the start reads the same stream again.
    if (reader.Rewind() == 0)
        WalkTar(reader);
}

} // namespace

void TarReader(const uint8_t* data, size_t size)
{
    const std::string gz = Gzip(data, size);
    WalkStream(gz.data(), gz.size());
}

void GzipLayer(const uint8_t* data, size_t size)
{
    WalkStream(data, size);
}

} // namespace kvqfuzz
