/*
 * Cuts an INI file into lines for the parser. CcIniReadLines takes the first two bytes as one
 * unit: a UTF-16 mark selects the wide reader with the matching byte order, and anything else
 * rewinds the stream for the byte reader. Both readers gather a line in fixed-size pieces appended
 * to a string, so a line may be longer than the buffer, and add it to the list at its line feed. A
 * last line without a line feed is added after the loop, unless the stream reports an error.
 */
#include "ccinireader.h"

#include "ccstring.h"
#include "ccstringlist.h"
#include "cctext.h"

namespace {

constexpr int32_t kPieceUnits = 1024;
constexpr int32_t kReadFailed = 4;
// A UTF-16 unit becomes at most three UTF-8 bytes.
constexpr uint32_t kPieceBytes = 3 * (kPieceUnits - 1) + 1;

// The streams are the reader's own: no lock per character.
int32_t ReadUnit(FILE* stream, bool bigEndian)
{
    int first = getc_unlocked(stream);
    if (first == EOF)
        return -1;
    int second = getc_unlocked(stream);
    if (second == EOF)
        return -1;
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
}

int32_t ReadUnitLine(char16_t* buffer, int32_t size, FILE* stream, bool bigEndian)
{
    if (buffer == nullptr || stream == nullptr || size < 2)
        return 0;
    int32_t n = 0;
    // One place stays free for the terminator, so a buffer of 1024 takes 1023 units. A longer line
    // comes back over several calls, and only its last piece ends in a line feed.
    while (n < size - 1) {
        int32_t unit = ReadUnit(stream, bigEndian);
        if (unit < 0)
            break;
        buffer[n++] = static_cast<char16_t>(unit);
        if (unit == '\n')
            break;
    }
    buffer[n] = 0;
    // Anything read gives at least 2, which leaves 0 for the end.
    return n == 0 ? 0 : n + 1;
}

// skip: bytes to leave out at the line's start.
int32_t AddLine(CcDynStringList& lines, CcString& line, uint32_t skip = 0)
{
    int32_t rc = lines.Add(line.GetBuffer() + skip);
    line.Free();
    return rc;
}

// A UTF-8 byte-order mark at the start of a byte file would hide the first
// header; the mark is not text.
uint32_t MarkLength(const CcDynStringList& lines, const CcString& line)
{
    // An empty list means that this is the first line, the one place where the mark can stand.
    return lines.Count() == 0 && line.CompareN("\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

int32_t ReadWideLines(FILE* stream, bool bigEndian, CcDynStringList& lines)
{
    char16_t units[kPieceUnits];
    // Room for 1023 units at three bytes and the NUL, 3070 in all. A surrogate pair needs four
    // bytes for its two units, so it stays within that.
    char bytes[kPieceBytes];
    CcString line;
    bool pending = false;
    int32_t stored;
    while ((stored = ReadUnitLine(units, kPieceUnits, stream, bigEndian)) > 0) {
        int32_t count = stored - 1;
        // The index is valid because a positive result is at least 2, which makes count at least
        // 1.
        bool ends = units[count - 1] == '\n';
        if (ends)
            --count;
        if (CcUtf16ToUtf8(bytes, units, kPieceBytes, count) != 0 || line.Append(bytes) != 0)
            return CC_ERR_MEMORY;
        pending = !ends;
        if (ends && AddLine(lines, line) != CC_OK)
            return CC_ERR_MEMORY;
    }
    // The end of the file and a read error both end the loop, so they are told apart here, before
    // an unfinished line could be added.
    if (ferror(stream))
        return kReadFailed;
    if (pending && AddLine(lines, line) != CC_OK)
        return CC_ERR_MEMORY;
    return CC_OK;
}

int32_t ReadByteLines(FILE* stream, CcDynStringList& lines)
{
    CcString line;
    char piece[kPieceUnits];
    int32_t used = 0;
    bool cut = false;      // a NUL ended the text of this line
    bool pending = false;  // bytes of an unfinished line were read
    int c;
    while ((c = getc_unlocked(stream)) != EOF) {
        if (c == '\n') {
            piece[used] = '\0';
            if (line.Append(piece) != 0 || AddLine(lines, line, MarkLength(lines, line)) != CC_OK)
                return CC_ERR_MEMORY;
            used = 0;
            cut = pending = false;
            continue;
        }
        pending = true;
        // The rest of the line is still read, but dropped up to the line feed: "a", NUL, "b" gives
        // "a". As pending is already set, a last line that begins with a NUL still counts as a
        // line.
        if (c == '\0')
            cut = true;
        if (cut)
            continue;
        piece[used++] = static_cast<char>(c);
        // At 1023 bytes there is room left for just the NUL, so the piece moves to the string and
        // filling starts over.
        if (used == kPieceUnits - 1) {
            piece[used] = '\0';
            if (line.Append(piece) != 0)
                return CC_ERR_MEMORY;
            used = 0;
        }
    }
    if (ferror(stream))
        return kReadFailed;
    if (pending) {
        piece[used] = '\0';
        if (line.Append(piece) != 0 || AddLine(lines, line, MarkLength(lines, line)) != CC_OK)
            return CC_ERR_MEMORY;
    }
    return CC_OK;
}

} // namespace

int32_t CcReadWideUnit(FILE* stream)
{
    return stream == nullptr ? -1 : ReadUnit(stream, false);
}

int32_t CcReadWideLine(char16_t* buffer, int32_t size, FILE* stream)
{
    return ReadUnitLine(buffer, size, stream, false);
}

int32_t CcIniReadLines(FILE* stream, CcDynStringList& lines)
{
    if (stream == nullptr)
        return CC_ERR_ARGUMENT;
    lines.RemoveAll();
    int32_t mark = ReadUnit(stream, false);
    // Read as little-endian, the bytes FF FE give 0xFEFF and FE FF give 0xFFFE, so the second
    // value stands for big-endian.
    if (mark == 0xFEFF || mark == 0xFFFE)
        return ReadWideLines(stream, mark == 0xFFFE, lines);
    // A file shorter than two bytes also arrives here; that is no error, and fseek clears the
    // end-of-file state before the bytes are read again.
    if (ferror(stream) || fseek(stream, 0, SEEK_SET) != 0)
        return kReadFailed;
    return ReadByteLines(stream, lines);
}
