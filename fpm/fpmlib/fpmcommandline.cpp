#include "fpmcommandline.h"

namespace {

bool NeedsQuotes(const std::string& arg)
{
    return arg.empty() || arg.find_first_of(" \t\"") != std::string::npos;
}

void AppendArgument(std::string& line, const std::string& arg)
{
    if (!NeedsQuotes(arg)) {
        line += arg;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are escapes: double them, then escape
        // the quote itself.
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    // Before the closing quote they must be doubled as well.
    line.append(backslashes * 2, '\\');
    line += '"';
}

} // namespace

std::string FPMJoinCommandLine(const std::vector<std::string>& argv)
{
    std::string line;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i != 0) {
            line += ' ';
            AppendArgument(line, argv[i]);
        } else if (argv[0].find_first_of(" \t") != std::string::npos || argv[0].empty()) {
            line += '"' + argv[0] + '"';
        } else {
            line += argv[0];
        }
    }
    return line;
}

// As _splitpath gives drive and directory, without its 256-byte fields.
std::string FPMProgramDirectory(const std::string& program)
{
    const size_t last = program.find_last_of("\\/");
    if (last != std::string::npos)
        return program.substr(0, last + 1);
    const bool drive = program.size() >= 2 && program[1] == ':';
    return drive ? program.substr(0, 2) : std::string();
}
