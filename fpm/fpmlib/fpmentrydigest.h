// The SHA-1 text of a tar entry's data, read in the package manager's
// 256-byte pieces.
#pragma once

class CcString;
class TarEntry;

// 0 with 40 lower-case hex digits in digest, or FPM_ERR_IO when a read fails.
int FPMDigestEntry(TarEntry& entry, CcString& digest);
