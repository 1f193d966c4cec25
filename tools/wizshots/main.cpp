// wizshots: pictures of the wizards' pages for the README.
//
//   wizshots <dir> <prefix> all|<page> [setup options...]
//
// Runs where setup.exe would (its own directory is the wizard's source
// directory), walks the real wizard through its pages and saves each one as
// <dir>/<prefix>-NN-<page>.png, NN being the page's place in the wizard.
// Without -r it runs from a staged distribution on a fresh machine root:
// "all" takes the install wizard's ten pages, those of a new install, then
// those of an upgrade of an older installation, which it records on the
// machine; a page name takes that page of a new install. With -r it runs
// from the target directory of an installed product and takes the uninstall
// wizard's three pages. The pages of work that runs in the wizards' workers
// are shown with their bars part-way. Nothing is installed or removed.
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cclib.h"
#include "ccnetinit.h"
#include "ccstringlist.h"
#include "cmdline.h"
#include "platfile.h"
#include "platregistry.h"
#include "setup_impl.h"
#include "uninstaller_impl.h"
#include "wizardflags.h"

namespace {

const std::vector<const char*> kSetupPages = {"Welcome",        "License",       "Previous",       "InstallSettings",
                                              "InstallSummary", "Backup",        "BackupProgress", "RemoveSettings",
                                              "InstallProgress", "InstallComplete"};
const std::vector<const char*> kUninstallPages = {"UninstallWelcome", "UninstallProgress", "UninstallComplete"};

void Settle()
{
    QEventLoop loop;
    QTimer::singleShot(150, &loop, &QEventLoop::quit);
    loop.exec();
}

// Every question on the way gets its default answer (Yes, Continue, OK).
void AnswerBoxes(QObject* context)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (QAbstractButton* answer = box->defaultButton())
                answer->click();
        }
    });
    timer->start(20);
}

class Shots {
public:
    Shots(std::string dir, std::string prefix, std::string only, std::vector<std::string> args)
        : dir_(std::move(dir)), prefix_(std::move(prefix)), only_(std::move(only)), args_(std::move(args))
    {
        allowed_.Split("s;t;r;l;c;d;m;p;u;f;n;b;h;a;selfx", ";");
        valueTaking_.Split("l;d;m;p;u;a;selfx", ";");
    }

    int failures = 0;

    // The wizard's command line: setup.exe and the options given.
    CmdLine* Command()
    {
        std::vector<std::string> store{"setup.exe"};
        store.insert(store.end(), args_.begin(), args_.end());
        std::vector<char*> argv;
        for (std::string& s : store)
            argv.push_back(&s[0]);
        argv.push_back(nullptr);
        cmdLines_.push_back(std::make_unique<CmdLine>(static_cast<int>(store.size()), argv.data(), allowed_,
                                                      valueTaking_));
        return cmdLines_.back().get();
    }

    Setup_Impl* Wizard()
    {
        CmdLine* cmdLine = Command();
        auto* wizard = new Setup_Impl(cmdLine, nullptr, "setup", false, kWizardWindowFlags);
        wizards_.emplace_back(wizard);
        wizard->Start(cmdLine);
        return Shown(wizard);
    }

    Uninstaller_Impl* Uninstaller()
    {
        auto* wizard = new Uninstaller_Impl(Command(), nullptr, "uninstall", false, kWizardWindowFlags);
        wizards_.emplace_back(wizard);
        return Shown(wizard);
    }

    // The page shown now, if it is one to take; pages are numbered by their
    // place in the full list, as some wizards leave pages out.
    void Take(WizardBase* wizard, const std::vector<const char*>& pages = kSetupPages)
    {
        const QString page = wizard->currentPage()->objectName();
        if (only_ != "all" && page.toStdString() != only_)
            return;
        int number = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (page == QString::fromLatin1(pages[i]))
                number = static_cast<int>(i) + 1;
        }
        Settle();
        char name[64];
        std::snprintf(name, sizeof name, "-%02d-", number);
        const std::string file = dir_ + "/" + prefix_ + name + page.toLower().toStdString() + ".png";
        if (!wizard->grab().save(QString::fromStdString(file))) {
            std::fprintf(stderr, "wizshots: cannot write %s\n", file.c_str());
            ++failures;
            return;
        }
        std::printf("%s\n", file.c_str());
    }

    // A page that the workers would reach, shown as they show it: its bar
    // part-way, Back and Next off, Cancel there (where the work cannot stop,
    // it says so).
    void Show(WizardBase* wizard, QWidget* page, QProgressBar* bar, int value,
              const std::vector<const char*>& pages = kSetupPages)
    {
        wizard->setBackEnabled(page, false);
        wizard->setNextEnabled(page, false);
        wizard->showPage(page);
        wizard->cancelButton()->show();
        bar->setValue(value);
        Take(wizard, pages);
    }

    bool RemovesProduct() const
    {
        for (const std::string& arg : args_) {
            if (arg == "-r")
                return true;
        }
        return false;
    }

    bool All() const { return only_ == "all"; }

    // Ends the wizards shown so far: each holds the machine's run lock
    // until it goes, and the next would wait for it and show its refusal.
    void CloseWizards() { wizards_.clear(); }

