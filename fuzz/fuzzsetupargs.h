// fuzzsetupargs.h - the setup program's command line, parsed with the
// program's own option sets.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CmdLine;

namespace kvqfuzz {

// args holds the program name first.
std::unique_ptr<::CmdLine> MakeSetupCmdLine(std::vector<std::string> args);

} // namespace kvqfuzz
