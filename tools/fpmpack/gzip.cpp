#include "gzip.h"

#include <zlib.h>

namespace fpmpack {

namespace {

constexpr int kGzipWindow = 15 + 16;  // 32 KiB window, gzip header and trailer
constexpr size_t kChunk = 64 * 1024;

// Feeds all of data to a deflate or inflate stream and collects what comes
// out, until step stops returning Z_OK; the last step result.
template <typename Step>
int Pump(z_stream& z, const std::string& data, std::string& out, Step step)
{
    out.clear();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int rc;
    do {
        char buf[kChunk];
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = step(z);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    return rc;
}

} // namespace

int GzipCompress(const std::string& data, std::string& out, int level)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return -1;
    const int rc = Pump(z, data, out, [](z_stream& s) { return deflate(&s, Z_FINISH); });
    deflateEnd(&z);
    return rc == Z_STREAM_END ? 0 : -1;
}

int GzipDecompress(const std::string& data, std::string& out)
{
    z_stream z{};
    if (inflateInit2(&z, kGzipWindow) != Z_OK)
        return -1;
    const int rc = Pump(z, data, out, [](z_stream& s) { return inflate(&s, Z_NO_FLUSH); });
    inflateEnd(&z);
    return rc == Z_STREAM_END ? 0 : -1;
}

} // namespace fpmpack
