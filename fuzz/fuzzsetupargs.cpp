/*
 * Builds a CmdLine from strings, giving it the allowed options and those that need a value as
 * separate lists.
 */
#include "fuzzsetupargs.h"

#include "ccstringlist.h"
#include "cmdline.h"

namespace kvqfuzz {

std::unique_ptr<::CmdLine> MakeSetupCmdLine(std::vector<std::string> args)
{
    CcDynStringList allowed;
    CcDynStringList valueTaking;
    allowed.Split("s;t;r;l;c;d;m;p;u;f;n;b;h;a;selfx", ";");
    valueTaking.Split("l;d;m;p;u;a;selfx", ";");
    // These pointers lead into args, so its strings must stay unchanged until the constructor
    // returns.
    std::vector<char*> argv;
    for (std::string& s : args)
        argv.push_back(&s[0]);
    argv.push_back(nullptr);
    return std::make_unique<::CmdLine>(static_cast<int>(args.size()), argv.data(), allowed, valueTaking);
}

} // namespace kvqfuzz
