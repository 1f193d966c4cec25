/*
 * Starts child processes through the plat layer, with CcRunProcessInDir splitting the line and
 * folding the outcome into one int, and CcPOpen and CcPClose sharing one mutex.
 */
#include "ccprocess.h"

#include "ccmutex.h"
#include "platprocess.h"

int CcRunProcess(const char* commandLine, int wait)
{
    return CcRunProcessInDir(commandLine, wait, nullptr);
}

int CcRunProcessInDir(const char* commandLine, int wait, const char* workDir)
{
    if (commandLine == nullptr || *commandLine == '\0')
        return -1;
    plat::RunOptions options;
    options.workDir = workDir;
    options.wait = wait != 0;
    plat::RunResult result;
    if (plat::RunProcess(plat::SplitCommandLine(commandLine), options, &result) != 0)
        return -1;
    // Without waiting there is no exit to report, so result is left unread.
    if (!options.wait)
        return 0;
    return result.exited ? result.exitCode : -1;
}

FILE* CcPOpen(const char* commandLine, const char* mode)
{
    // The lock covers the opening alone; the caller uses the stream without it.
    CcScopedLock<CcMutex> lock(CcPopenMutex());
    return plat::POpen(commandLine, mode);
}

int CcPClose(FILE* stream)
{
    CcScopedLock<CcMutex> lock(CcPopenMutex());
    return plat::PClose(stream);
}

int CcLogonUser(const char*, const char*, const char*)
{
    // This machine has no accounts to log on to; nothing in the system asks.
    return 0;
}
