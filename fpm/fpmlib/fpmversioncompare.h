// Version texts compared piece by piece, as the package manager compares
// every version it meets.
#pragma once

// Splits both texts at every '.' (empty pieces count) and compares the
// pieces as decimal numbers (leading digits, 0 when there are none) over the
// shorter text's pieces, at most three with firstThree. A '+' in the smaller
// side's piece, or in b's piece when a is greater, means "this or any higher
// number" and ends the comparison as equal. When every compared piece is
// equal, byLength makes the text with more pieces the greater one.
// -1, 0 or 1. A null text counts as "".
int CompareVersions(const char* a, const char* b, bool firstThree, bool byLength);
