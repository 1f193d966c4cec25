// The child program of the process tests (testchild.cpp), and a way to put
// copies of it into a test machine.
#pragma once

#include <filesystem>
#include <string>

#include "tempmachine.h"

// The host path of the built child program.
inline const char* TestChildPath()
{
    return KVQ_TEST_CHILD;
}

// Copies the child to a Windows path of the machine, making its directories.
inline void InstallTestChild(const TempMachine& machine, const std::string& winPath)
{
    std::filesystem::path to = machine.Host(winPath);
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(TestChildPath(), to,
                               std::filesystem::copy_options::overwrite_existing);
}
