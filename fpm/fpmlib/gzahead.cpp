/*
 * Hands inflated bytes from a worker thread to one reader through a ring of pieces. Work fills the
 * piece at the tail, Take and the second Read empty the one at the head, and a condition variable
 * in each direction wakes the side that waits. m_head, m_tail and m_stop are shared under the
 * mutex; the bytes of a piece need no lock, because the counters give it to one side at a time.
 * While the thread runs the reader stays off the stream, so Stop comes before a rewind or the
 * close. Without a thread the same calls go straight to zlib.
 */
#include "gzahead.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

GzAhead::GzAhead(gzFile stream) : m_stream(stream)
{
    m_threaded = true;
    for (Piece& piece : m_pieces) {
        // One piece without memory is enough to give up the thread, since the ring needs all of
        // them.
        piece.data.reset(new (std::nothrow) char[kPieceSize]);
        if (piece.data == nullptr)
            m_threaded = false;
    }
}

GzAhead::~GzAhead()
{
    // The thread may be inside gzread, so it has to be joined before the stream is closed.
    Stop();
    if (m_stream != nullptr)
        gzclose(m_stream);
}

void GzAhead::Work()
{
    for (;;) {
        Piece* piece = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The difference is the number of filled pieces. With head 2 and tail 6 all four are
            // full and the thread waits; once head is 3, tail 6 fills slot 6 % 4 = 2, the one just
            // given back.
            m_freed.wait(lock, [this] { return m_stop || m_tail - m_head < kPieces; });
            if (m_stop)
                return;
            piece = &m_pieces[m_tail % kPieces];
        }
        // The piece lies outside the reader's until the tail passes it.
        int size = 0;
        int n = 1;
        while (size < kPieceSize && (n = gzread(m_stream, piece->data.get() + size, kCallSize)) > 0)
            size += n;
        const int64_t offset = gzoffset(m_stream);
        // A positive n here means the piece is full. Otherwise the stream ended or failed, and the
        // bytes read before that still count in size.
        if (n <= 0) {
            // The text is copied into the piece so that the reader can report it without calling
            // zlib on the thread's stream.
            const char* message = gzerror(m_stream, &piece->error);
            std::snprintf(piece->message, sizeof piece->message, "%s", message != nullptr ? message : "");
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            piece->size = size;
            piece->last = n <= 0;
            piece->result = n;
            piece->offset = offset;
            ++m_tail;
        }
        m_filled.notify_one();
        if (n <= 0)
            return;   // the end or a failure stays at the tail
    }
}

void GzAhead::Stop()
{
    if (m_running) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the mutex, or the thread could test the flag, miss the change and then
            // sleep through the notify.
            m_stop = true;
        }
        m_freed.notify_one();
        m_thread.join();
        m_running = false;
    }
    m_stop = false;
    m_head = m_tail = 0;
    m_headReady = false;
    m_at = 0;
}

void GzAhead::Start()
{
    try {
        m_thread = std::thread(&GzAhead::Work, this);
    } catch (const std::system_error&) {
        // Nothing was read ahead: the stream stands where the reader does.
        m_threaded = false;
        return;
    }
    m_running = true;
}

const GzAhead::Piece& GzAhead::Head()
{
    // A filled head stays filled until ReleaseHead, so many small reads of one piece take the lock
    // once.
    if (!m_headReady) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_filled.wait(lock, [this] { return m_tail > m_head; });
        m_headReady = true;
        m_fileOffset = m_pieces[m_head % kPieces].offset;
    }
    return m_pieces[m_head % kPieces];
}

void GzAhead::ReleaseHead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_head;
    }
    m_freed.notify_one();
    m_headReady = false;
    m_at = 0;
}

// Up to count bytes from the pieces (passed over when buffer is null): what
// was had, else the end's or failure's answer, which stays for later reads.
int GzAhead::Take(char* buffer, unsigned count)
{
    unsigned got = 0;
    while (got < count) {
        const Piece& piece = Head();
        if (m_at == piece.size) {
            // The last piece is never released, so later reads end here too. With 40 bytes left, a
            // read of 100 returns 40 and the next one returns the piece's result.
            if (piece.last) {
                NoteEnd(piece.error, piece.message);
                return got > 0 ? static_cast<int>(got) : piece.result;
            }
            ReleaseHead();
            continue;
        }
        const unsigned n = std::min(count - got, static_cast<unsigned>(piece.size - m_at));
        if (buffer != nullptr)
            std::memcpy(buffer + got, piece.data.get() + m_at, n);
        m_at += static_cast<int>(n);
        got += n;
        m_position += n;
    }
    return static_cast<int>(got);
}

