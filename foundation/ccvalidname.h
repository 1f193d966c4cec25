// Names made of printable ASCII without blanks, quotes or the characters
// that separate fields, paths and patterns.
#pragma once

// 1 when the byte is 0x21-0x7E and not one of "\"*+,/:;<=>?[\]|~".
int CcIsValidNameChar(int byte);

// 1 when the text is not empty and every byte is valid.
int CcIsValidName(const char* text);
