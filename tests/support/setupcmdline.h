// The command line of a run in a test: setup.exe with the arguments, parsed
// with the program's own options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ccstringlist.h"
#include "cmdline.h"

inline std::unique_ptr<CmdLine> SetupCmdLine(const std::vector<const char*>& args)
{
    CcDynStringList allowed;
    CcDynStringList valueTaking;
    allowed.Split("s;t;r;l;c;d;m;p;u;f;n;b;h;a;selfx", ";");
    valueTaking.Split("l;d;m;p;u;a;selfx", ";");
    std::vector<std::string> store{"setup.exe"};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : store)
        argv.push_back(&s[0]);
    argv.push_back(nullptr);
    return std::make_unique<CmdLine>(static_cast<int>(store.size()), argv.data(), allowed, valueTaking);
}
