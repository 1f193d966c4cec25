// tarreader.h - walks a tar archive entry by entry straight from a gzip
// stream. The archive is read in the GNU layout: "L" entries carry long
// names; the ustar prefix field is never used: a POSIX header that fills it
// is refused, as pax headers are.
// Offsets are ints, so archives stay below 2 GiB uncompressed: a larger entry
// or archive is refused as unsupported. The stream is
// inflated ahead of the entries on a thread of its own (gzahead.h). At the
// end of the archive the stream is read to its end, so that zlib checks the
// gzip trailer's CRC-32 and length: a stream that is cut, damaged or fails
// its check is a damaged archive, wherever it ends.
#pragma once

#include <memory>
#include <string>
#include <zlib.h>

#include "ccobject.h"
#include "fpmstatus.h"
#include "tarentry.h"

class GzAhead;

class TarReader : public virtual CcObject, public virtual FPMStatus {
public:
    // Opens the file (a Windows-form path) through the platform layer and
    // reads it as gzip; status FPM_ERR_IO when either fails.
    explicit TarReader(const char* path);
    // Reads gzip from a descriptor positioned at the start of the stream;
    // the reader owns the descriptor from then on. Status FPM_ERR_IO when
    // the stream cannot be opened (the descriptor then stays the caller's).
    explicit TarReader(int fd);
    TarReader();
    ~TarReader() override;

    TarReader(const TarReader&) = delete;
    TarReader& operator=(const TarReader&) = delete;

    // Takes a stream the caller opened; a stream held before is closed.
    void Attach(gzFile stream);
    // Back to the first entry: 0, the status, or FPM_ERR_IO (set).
    int Rewind();
    // The next entry: 0; FPM_ERR_EOF at the end of the archive, the stream
    // whole to its end (status not set); FPM_ERR_IO, FPM_ERR_CORRUPT or
    // FPM_ERR_UNSUPPORTED (set).
    int Next(TarEntry& entry);
    // For a stream that ended or failed before its archive or an entry's
    // data did: FPM_ERR_IO for a read error of the file, FPM_ERR_MEMORY, else
    // FPM_ERR_CORRUPT (set).
    int StreamFailure();
    // What the reader found wrong, once it has failed on the stream (zlib's
    // text, or that the archive was cut) or refused an entry (which entry,
    // and the limit it passed); null while it has found nothing.
    const char* Problem() const;
    void Close();
    // How far into its file the stream has read (the compressed bytes,
    // those before the stream included); 0 without a stream.
    int64_t ReadOffset() const;

private:
    int ReadHeader(TarEntry& entry);
    int CollectLongName(TarEntry& entry, CcString& name);
    // Sets code, why kept for Problem.
    int Refuse(int code, const std::string& why);

    std::unique_ptr<GzAhead> m_stream;
    int m_next;
    std::string m_problem;
};
