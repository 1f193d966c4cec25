// Reading INI files into lines: byte files as they are, UTF-16 files
// converted to UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>

class CcDynStringList;

// One little-endian 16-bit unit; -1 at the end of the file (a lone last
// byte included).
int32_t CcReadWideUnit(FILE* stream);

// Reads little-endian units up to and including a line feed, at most
// size - 1 of them, and terminates the buffer. The units stored plus the
// terminator; 0 at the end of the file and for a size below 2.
int32_t CcReadWideLine(char16_t* buffer, int32_t size, FILE* stream);

// Fills the list (emptied first) with every line of the file, without its line feed and cut
// at a NUL byte. A file whose first two bytes are a UTF-16 byte-order mark
// (FF FE, or FE FF for big-endian) is read as UTF-16 and each line converted
// to UTF-8; any other file is read from its start as bytes, with a UTF-8
// byte-order mark skipped. 0; 1 out of memory; 4 when the stream cannot be
// read (a read error or a failed rewind).
int32_t CcIniReadLines(FILE* stream, CcDynStringList& lines);
