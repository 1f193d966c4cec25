// The temporary directory and fresh names in it.
#pragma once

#include <cstddef>

// Prefix of every temporary name.
constexpr const char* CC_TEMP_PREFIX = "T";

// Empties the buffer, then writes the machine's temporary directory
// ("C:\WINDOWS\TEMP\", with its trailing backslash). Its length; 0 for a null
// buffer or size 0; when it does not fit, the buffer stays empty and the size
// it needs (terminator included) is returned.
size_t CcGetTempDir(char* buffer, size_t size);

// A name that does not exist yet (checked without following links): the
// directory, "T" and an unpredictable part. The directory is dir and subdir
// joined as they stand ("%s%s") when both are given and that names a
// directory, else the machine's temporary directory. Nothing is created:
// callers create the file exclusively, without following links.
// The buffer, or null for a null buffer, a name that does not fit or when no
// free name was found.
char* CcTempFileName(char* buffer, const char* dir, const char* subdir, size_t size);

// A name of the same form in the machine's temporary directory, without
// looking whether it exists: for a caller whose rename or exclusive create
// refuses an existing name and then tries again. The buffer, or null for a
// null buffer, a name that does not fit or no randomness.
char* CcTempCandidateName(char* buffer, size_t size);
