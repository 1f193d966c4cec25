// The install log as tests read it.
#pragma once

#include <string>

// The log text after its first line (the date and time of the run start);
// "<no date line>" when the text holds no complete line.
inline std::string LogAfterDateLine(const std::string& log)
{
    size_t end = log.find('\n');
    return end == std::string::npos ? "<no date line>" : log.substr(end + 1);
}
