// Entry of the setup program: parse the command line, choose the operation
// and the interface, run it, tear down.
#include <QtCore/QString>
#include <QtCore/QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "bundle.h"
#include "cclib.h"
#include "ccnetinit.h"
#include "ccstringlist.h"
#include "cctrace.h"
#include "cmdline.h"
#include "installassert.h"
#include "platconsole.h"
#include "platend.h"
#include "platlibrary.h"
#include "platmachine.h"
#include "platsysdirs.h"
#include "runmode.h"
#include "textinstallation.h"
#include "wizardentry.h"

namespace {

// Texts of the string file are UTF-8.
void WriteUtf8(const char* text)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << QString::fromUtf8(text);
    out.flush();
    std::fflush(stdout);
}

// The console title of a text run: the text of the key, which the name of
// what it works on follows, and the product's name.
void SetTitle(Installation* installer, const char* sid)
{
    CcString title;
    CcString product;
    installer->GetString(&title, sid, installer->GetLocFilePath());
    installer->GetString(&product, "SID_PRODUCT_NAME", installer->GetLocFilePath());
    title.Append(product.GetBuffer());
    plat::SetConsoleTitle(title.GetBuffer() != nullptr ? title.GetBuffer() : "");
}

// The wizards live in a library beside the program, loaded only to show
// one, so that the other interfaces never load the GUI libraries. Without
// it the wizard cannot be shown: said on stderr, result 1.
int RunWizard(int& argc, char** argv, CmdLine* cmdLine, bool uninstall)
{
    std::string path;
    if (plat::ModuleDir(path) != 0)
        path.clear();
    path += kWizardLibrary;
    std::string error;
    void* library = plat::LoadLibraryFile(path.c_str(), error);
    void* entry = library != nullptr ? plat::LibraryFunction(library, QVX_WIZARD_ENTRY, error) : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "Setup cannot show its wizard: %s cannot be loaded (%s). Run setup -t or setup -s.\n",
                     path.c_str(), error.c_str());
        return 1;
    }
    reinterpret_cast<QvxRunWizardFunction>(entry)(&argc, argv, cmdLine, uninstall ? 1 : 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Every path of the run lies in the machine: one that cannot be made or
    // read (its TEMP a file, say) leaves the run nothing to work on.
    std::string machine;
    if (plat::MachineRoot(machine) != 0) {
        std::fprintf(stderr, "Setup cannot use its machine (KVQ_MACHINE): %s.\n", std::strerror(errno));
        return 1;
    }
    if (CcLibInit() != 1) {
        INSTALL_ASSERT(0, "FALSE");
        CcLibTerm();
        return 1;
    }
    if (NetInit() != 0) {
        INSTALL_ASSERT(0, "FALSE");
        NetShutdown();
        return 1;
    }

    CcDynStringList allowed;
    CcDynStringList valueTaking;
    allowed.Split("s;t;r;l;c;d;m;p;u;f;n;b;h;a;selfx", ";");
    valueTaking.Split("l;d;m;p;u;a;selfx", ";");
    CmdLine* cmdLine = new CmdLine(argc, argv, allowed, valueTaking);

    int operation = OP_HELP;
    int mode = IF_WIZARD;
    int result = 0;
    int exitCode = 0;
    bool wizardShown = false;
    // A bad command line shows the help; its result is never shown.
    if (!cmdLine->HasError()) {
        operation = GetOperation(cmdLine);
        mode = GetInterfaceMode(cmdLine);
    }
    // Nobody is there to answer the library's message boxes in these runs.
    TraceSetUnattended(mode == IF_SILENT || mode == IF_BUNDLE ? 1 : 0);
    // The console of the help and text runs is the terminal or the pipes we
    // were started with; unbuffered, so that every prompt shows before its
    // read and no read takes more than it uses.
    if (mode == IF_TEXT || operation == OP_HELP) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        std::setvbuf(stdin, nullptr, _IONBF, 0);
    }
    Installation* installer = nullptr;
    // Every text the run shows or logs comes from its string file: without
    // one it stops at once (a failed start-up), having changed nothing.
    const auto strings = [&exitCode](Installation* run) {
        if (run->CheckStringFile())
            return true;
        exitCode = 1;
        return false;
    };
    if (operation == OP_HELP) {
        installer = new TextInstallation(cmdLine);
        if (strings(installer)) {
            installer->PrintHelp(cmdLine);
            installer->WaitForEnter();
        }
    } else if (mode == IF_SILENT) {
        // The base object answers every question: the silent run. Its result
        // is in the log; the exit code stays 0.
        installer = new Installation(cmdLine);
        if (!strings(installer)) {
            // Stopped at its start, as said on stderr.
        } else if (operation == OP_UNINSTALL) {
            installer->Log("Proceeding with Silent Uninstall ...\n");
            result = installer->RunUninstall(cmdLine);
        } else {
            installer->Log("Proceeding with Silent Install ...\n");
            result = installer->RunInstall(cmdLine);
        }
    } else if (mode == IF_TEXT) {
        auto* text = new TextInstallation(cmdLine);
        installer = text;
        if (!strings(installer)) {
            // Stopped at its start, as said on stderr.
        } else if (operation == OP_UNINSTALL) {
            installer->Log("Proceeding with Text Uninstall ...\n");
            SetTitle(installer, "SID_UNINSTALLING");
            result = installer->RunUninstall(cmdLine);
        } else {
            installer->Log("Proceeding with Text Install ...\n");
            SetTitle(installer, "SID_INSTALLING");
            result = installer->RunInstall(cmdLine);
        }
        if (exitCode == 0 && result != kInstallSuccess && result != kUninstallSuccess) {
            text->EndLine();
            for (const char* message : {installer->GetResultMessage(), installer->GetFPMErrorMessage()}) {
                if (message != nullptr) {
                    WriteUtf8(message);
                    WriteUtf8("\n");
                }
            }
            installer->WaitForEnter();
        }
        WriteUtf8("\n\n");
    } else if (mode == IF_BUNDLE) {
        // A bundle run never uninstalls: no installer object is made and
        // nothing is reported.
        if (operation != OP_UNINSTALL) {
            installer = new BundleInstallation(cmdLine);
            if (strings(installer)) {
                installer->Log("Proceeding with Bundle Install ...\n");
                result = installer->RunInstall(cmdLine);
            }
        }
    } else if (mode == IF_WIZARD && (operation == OP_INSTALL || operation == OP_UNINSTALL)) {
        exitCode = RunWizard(argc, argv, cmdLine, operation == OP_UNINSTALL);
        wizardShown = true;
    }

    // A script reads the result from the log; without one it goes to stderr
    // (a text run has shown the texts of a failure already).
    if (installer != nullptr && operation != OP_HELP)
        installer->ReportWithoutLog(mode != IF_TEXT || result == kInstallSuccess || result == kUninstallSuccess);
    // The installer leaves its log open for the whole run; it ends here.
    FILE* log = installer ? installer->GetLogFile() : nullptr;
    delete cmdLine;
    delete installer;
    if (log)
        std::fclose(log);
    NetShutdown();
    CcLibTerm();
    // The run's own teardown is done; the libraries' at exit would free only
    // what the end of the process frees. A run that showed the wizard ends
    // as the GUI libraries expect.
    if (wizardShown)
        return exitCode;
    return plat::EndProcess(exitCode);
}
