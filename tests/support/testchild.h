// The child program of the process tests (testchild.cpp), and a way to put
// copies of it into a test machine.
#pragma once

#include <filesystem>
#include <string>

#include "platpath.h"
#include "tempmachine.h"

// The host path of the built child program.
inline const char* TestChildHostPath()
{
    return KVQ_TEST_CHILD;
}

// Copies the child to a Windows path of the machine, making its directories.
inline void InstallTestChild(const TempMachine& machine, const std::string& winPath)
{
    std::filesystem::path to = machine.Host(winPath);
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(TestChildHostPath(), to,
                               std::filesystem::copy_options::overwrite_existing);
}

// The child as the active machine's program C:\WINDOWS\system32\testchild
// (copied there when missing): a program runs from inside the machine only.
inline std::string TestChildPath()
{
    const std::string win = "C:\\WINDOWS\\system32\\testchild";
    std::string host;
    if (plat::ToHostPath(win.c_str(), host) == 0 && !std::filesystem::exists(host))
        std::filesystem::copy_file(TestChildHostPath(), host);
    return win;
}
