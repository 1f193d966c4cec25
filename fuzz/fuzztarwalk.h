// fuzztarwalk.h - reads a tar stream to its end the way an install does:
// every entry's header, then its data in 64 KiB pieces.
#pragma once

class TarReader;

namespace kvqfuzz {

// Walks the reader's entries; aborts when an entry yields more data than
// its size.
void WalkTar(::TarReader& reader);

} // namespace kvqfuzz
