// Whether a program's output, a log or a file holds a piece of text.
#pragma once

#include <string>

inline bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
