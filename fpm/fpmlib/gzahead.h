// GzAhead: a gzip stream inflated ahead of its reader by a thread of its
// own, into a few pieces held in turn, so that inflating a payload and
// writing its files run on two cores at once. The reader gets what gzread
// would give it: the same bytes in order, then the stream's end (0) or
// failure (-1), for every read after it too. The thread touches nothing but
// the stream; it starts at the first read and stops at a rewind or the end.
// Where no thread or no pieces can be had, the reads are gzread's own.
// zlib checks a gzip member's CRC-32 and length only as its last bytes are
// read, and reports a cut stream only as an error beside a plain end: Finish
// and EndError tell a whole stream from a damaged one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <zlib.h>

class GzAhead {
public:
    // Owns the stream from here on; a null stream fails every call.
    explicit GzAhead(gzFile stream);
    // Stops the thread, then closes the stream.
    ~GzAhead();

    GzAhead(const GzAhead&) = delete;
    GzAhead& operator=(const GzAhead&) = delete;

    // As gzread: up to count bytes, 0 at the end, -1 on a failure.
    int Read(void* buffer, unsigned count);
    // As Read, but where all count bytes lie in the piece being given out,
    // data points at them there instead of at their copy in buffer; they
    // stay there until the next call.
    int Read(char* buffer, unsigned count, const char*& data);
    // As gzseek with SEEK_SET on a stream read: the offset (a forward one
    // is skipped at the next read; a backward one rewinds first), or -1.
    int64_t Seek(int64_t offset);
    // As gzrewind: 0, or -1.
    int Rewind();
    // Reads what is left of the stream (its trailers checked on the way):
    // EndError then.
    int Finish();
    // Once a read has given the stream's end (0) or failure (-1): zlib's
    // code for how it ended, Z_OK for a whole stream (Z_BUF_ERROR for one
    // cut short, Z_DATA_ERROR for damage or a wrong check, Z_ERRNO for a
    // read error of the file), and zlib's text for it. Z_OK and "" before.
    int EndError() const { return m_endError; }
    const char* EndMessage() const { return m_endMessage; }
    // How far into its file the stream has read for the bytes given out so
    // far (gzoffset; ahead by at most the piece being given out); 0 before
    // the first read.
    int64_t FileOffset() const;

private:
    static constexpr int kPieces = 4;
    static constexpr int kPieceSize = 256 * 1024;
    // Each piece is filled by gzread calls of this size: a failing call
    // loses what it inflated, as one of the reader's own would have. At
    // twice the stream's buffer or more (fpmpackagefile.cpp) zlib inflates
    // straight into the piece.
    static constexpr int kCallSize = 64 * 1024;
    static constexpr int kMessageSize = 64;

    struct Piece {
        std::unique_ptr<char[]> data;
        int size = 0;        // the bytes in it
        bool last = false;   // the stream ended or failed after them
        int result = 0;      // then gzread's answer (0 or -1)
        int error = Z_OK;    // and zlib's code for it
        char message[kMessageSize] = {};
        int64_t offset = 0;  // gzoffset once it was filled
    };

    void Work();
    void Stop();
    // Where no thread can be had, the reads are gzread's from here on.
    void Start();
    // Waits for the piece at the head to be filled.
    const Piece& Head();
    void ReleaseHead();
    // Takes the end's code and text from the stream (without a thread) or
    // the piece that ended it.
    void NoteEnd(int error, const char* message);
    void NoteStreamEnd();
    int Take(char* buffer, unsigned count);

    gzFile m_stream;
    bool m_threaded = false;   // pieces and a thread can be had
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_filled;
    std::condition_variable m_freed;
    Piece m_pieces[kPieces];
    uint64_t m_head = 0;   // pieces the reader has taken (under the mutex)
    uint64_t m_tail = 0;   // pieces the thread has filled (under the mutex)
    bool m_stop = false;
    bool m_running = false;
    // The reader's own.
    bool m_headReady = false;   // the head piece is filled
    int m_at = 0;               // bytes of the head piece given out
    int64_t m_position = 0;     // bytes given out since the start
    int64_t m_skip = 0;         // bytes to pass over at the next read
    int64_t m_fileOffset = 0;   // the head piece's offset, once it is ready
    int m_endError = Z_OK;
    char m_endMessage[kMessageSize] = {};
};
