// The Windows command-line splitter on any line, and the setup program's
// own command line on any argument vector.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cmdline.h"
#include "fuzzentry.h"
#include "fuzzsetupargs.h"
#include "platprocess.h"
#include "runmode.h"

namespace kvqfuzz {

void SplitCommandLine(const uint8_t* data, size_t size)
{
    // A command line ends at its first NUL, as the text of a step does.
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> args = plat::SplitCommandLine(line.c_str());
    size_t bytes = 0;
    for (const std::string& a : args) {
        bytes += a.size();
        if (a.find('\0') != std::string::npos)
            Broken("an argument holds a NUL");
    }
    // Quotes and backslash pairs only ever shrink the text.
    if (bytes > std::strlen(line.c_str()))
        Broken("the arguments are longer than the line");
}

void CmdLine(const uint8_t* data, size_t size)
{
    // The arguments after the program name, one per NUL-terminated piece.
    std::vector<std::string> store{"setup.exe"};
    std::string piece;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            store.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(static_cast<char>(data[i]));
        }
    }
    if (!piece.empty())
        store.push_back(piece);
    std::unique_ptr<::CmdLine> parsed = MakeSetupCmdLine(store);
    ::CmdLine& cmdLine = *parsed;
    if (cmdLine.GetCount() < 0 || cmdLine.GetCount() > ::CmdLine::kMaxEntries)
        Broken("the entry count is outside the table");
    for (int i = 0; i < cmdLine.GetCount(); ++i) {
        cmdLine.GetOption(i);
        cmdLine.GetArg(i);
    }
    cmdLine.GetOption(cmdLine.GetCount());
    cmdLine.GetProgramName();
    GetOperation(&cmdLine);
    GetInterfaceMode(&cmdLine);
}

} // namespace kvqfuzz
