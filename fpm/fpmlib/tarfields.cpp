/*
 * Decodes the number fields of a tar header block and sums the block, so that a damaged header can
 * be told from a whole one.
 */
#include "tarfields.h"

#include <cstdint>

int64_t TarLenientOctal(const char* field, int width)
{
    int64_t value = 0;
    for (int i = 0; i < width && field[i] != '\0'; ++i) {
        // Blanks are skipped even between digits: "6 44" gives 6*64 + 4*8 + 4 = 420.
        if (field[i] != ' ')
            value = value * 8 + (static_cast<unsigned char>(field[i]) - '0');
    }
    return value;
}

bool TarStrictOctal(const char* field, int width, int64_t& value)
{
    value = 0;
    int i = 0;
    while (i < width && field[i] == ' ')
        ++i;
    for (; i < width && field[i] != '\0' && field[i] != ' '; ++i) {
        if (field[i] < '0' || field[i] > '7')
            return false;
        value = value * 8 + (field[i] - '0');
    }
    // An empty or all-blank field also ends here, as a valid 0.
    return true;
}

bool TarSizeField(const char* field, int width, int64_t& value)
{
    if (static_cast<unsigned char>(field[0]) != 0x80)
        return TarStrictOctal(field, width, value);
    uint64_t number = 0;
    for (int i = 1; i < width; ++i) {
        // Checked before the shift, so the result stays within 63 bits.
        if (number > (static_cast<uint64_t>(INT64_MAX) >> 8)) {
            value = INT64_MAX;
            return true;
        }
        number = number << 8 | static_cast<unsigned char>(field[i]);
    }
    value = number > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(number);
    return true;
}

int64_t TarBlockChecksum(const char* block)
{
    int64_t sum = 0;
    for (int i = 0; i < kTarBlock; ++i) {
        const bool inField = i >= kTarChecksumAt && i < kTarChecksumAt + kTarChecksumWidth;
        // The field's own bytes add 8 * 32 = 256 whatever they hold.
        sum += inField ? ' ' : static_cast<unsigned char>(block[i]);
    }
    return sum;
}
