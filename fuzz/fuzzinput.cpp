/*
 * Turns the raw bytes of a fuzz input into what a reader takes: a descriptor on a memory file, a
 * gzip stream, or a named file in a directory of the machine root. A setup step that fails ends
 * the process through Broken, so callers get no error to check.
 */
#include "fuzzinput.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>

#include "fuzzentry.h"
#include "platfile.h"

namespace kvqfuzz {

namespace {

void WriteWhole(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = plat::Write(fd, p, left);
        // Zero counts as failure too, since left would never shrink and the loop would not end.
        if (n <= 0)
            Broken("write of an input");
        p += n;
        left -= static_cast<size_t>(n);
    }
}

} // namespace

int MemoryFd(const void* data, size_t size)
{
    int fd = ::memfd_create("kvqfuzz", MFD_CLOEXEC);
    if (fd < 0)
        Broken("memfd_create");
    WriteWhole(fd, data, size);
    // Writing left the offset at the end, where a reader would find nothing. The caller closes the
    // descriptor.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        Broken("rewind of the memory file");
    return fd;
}

std::string Gzip(const uint8_t* data, size_t size)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    // 15 + 16: a gzip wrapper around the deflate stream. Level 1 keeps the
    // harness cheap; the reader sees the same format at any level.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Broken("deflateInit2");
    // The single deflate call below must finish the stream, so the buffer has to hold the worst
    // case at once.
    std::string out(deflateBound(&z, static_cast<uLong>(size)) + 32, '\0');
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        Broken("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void PutMachineFile(const char* winDir, const char* name, const void* data, size_t size)
{
    plat::MakeDir(winDir);  // exists after the first input
    const std::string dir = winDir;
    const std::string temp = dir + "\\" + name + ".new";
    const std::string path = dir + "\\" + name;
    int fd = plat::Open(temp.c_str(), plat::kOpenWrite | plat::kOpenCreate | plat::kOpenTruncate);
    if (fd < 0)
        Broken("open of a machine file");
    WriteWhole(fd, data, size);
    // Renamed only once written and closed, so the final name never shows a partial input.
    if (plat::Close(fd) != 0 || plat::Rename(temp.c_str(), path.c_str()) != 0)
        Broken("rename of a machine file");
}

} // namespace kvqfuzz
