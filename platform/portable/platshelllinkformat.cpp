// Shortcuts in the Shell Link binary format. Every number is little-endian;
// strings after the link-info block are a 16-bit count of UTF-16 units
// followed by the units, without a terminator.
#include "platshelllinkformat.h"

#include <cstring>

#include "platutf16.h"

namespace plat {

namespace {

// 76 bytes, the sum of the fields SerializeShellLink writes before the first optional block.
constexpr uint32_t kHeaderSize = 0x4C;
// The shell link class, 00021401-0000-0000-C000-000000000046, in its byte order.
const unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// The link flags of the header.
constexpr uint32_t kHasLinkTargetIdList = 0x01;
constexpr uint32_t kHasLinkInfo = 0x02;
// Each string bit says that one counted string is present. An absent string takes no bytes at all,
// so a bit that disagrees with the contents would shift everything read after it.
constexpr uint32_t kHasName = 0x04;
constexpr uint32_t kHasRelativePath = 0x08;
constexpr uint32_t kHasWorkingDir = 0x10;
constexpr uint32_t kHasArguments = 0x20;
constexpr uint32_t kHasIconLocation = 0x40;
constexpr uint32_t kIsUnicode = 0x80;

// Link-info header with the offsets of the UTF-16 paths; the volume block
// follows it.
constexpr uint32_t kLinkInfoHeaderSize = 0x24;
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr uint32_t kVolumeIdHeaderSize = 0x10;

// Writes the low 16 bits, low byte first whatever the host's byte order; higher bits are dropped.
void Put16(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A character outside the basic plane is already a surrogate pair here and goes out as two units.
void PutUnits(std::string& out, const std::u16string& units)
{
    for (char16_t u : units)
        Put16(out, u);
}

// Builds the block with the target stored twice, as its own bytes and as UTF-16. All offsets count
// from the block's start and are worked out before anything is written, so the sums below must
// match the order of the writes.
std::string LinkInfo(const std::string& target, uint32_t driveType)
{
    std::u16string wide;
    Utf8ToUtf16(target, wide);
    const uint32_t volumeSize = kVolumeIdHeaderSize + 1;  // an empty label
    // For the four bytes "C:\a": volumeSize is 17, basePath 36 + 17 = 53, suffix 53 + 5 = 58,
    // basePathUnicode 59, suffixUnicode 59 + 2 * 5 = 69, and size 71.
    const uint32_t basePath = kLinkInfoHeaderSize + volumeSize;
    const uint32_t suffix = basePath + static_cast<uint32_t>(target.size()) + 1;
    const uint32_t basePathUnicode = suffix + 1;
    const uint32_t suffixUnicode = basePathUnicode + 2 * static_cast<uint32_t>(wide.size() + 1);
    const uint32_t size = suffixUnicode + 2;

    std::string out;
    Put32(out, size);
    Put32(out, kLinkInfoHeaderSize);
    Put32(out, kVolumeIdAndLocalBasePath);
    Put32(out, kLinkInfoHeaderSize);  // the volume block's offset
    Put32(out, basePath);
    Put32(out, 0);                     // no network location
    Put32(out, suffix);
    Put32(out, basePathUnicode);
    Put32(out, suffixUnicode);
    Put32(out, volumeSize);
    Put32(out, driveType);
    Put32(out, 0);                     // serial number
    Put32(out, kVolumeIdHeaderSize);   // the label's offset
    out.push_back('\0');
    out += target;
    out.push_back('\0');
    out.push_back('\0');               // the empty common path suffix
    PutUnits(out, wide);
    // First the terminator of the wide path, then the empty wide suffix, the two units that
    // suffixUnicode and size allow for.
    Put16(out, 0);
    Put16(out, 0);
    return out;
}

// The count is in UTF-16 units, not bytes or characters, and has 16 bits, so text must come to no
// more than kShellMaxCount units.
void PutString(std::string& out, const std::string& text)
{
    std::u16string wide;
    Utf8ToUtf16(text, wide);
    Put16(out, static_cast<uint32_t>(wide.size()));
    PutUnits(out, wide);
}

} // namespace

// Writes the fixed header, then the blocks that flags announces. The flags are settled first
// because they stand in the header, and the same bits then choose the blocks, so the two cannot
// disagree. No item list or relative path is written.
std::string SerializeShellLink(const ShellLinkData& link, uint32_t targetDriveType)
{
    // Set even when there are no strings; PutString writes UTF-16 only.
    uint32_t flags = kIsUnicode;
    flags |= link.target.empty() ? 0u : kHasLinkInfo;
    flags |= link.description.empty() ? 0u : kHasName;
    flags |= link.workingDirectory.empty() ? 0u : kHasWorkingDir;
    flags |= link.arguments.empty() ? 0u : kHasArguments;
    flags |= link.iconLocation.empty() ? 0u : kHasIconLocation;

    std::string out;
    Put32(out, kHeaderSize);
    out.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
    Put32(out, flags);
    Put32(out, 0);                     // file attributes: not recorded
    out.append(24, '\0');              // creation, access and write times
    Put32(out, 0);                     // file size
    Put32(out, static_cast<uint32_t>(link.iconIndex));
    Put32(out, static_cast<uint32_t>(link.showCommand));
    Put16(out, 0);                     // hot key
    out.append(10, '\0');              // reserved
    if (flags & kHasLinkInfo)
        out += LinkInfo(link.target, targetDriveType);
    // The format fixes this order, and the strings carry no tags: a reader tells them apart only
    // by flag and position.
    if (flags & kHasName)
        PutString(out, link.description);
    if (flags & kHasWorkingDir)
        PutString(out, link.workingDirectory);
    if (flags & kHasArguments)
        PutString(out, link.arguments);
    if (flags & kHasIconLocation)
        PutString(out, link.iconLocation);
    Put32(out, 0);                     // the terminal block
    return out;
}

namespace {

// Bounded reads of the file's bytes.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the Reader.
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    bool Get16(size_t at, uint32_t& v) const
    {
        // Subtracting after the first test avoids at + 2, which could wrap for a huge offset.
        if (at > bytes_.size() || bytes_.size() - at < 2)
            return false;
        v = Byte(at) | (Byte(at + 1) << 8);
        return true;
    }
    bool Get32(size_t at, uint32_t& v) const
    {
        // Built from two halves, so a value cut off by the end of the file fails and leaves v
        // untouched.
        uint32_t low = 0;
        uint32_t high = 0;
        if (!Get16(at, low) || !Get16(at + 2, high))
            return false;
        v = low | (high << 16);
        return true;
    }
    // The NUL-terminated bytes at at, inside [at, end).
    bool GetNarrow(size_t at, size_t end, std::string& out) const
    {
        // The range check must come before memchr, which would otherwise search outside the
        // buffer. An empty range fails too, since it has no room for a terminator.
        if (end > bytes_.size() || at >= end)
            return false;
        const void* nul = std::memchr(bytes_.data() + at, '\0', end - at);
        if (!nul)
            return false;
        out.assign(bytes_.data() + at, static_cast<const char*>(nul) - (bytes_.data() + at));
        return true;
    }
    // The NUL-terminated UTF-16 units at at, inside [at, end).
    bool GetWide(size_t at, size_t end, std::string& out) const
    {
        std::u16string units;
        // Reaching end before a zero unit is a failure, so a string cannot run on into the next
        // block.
        for (uint32_t u = 0;; at += 2) {
            if (at + 2 > end || !Get16(at, u))
                return false;
            if (u == 0)
                break;
            units.push_back(static_cast<char16_t>(u));
        }
        return Utf16ToUtf8(units, out);
    }
    // A counted string at *at, which moves past it.
    bool GetCounted(size_t& at, bool unicode, std::string& out) const
    {
        uint32_t count = 0;
        if (!Get16(at, count))
            return false;
        at += 2;
        // A count of 5 takes 10 bytes in the Unicode form and 5 in the other, whose bytes are
        // copied without conversion.
        const size_t size = unicode ? 2 * static_cast<size_t>(count) : count;
        if (at > bytes_.size() || bytes_.size() - at < size)
            return false;
        if (!unicode) {
            out.assign(bytes_.data() + at, size);
        } else {
            std::u16string units;
            for (size_t i = 0; i < count; ++i) {
                uint32_t u = 0;
                // The result needs no test: the whole string was found to lie inside the file
                // above.
                Get16(at + 2 * i, u);
                units.push_back(static_cast<char16_t>(u));
            }
            if (!Utf16ToUtf8(units, out))
                return false;
        }
        at += size;
        return true;
    }
    size_t Size() const { return bytes_.size(); }

private:
    // Without the unsigned cast a byte such as 0xFF could sign-extend and spoil the bits joined to
    // it.
    uint32_t Byte(size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    const std::string& bytes_;
};

// The target of the link-info block at start: the local base path (its UTF-16
// form when there is one) joined with the common path suffix.
bool ParseLinkInfo(const Reader& r, size_t start, size_t& next, std::string& target)
{
    uint32_t size = 0, headerSize = 0, flags = 0, basePath = 0, suffix = 0;
    // 0x1C is the header without the two UTF-16 offsets. Checking the block's size against the
    // file first lets the string reads below be bounded by end alone.
    if (!r.Get32(start, size) || size < 0x1C || start + size > r.Size() || !r.Get32(start + 4, headerSize)
        || headerSize < 0x1C || headerSize > size || !r.Get32(start + 8, flags) || !r.Get32(start + 16, basePath)
        || !r.Get32(start + 24, suffix))
        return false;
    // The caller passes one variable as both start and next; start is a copy, so the offsets below
    // still count from the block's beginning.
    next = start + size;
    const size_t end = start + size;
    std::string base;
    std::string tail;
    if (flags & kVolumeIdAndLocalBasePath) {
        uint32_t baseUnicode = 0;
        uint32_t suffixUnicode = 0;
        // The UTF-16 offsets at 28 and 32 exist only if the header is at least 0x24 long; in a
        // shorter one those bytes belong to other data. A zero offset also falls back to the
        // narrow path.
        if (headerSize >= kLinkInfoHeaderSize && r.Get32(start + 28, baseUnicode) && baseUnicode != 0) {
            if (!r.Get32(start + 32, suffixUnicode) || !r.GetWide(start + baseUnicode, end, base))
                return false;
            if (suffixUnicode != 0 && !r.GetWide(start + suffixUnicode, end, tail))
                return false;
        } else if (!r.GetNarrow(start + basePath, end, base)) {
            return false;
        }
    }
    // Reached with an empty tail when the narrow path was used or the wide suffix was absent or
    // empty.
    if (tail.empty() && suffix != 0 && !r.GetNarrow(start + suffix, end, tail))
        return false;
    target = base + tail;
    return true;
}

} // namespace

// Walks the file with at, which each block moves on to the start of the next. Until the header has
// been accepted link is untouched; a later failure can leave it partly filled.
bool ParseShellLink(const std::string& bytes, ShellLinkData& link)
{
    const Reader r(bytes);
    uint32_t headerSize = 0, flags = 0, iconIndex = 0, show = 0;
    if (!r.Get32(0, headerSize) || headerSize != kHeaderSize || bytes.size() < kHeaderSize
        || std::memcmp(bytes.data() + 4, kLinkClsid, sizeof kLinkClsid) != 0)
        return false;
    // These three reads cannot fail, as the file is known to hold the full header.
    r.Get32(20, flags);
    r.Get32(56, iconIndex);
    r.Get32(60, show);
    link = ShellLinkData();
    link.iconIndex = static_cast<int32_t>(iconIndex);
    link.showCommand = static_cast<int32_t>(show);
    size_t at = kHeaderSize;
    if (flags & kHasLinkTargetIdList) {
        uint32_t idListSize = 0;
        if (!r.Get16(at, idListSize))
            return false;
        // The list is stepped over, not decoded. Its size field does not count its own two bytes.
        at += 2 + idListSize;
    }
    if ((flags & kHasLinkInfo) && !ParseLinkInfo(r, at, at, link.target))
        return false;
    const bool unicode = (flags & kIsUnicode) != 0;
    std::string relativePath;
    // Rows stand in file order, since each string begins where the last one ended. The relative
    // path has a row even though it may go unused, because its bytes must be passed to reach the
    // others.
    const struct {
        uint32_t flag;
        std::string* field;
    } strings[] = {{kHasName, &link.description},
                   {kHasRelativePath, &relativePath},
                   {kHasWorkingDir, &link.workingDirectory},
                   {kHasArguments, &link.arguments},
                   {kHasIconLocation, &link.iconLocation}};
    for (const auto& s : strings)
        if ((flags & s.flag) && !r.GetCounted(at, unicode, *s.field))
            return false;
    // A link without a stored target, such as one with no link-info block, still gets its relative
    // path.
    if (link.target.empty())
        link.target = relativePath;
    return true;
}


} // namespace plat
