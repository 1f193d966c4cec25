/*
 * Builds a tar archive by appending 512-byte headers and padded data to one string. The AddFile,
 * AddDirectory and AddSymlink helpers fill an item and pass it to Add, which checks the limits
 * before it writes, so a refused entry leaves the archive unchanged. Finish adds the closing zero
 * blocks and hands the bytes over.
 */
#include "tarwriter.h"

#include <cstdio>
#include <cstring>

namespace fpmpack {

namespace {

constexpr size_t kBlock = 512;
constexpr uint64_t kMaxSize = 077777777777ull;  // 11 octal digits

// An octal number of width - 1 digits and a terminating NUL.
void PutOctal(char* field, size_t width, uint64_t value)
{
    // Room for the 22 octal digits of a full 64-bit value and the NUL. The value must fit width -
    // 1 digits, as only the leading ones are copied: 0644 in width 8 gives "0000644".
    char text[24];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1),
                  static_cast<unsigned long long>(value));
    std::memcpy(field, text, width - 1);
    field[width - 1] = '\0';
}

void PutText(char* field, size_t width, const std::string& text)
{
    // Adds no NUL: a shorter text relies on the header being zeroed beforehand, and one that fills
    // the field ends without a terminator.
    std::memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

} // namespace

unsigned TarChecksum(const char* block)
{
    // The eight spaces alone add 256, so an all-zero block sums to 256. The unsigned cast keeps
    // bytes over 127 from counting as negative.
    unsigned sum = 0;
    for (size_t i = 0; i < kBlock; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(block[i]);
    return sum;
}

void TarWriter::AppendHeader(const TarItem& item, const std::string& name, uint64_t size)
{
    char h[kBlock];
    std::memset(h, 0, sizeof h);
    PutText(h, 100, name);
    PutOctal(h + 100, 8, item.mode & 07777);
    PutOctal(h + 108, 8, 0);        // uid
    PutOctal(h + 116, 8, 0);        // gid
    if (item.sizeField.empty())
        PutOctal(h + 124, 12, size);
    else
        PutText(h + 124, 12, item.sizeField);
    PutOctal(h + 136, 12, 0);       // mtime: fixed, so builds are reproducible
    h[156] = item.type;
    PutText(h + 157, 100, item.linkName);
    std::memcpy(h + 257, "ustar  ", 8);  // the GNU magic and version, NUL included
    // Comes after every other field is set, since the sum covers them. The largest possible sum,
    // 512 * 255 = 130560, is 377000 in octal and fits the six digits.
    unsigned sum = TarChecksum(h) + (item.badChecksum ? 1 : 0);
    char text[16];
    std::snprintf(text, sizeof text, "%06o", sum & 0777777);
    std::memcpy(h + 148, text, 6);
    h[154] = '\0';
    h[155] = ' ';
    m_out.append(h, sizeof h);
}

void TarWriter::AppendData(const std::string& data)
{
    m_out += data;
    // 700 bytes leave a tail of 188 and get 324 zeros; 512 bytes or none get no padding.
    const size_t tail = data.size() % kBlock;
    if (tail != 0)
        m_out.append(kBlock - tail, '\0');
}

int TarWriter::Add(const TarItem& item)
{
    if (item.linkName.size() > 100 || item.data.size() > kMaxSize)
        return -1;
    // A name of exactly 100 bytes still fits the field, without a NUL.
    if (item.name.size() > 100 && !item.plainName) {
        // The long name's data carries its terminating NUL, as GNU tar writes it.
        TarItem longName;
        longName.type = 'L';
        longName.mode = 0;
        const std::string data = item.name + '\0';
        AppendHeader(longName, "././@LongLink", data.size());
        AppendData(data);
    }
    // Readers take the full name from the long-name entry before this one. The data is appended at
    // its real length even when sizeField puts another size in the header.
    AppendHeader(item, item.name.substr(0, 100), item.data.size());
    AppendData(item.data);
    return 0;
}

int TarWriter::AddFile(const std::string& name, const std::string& data, unsigned mode)
{
    TarItem item;
    item.name = name;
    item.mode = mode;
    item.data = data;
    return Add(item);
}

int TarWriter::AddDirectory(const std::string& name, unsigned mode)
{
    TarItem item;
    item.name = name;
    item.type = '5';
    item.mode = mode;
    return Add(item);
}

int TarWriter::AddSymlink(const std::string& name, const std::string& target)
{
    TarItem item;
    item.name = name;
    item.type = '2';
    item.mode = 0777;
    item.linkName = target;
    return Add(item);
}

std::string TarWriter::Finish(int zeroBlocks)
{
    for (int i = 0; i < zeroBlocks; ++i)
        m_out.append(kBlock, '\0');
    std::string out;
    out.swap(m_out);
    return out;
}

} // namespace fpmpack
