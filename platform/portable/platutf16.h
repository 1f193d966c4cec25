// platutf16.h - UTF-8 and UTF-16 inside the platform layer (the shell-link
// format stores its strings in UTF-16, and the shell objects take their file
// names in it).
#pragma once

#include <string>

namespace plat {

// False for bytes that are not UTF-8 (overlong forms and surrogates
// included); out is then unspecified.
bool Utf8ToUtf16(const std::string& text, std::u16string& out);
// False for a lone surrogate.
bool Utf16ToUtf8(const std::u16string& text, std::string& out);

} // namespace plat
