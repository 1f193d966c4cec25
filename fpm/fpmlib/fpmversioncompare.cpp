/*
 * Compares two version texts from left to right without copying or changing them. The pieces of
 * both are counted first, which bounds the loop; each turn then reads one number from either side,
 * and the first unequal pair decides.
 */
#include "fpmversioncompare.h"

#include <cstdlib>
#include <cstring>

namespace {

int CountPieces(const char* text)
{
    int n = 1;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == '.')
            ++n;
    return n;
}

// The end of the piece that starts at text: its '.' or the terminator.
const char* PieceEnd(const char* text)
{
    const char* dot = std::strchr(text, '.');
    return dot != nullptr ? dot : text + std::strlen(text);
}

bool PieceHasPlus(const char* begin, const char* end)
{
    return std::memchr(begin, '+', static_cast<size_t>(end - begin)) != nullptr;
}

} // namespace

int CompareVersions(const char* a, const char* b, bool firstThree, bool byLength)
{
    if (a == nullptr)
        a = "";
    if (b == nullptr)
        b = "";
    const int countA = CountPieces(a);
    const int countB = CountPieces(b);
    int compared = countA < countB ? countA : countB;
    if (firstThree && compared > 3)
        compared = 3;

    for (int i = 0; i < compared; ++i) {
        const char* endA = PieceEnd(a);
        const char* endB = PieceEnd(b);
        // A '.' always stops the number, so strtol stays inside the piece.
        const long numberA = std::strtol(a, nullptr, 10);
        const long numberB = std::strtol(b, nullptr, 10);
        // With a "1.4" and b "1.2+", the second pieces give 4 > 2, and the plus in b's piece turns
        // the answer into 0; with b "1.2" it is 1.
        if (numberA > numberB)
            return PieceHasPlus(b, endB) ? 0 : 1;
        if (numberA < numberB)
            return PieceHasPlus(a, endA) ? 0 : -1;
        a = *endA != '\0' ? endA + 1 : endA;
        b = *endB != '\0' ? endB + 1 : endB;
    }
    // "1.2" against "1.2.0" gets here with two equal pieces: -1 with byLength, 0 without.
    if (byLength && countA != countB)
        return countA > countB ? 1 : -1;
    return 0;
}
