// The line rules of INI files, shared by the parser and by the check that
// every written entry would read back as it was written.
#pragma once

#include <cstdint>

enum CcIniLineKind {
    CC_INI_LINE_IGNORED,     // empty, a comment, or a key line without '=' or key
    CC_INI_LINE_BAD_HEADER,  // '[' without ']' or with an empty name: changes nothing
    CC_INI_LINE_HEADER,      // *name is the section name
    CC_INI_LINE_KEY,         // *name is the key, *value the value
};

// Classifies one line, editing it in place: blanks around the line are cut,
// as are the line end and the blanks around a header's name, after a key and
// before a value. *name and *value point into the line (null when unused).
// A null line is ignored.
CcIniLineKind CcIniSplitLine(char* line, char** name, char** value);

// 0 when the entry can be stored and reads back unchanged, else 2: a CR or
// LF in any of the three, or a key that is empty after trimming, has blanks
// at either end, holds '=' or starts with '[', ';', '#' or ':'. A null
// argument is not checked (null names mean lists or removals to callers).
int32_t CcIniCheckEntry(const char* section, const char* key, const char* value);