private:
    std::string dir_;
    std::string prefix_;
    std::string only_;
    std::vector<std::string> args_;
    CcDynStringList allowed_;
    CcDynStringList valueTaking_;
    std::vector<std::unique_ptr<CmdLine>> cmdLines_;
    std::vector<std::unique_ptr<WizardBase>> wizards_;

    template <class Wizard>
    static Wizard* Shown(Wizard* wizard)
    {
        wizard->show();
        Settle();
        return wizard;
    }
};

void NewInstall(Shots& shots)
{
    Setup_Impl* wizard = shots.Wizard();
    if (wizard->IsAborted()) {
        std::fprintf(stderr, "wizshots: the wizard's start-up checks failed (%d)\n", wizard->GetStatus());
        ++shots.failures;
        return;
    }
    shots.Take(wizard);
    wizard->next();
    wizard->rbLicenseYes->click();
    shots.Take(wizard);
    wizard->next();
    shots.Take(wizard);
    wizard->next();
    shots.Take(wizard);
    if (!shots.All())
        return;
    shots.Show(wizard, wizard->InstallProgress, wizard->pbarInstall, 42);
    // The result of a run that went through.
    wizard->ShowResults();
    wizard->backButton()->hide();
    wizard->cancelButton()->hide();
    wizard->showPage(wizard->InstallComplete);
    shots.Take(wizard);
}

// An installation of 5.6, made before the package manager, in C:\KVQ56.
bool RecordOlderInstall()
{
    if (plat::MakeDir("C:\\KVQ56") != 0)
        return false;
    FILE* service = plat::FOpen("C:\\KVQ56\\kvquorvexd.exe", "wb");
    if (service == nullptr)
        return false;
    std::fputs("#!/bin/sh\nexit 0\n", service);
    std::fclose(service);
    plat::RegKey product;
    plat::RegKey version;
    return plat::SetExecutable("C:\\KVQ56\\kvquorvexd.exe", true) == 0
           && plat::RegKey(plat::RegRoot::LocalMachine).Create("SOFTWARE\\Tallmerrow\\KV Quorvane", product)
                  == plat::RegStatus::Ok
           && product.SetValue("ProgramFiles", plat::RegType::String, "C:\\KVQ56", 9) == plat::RegStatus::Ok
           && product.Create("5.6", version) == plat::RegStatus::Ok;
}

void Upgrade(Shots& shots)
{
    if (!RecordOlderInstall()) {
        std::fprintf(stderr, "wizshots: cannot record the older installation\n");
        ++shots.failures;
        return;
    }
    Setup_Impl* wizard = shots.Wizard();
    wizard->next();
    wizard->rbLicenseYes->click();
    wizard->next();
    shots.Take(wizard);
    wizard->next();
    wizard->next();
    wizard->next();
    shots.Take(wizard);
    shots.Show(wizard, wizard->BackupProgress, wizard->pbarBackup, 36);
    shots.Show(wizard, wizard->RemoveSettings, wizard->pbarRemove, 64);
}

// The uninstall wizard of the installed product: Welcome, the removal with
// its bar part-way, and a success.
void Uninstall(Shots& shots)
{
    Uninstaller_Impl* wizard = shots.Uninstaller();
    if (wizard->GetStatus() != 117) {
        std::fprintf(stderr, "wizshots: the uninstall wizard found no product to remove (%d)\n", wizard->GetStatus());
        ++shots.failures;
        return;
    }
    shots.Take(wizard, kUninstallPages);
    shots.Show(wizard, wizard->UninstallProgress, wizard->pbarUninstall, 58, kUninstallPages);
    wizard->ShowResults();
    wizard->backButton()->hide();
    wizard->cancelButton()->hide();
    wizard->showPage(wizard->UninstallComplete);
    shots.Take(wizard, kUninstallPages);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: wizshots <dir> <prefix> all|<page> [setup options...]\n");
        return 2;
    }
    if (CcLibInit() != 1 || NetInit() != 0) {
        std::fprintf(stderr, "wizshots: the library did not start\n");
        return 1;
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        AnswerBoxes(&app);
        Shots shots(argv[1], argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
        if (shots.RemovesProduct()) {
            Uninstall(shots);
        } else {
            NewInstall(shots);
            if (shots.All()) {
                shots.CloseWizards();
                Upgrade(shots);
            }
        }
        result = shots.failures == 0 ? 0 : 1;
    }
    NetShutdown();
    CcLibTerm();
    return result;
}
