// The step-command program of package tests (stephelper.cpp), and a way to
// put a copy of it into a test machine.
#pragma once

#include <filesystem>
#include <string>

#include "tempmachine.h"

// Copies the helper to a Windows path of the machine, making its directories.
inline void InstallStepHelper(const TempMachine& machine, const std::string& winPath)
{
    std::filesystem::path to = machine.Host(winPath);
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(KVQ_STEP_HELPER, to, std::filesystem::copy_options::overwrite_existing);
}