int GzAhead::Read(void* buffer, unsigned count)
{
    if (m_stream == nullptr || count > INT_MAX)
        return -1;
    if (m_threaded && !m_running)
        Start();
    if (!m_threaded || !m_running) {
        if (m_skip > 0) {
            if (gzseek(m_stream, static_cast<z_off_t>(m_position + m_skip), SEEK_SET) < 0)
                return -1;
            m_position += m_skip;
            m_skip = 0;
        }
        const int n = gzread(m_stream, buffer, count);
        if (n > 0)
            m_position += n;
        // gzread gives less only at the stream's end or failure.
        if (n < static_cast<int>(count))
            NoteStreamEnd();
        return n;
    }
    while (m_skip > 0) {
        // With a null buffer Take only counts the bytes. If the stream ends within the skip, its
        // answer is returned and the rest of the skip stays pending.
        const int n = Take(nullptr, static_cast<unsigned>(std::min<int64_t>(m_skip, INT_MAX)));
        if (n <= 0)
            return n;
        m_skip -= n;
    }
    if (count == 0)
        return 0;
    return Take(static_cast<char*>(buffer), count);
}

int GzAhead::Read(char* buffer, unsigned count, const char*& data)
{
    data = buffer;
    // A piece is given back only at a later call, once its bytes are used.
    if (m_running && m_skip == 0 && count > 0 && count <= INT_MAX) {
        const Piece* piece = &Head();
        // Without this step a used-up head would have no bytes to point at, and the read would be
        // copied although the next piece may hold it whole.
        if (m_at == piece->size && !piece->last) {
            ReleaseHead();
            piece = &Head();
        }
        // A request that crosses into the next piece falls through to the copying Read, which
        // joins the two parts in buffer.
        if (piece->size - m_at >= static_cast<int>(count)) {
            data = piece->data.get() + m_at;
            m_at += static_cast<int>(count);
            m_position += count;
            return static_cast<int>(count);
        }
    }
    return Read(buffer, count);
}

int GzAhead::Finish()
{
    if (m_stream == nullptr)
        return Z_STREAM_ERROR;
    if (m_threaded && !m_running)
        Start();
    // Whatever was to be skipped goes with the rest.
    m_skip = 0;
    if (m_threaded && m_running) {
        while (Take(nullptr, INT_MAX) > 0) {
        }
        return m_endError;
    }
    char scratch[16 * 1024];
    int n;
    while ((n = gzread(m_stream, scratch, sizeof scratch)) > 0)
        m_position += n;
    NoteStreamEnd();
    return m_endError;
}

void GzAhead::NoteEnd(int error, const char* message)
{
    m_endError = error;
    // zlib puts the stream's name first, for a descriptor "<fd:N>: ".
    const char* after = message != nullptr && message[0] == '<' ? std::strstr(message, ">: ") : nullptr;
    if (after != nullptr)
        message = after + 3;
    std::snprintf(m_endMessage, sizeof m_endMessage, "%s", message != nullptr ? message : "");
}

void GzAhead::NoteStreamEnd()
{
    int error = Z_OK;
    const char* message = gzerror(m_stream, &error);
    NoteEnd(error, message);
}

int64_t GzAhead::Seek(int64_t offset)
{
    if (m_stream == nullptr || offset < 0)
        return -1;
    // m_position leaves a pending skip out. At position 100, Seek(500) and then Seek(300) just
    // change the skip from 400 to 200, with no rewind.
    if (offset < m_position && Rewind() != 0)
        return -1;
    m_skip = offset - m_position;
    return offset;
}

int GzAhead::Rewind()
{
    if (m_stream == nullptr)
        return -1;
    // Ends the thread's use of the stream and drops what was read ahead; the next read starts a
    // new thread from the beginning.
    Stop();
    if (gzrewind(m_stream) != 0)
        return -1;
    m_position = 0;
    m_skip = 0;
    m_fileOffset = 0;
    NoteEnd(Z_OK, "");
    return 0;
}

int64_t GzAhead::FileOffset() const
{
    // The thread alone touches the stream while it runs.
    if (m_running)
        return m_fileOffset;
    const z_off_t offset = m_stream != nullptr ? gzoffset(m_stream) : 0;
    return offset > 0 ? static_cast<int64_t>(offset) : 0;
}
