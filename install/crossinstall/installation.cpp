// Construction, Init and the small members of the installer object.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "ccprofile.h"
#include "cmdline.h"
#include "installassert.h"
#include "platpath.h"
#include "productfiles.h"

namespace {

// Versions installed before the package manager existed.
const char* const kPreFPMVersions = "2.0;3.0;4.0;4.1;5.0;5.1;5.4;5.5;5.6";

}  // namespace

Installation::Installation(CmdLine* cmdLine)
    : m_logFile(nullptr),
      m_progress(nullptr),
      m_removedPackages(0)
{
    m_preFPMVersions.Split(kPreFPMVersions, ";");
    Init(cmdLine);
}

// The log stays open: a run writes to it until the process ends. The
// working copy is this run's own; the run lock goes last.
Installation::~Installation()
{
    RemoveWorkingCopy();
    ReleaseRunLock();
}

void Installation::Init(CmdLine* cmdLine)
{
    SetSourceDirectory();
    // Before the log: a run that waits in vain must leave the running one's
    // log and working copy alone.
    if (TakeRunLock()) {
        OpenLog();
        CopyInstallIniToTemp();
    } else {
        OpenLog(kBusyLogName);
        CcPath source(m_paths.sourceDirectory);
        source.Append("install.ini");
        m_paths.installIniPath = source;
    }
    ReadVersion();
    SelectLanguage(cmdLine);
    ReadTargetDirFlag();
    SetLicensePath();

    int append = m_runLock.held ? FindInCmdLine(cmdLine, "a") : -1;
    if (append >= 0) {
        CcString files;
        CcIniReadString("qvx", "required_install_files", "__no_files__", files, GetInstallIniPath());
        files.Append(";");
        files.Append(cmdLine->GetArg(append));
        ProductFiles(*this).WriteIni("qvx", "required_install_files", files.GetBuffer(), GetInstallIniPath());
    }

    if (FindInCmdLine(cmdLine, "s") >= 0)
        m_runSettings.silent = 1;
    if (FindInCmdLine(cmdLine, "f") >= 0)
        m_runSettings.force = 1;
    if (FindInCmdLine(cmdLine, "n") >= 0)
        m_runSettings.keepSettings = 0;
    // Only the path: the directory comes with the install's first change.
    if (FindInCmdLine(cmdLine, "r") >= 0)
        m_runSettings.uninstallRun = 1;
    else
        SetCommonFilesDirectory();
}

void Installation::SetSourceDirectory()
{
    m_paths.sourceDirectory.SetToModuleDir(nullptr);
}

void Installation::SelectLanguage(CmdLine* cmdLine)
{
    int accepted = 0;
    if (FindInCmdLine(cmdLine, "t") >= 0) {
        accepted = SetLanguage("en");
    } else {
        for (int i = 0; i < cmdLine->GetCount(); ++i) {
            if (qstricmp(cmdLine->GetOption(i), "l") != 0)
                continue;
            const char* code = cmdLine->GetArg(i);
            INSTALL_ASSERT(code != nullptr, "ptrC->GetArg(i) != NULL");
            accepted = SetLanguage(code ? code : "");
            if (!accepted)
                Log("Non-fatal error;%s is an invalid locale;", code ? code : "");
            break;
        }
    }
    if (!accepted) {
        Log("Using OS locale.\n");
        SetLanguage(nullptr);
    }
    SelectLanguageFiles();
}

int Installation::FindInCmdLine(CmdLine* cmdLine, const char* option)
{
    for (int i = 0; i < cmdLine->GetCount(); ++i) {
        if (qstricmp(cmdLine->GetOption(i), option) == 0)
            return i;
    }
    return -1;
}

const char* Installation::GetUrl()
{
    // Built once: a later port or name change does not alter the text.
    if (m_url.Length() == 0)
        m_url.Format("http://%s:%d/", GetMachineName(), m_runSettings.port);
    return m_url.GetBuffer();
}

void Installation::Log(const char* format, ...)
{
    if (!m_logFile)
        return;
    va_list args;
    va_start(args, format);
    const int written = std::vfprintf(m_logFile, format, args);
    va_end(args);
    if ((std::fflush(m_logFile) != 0 || written < 0) && m_logError == 0)
        m_logError = errno != 0 ? errno : EIO;
}

void Installation::ReportWithoutLog(bool withResult)
{
    if (m_logError == 0)
        return;
    std::string full;
    if (plat::FullWindowsPath(GetLogPath(), full) != 0)
        full = GetLogPath();
    std::fprintf(stderr, "Setup could not write its log %s: %s.\n", full.c_str(), std::strerror(m_logError));
    if (withResult) {
        for (const char* message : {GetResultMessage(), GetFPMErrorMessage()}) {
            if (message != nullptr)
                std::fprintf(stderr, "%s\n", message);
        }
    }
    std::fflush(stderr);
}
