// gzip.h - one gzip stream from bytes in memory (zlib's deflate with the
// gzip wrapper), and the way back for tests.
#pragma once

#include <string>

namespace fpmpack {

// 0, or -1 when zlib fails.
int GzipCompress(const std::string& data, std::string& out, int level = 9);
// 0, or -1 on a damaged or truncated stream.
int GzipDecompress(const std::string& data, std::string& out);

} // namespace fpmpack
