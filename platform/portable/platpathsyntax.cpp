// The grammar of Windows-form paths that the drive mapping builds on.
#include "platpathsyntax.h"

#include "platpath.h"

namespace plat {

void AddPathComponents(const char* text, std::vector<std::string>& parts)
{
    while (*text != '\0') {
        while (IsSeparator(*text))
            ++text;
        const char* end = text;
        while (*end != '\0' && !IsSeparator(*end))
            ++end;
        const std::string part(text, static_cast<size_t>(end - text));
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        text = end;
    }
}

} // namespace plat
