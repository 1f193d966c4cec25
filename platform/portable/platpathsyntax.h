// platpathsyntax.h - the components of a Windows-form path, apart from any
// machine (the separators and drive letters are platpath.h's).
#pragma once

#include <string>
#include <vector>

namespace plat {

// Appends the components of text to parts, taking out "." and ".." (which
// stops at the first component: ".." never climbs above a drive's root).
void AddPathComponents(const char* text, std::vector<std::string>& parts);

} // namespace plat
