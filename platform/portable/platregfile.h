// platregfile.h - the REGEDIT4 text form of one hive: the "REGEDIT4" line,
// then a "[ROOT\path]" header per key and one line per value:
//   @="text"  "name"="text"  "n"=dword:0000002a  "n"=hex:01,02
//   "n"=hex(7):61,00,00  (any type code in hex; the bytes as stored)
// Quoted text escapes '\' and '"' with a backslash; bytes of a hex list may
// run on over lines ending in '\'. ';' starts a comment line. The writer's
// second line promises a last line "; end of hive": a hive that makes the
// promise and lacks that line was cut, and is refused; one without the
// promise (an older writer's, or one made by hand) is read as it stands.
#pragma once

#include <cstddef>
#include <string>

#include "platregtree.h"

namespace plat {

// Fills root (emptied first) from text whose headers must all start with
// rootName. False on anything malformed, with *badLine its 1-based line.
bool ParseRegFile(const std::string& text, const char* rootName, RegNode& root, size_t* badLine);

// Text that ParseRegFile reads back to the same tree. Strings with control
// characters are written as hex(1) and keep every byte.
std::string WriteRegFile(const RegNode& root, const char* rootName);

// The text of a fresh machine's hive.
std::string DefaultHiveText(RegRoot root);

} // namespace plat
