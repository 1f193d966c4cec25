// Step commands of package headers: split into an argument vector by the
// Windows rules, and joined back into one line for the log and the rows.
#pragma once

#include <string>
#include <vector>

// The arguments quoted so that splitting the line gives them back: the
// program token is quoted when it holds a blank (its backslashes are plain);
// every other argument by the C runtime's rules (backslashes doubled before
// a quote, quotes escaped).
std::string FPMJoinCommandLine(const std::vector<std::string>& argv);

// The drive and directory of a program token ("" when it has none).
std::string FPMProgramDirectory(const std::string& program);
