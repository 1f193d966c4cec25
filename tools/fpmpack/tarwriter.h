// tarwriter.h - a GNU-format tar archive built in memory. Names over 100
// bytes go out as GNU "L" long-name entries (the ustar prefix is never used),
// so every reader that follows the GNU layout sees exactly the given name.
#pragma once

#include <cstdint>
#include <string>

namespace fpmpack {

// One entry as it is written. The last three fields exist so that tests can
// build damaged archives: a header is written with them and its checksum is
// computed afterwards, unless badChecksum asks for a wrong one.
struct TarItem {
    std::string name;
    char type = '0';
    unsigned mode = 0644;
    std::string linkName;
    std::string data;
    std::string sizeField;     // when not empty: the size field's raw bytes (at most 12)
    bool badChecksum = false;  // store the right sum plus one
    bool plainName = false;    // no "L" entry: the name is cut at 100 bytes
};

class TarWriter {
public:
    // 0, or -1 when the entry cannot be written in this format (a link name
    // over 100 bytes, data over the 11-digit size limit).
    int Add(const TarItem& item);
    int AddFile(const std::string& name, const std::string& data, unsigned mode = 0644);
    int AddDirectory(const std::string& name, unsigned mode = 0755);
    int AddSymlink(const std::string& name, const std::string& target);

    // Appends the end of the archive (zeroBlocks zero blocks; tar writes 2)
    // and returns the archive. The writer is empty afterwards.
    std::string Finish(int zeroBlocks = 2);

    const std::string& Bytes() const { return m_out; }

private:
    void AppendHeader(const TarItem& item, const std::string& name, uint64_t size);
    void AppendData(const std::string& data);

    std::string m_out;
};

// The unsigned sum of a 512-byte header with its checksum field counted as
// spaces, as tar readers check it.
unsigned TarChecksum(const char* block);

} // namespace fpmpack
