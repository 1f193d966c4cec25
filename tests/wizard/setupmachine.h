// A fresh machine with a staged distribution in C:\dist\ for the install
// wizard's tests: the test string file (every text is its own key), a
// one-package install.ini with its package file, the licence and README. The
// machine is "QUORVHOST" with one local interface; names resolve only
// through a fake resolver. Message boxes are answered by ModalAnswers.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cclib.h"
#include "ccnetinit.h"
#include "cctracesettings.h"
#include "cmdline.h"
#include "knownnamesresolver.h"
#include "machinefile.h"
#include "platfile.h"
#include "platnetdb.h"
#include "platnetif.h"
#include "platregistry.h"
#include "samplestrings.h"
#include "setup_impl.h"
#include "tempmachine.h"
#include "wizardflags.h"
#include "setupcmdline.h"

// One message box as it was answered.
struct SeenBox {
    QString title;
    QString text;
    QString answer;
};

// Answers every message box that comes up, in order, with the button of the
// given text; "<Escape>" presses Escape instead. A box beyond the answers is
// recorded with the answer "<none>" and left with its first button, so that
// a test never hangs on it.
class ModalAnswers : public QObject {
public:
    explicit ModalAnswers(std::deque<QString> answers = {}) : answers_(std::move(answers))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }
    void Add(const QString& answer) { answers_.push_back(answer); }

    std::vector<SeenBox> seen;

    QStringList Titles() const
    {
        QStringList titles;
        for (const SeenBox& box : seen)
            titles << box.title;
        return titles;
    }

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        QString answer = QStringLiteral("<none>");
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        seen.push_back({box->windowTitle(), box->text(), answer});
        if (answer == QStringLiteral("<Escape>")) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == answer || answer == QStringLiteral("<none>")) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << answer.toStdString() << " in " << box->windowTitle().toStdString();
        box->buttons().value(0)->click();
    }

    std::deque<QString> answers_;
    QTimer timer_;
};

class SetupMachine : public ::testing::Test {
protected:
    static constexpr const char* kDist = "C:\\dist\\";
    static constexpr const char* kLocalAddress = "10.1.2.3";
    static constexpr const char* kDefaultTarget = "C:\\Program Files\\KV Quorvane";

    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        machine_.SetModuleDir(kDist);
        machine_.SetUserLocale("English_United States.1252");
        machine_.SetComputerName("QUORVHOST");
        machine_.SetResolver(&resolver_);
        machine_.SetInterfaces({{inet_addr(kLocalAddress), inet_addr("255.255.255.0"),
                                 plat::ws::kIffUp | plat::ws::kIffBroadcast}});
        TraceForgetIniPath();
        ASSERT_EQ(plat::MakeDir("C:\\dist"), 0);
        Stage(std::string(KVQ_CROSSINSTALL_DATA) + "/setup_en.loc", "setup_en.loc");
        Stage(std::string(KVQ_CROSSINSTALL_DATA) + "/install_minimal.ini", "install.ini");
        PutDist("core.pkg", "package bytes");
        PutDist("license_en.txt", "The licence.\n");
        PutDist("readme_en.txt", "The README.\n");
        libStarted_ = CcLibInit() == 1;
        ASSERT_TRUE(libStarted_);
        netStarted_ = NetInit() == 0;
        ASSERT_TRUE(netStarted_);
    }

    void TearDown() override
    {
        Drop();
        if (netStarted_)
            NetShutdown();
        if (libStarted_)
            CcLibTerm();
        TraceForgetIniPath();
    }

    // Ends the wizard of the run, and its log, which outlives it.
    void Drop()
    {
        if (wizard_ && wizard_->GetLogFile())
            std::fclose(wizard_->GetLogFile());
        wizard_.reset();
        cmdLine_.reset();
    }

    // Copies a host file into the distribution.
    void Stage(const std::string& hostPath, const std::string& name)
    {
        PutDist(name, sample::ReadText(hostPath));
    }
    void PutDist(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(PutFile((std::string(kDist) + name).c_str(), text));
    }

    // The wizard of a run with these arguments (without argv[0]), started
    // and shown.
    Setup_Impl& Start(const std::vector<const char*>& args = {})
    {
        cmdLine_ = SetupCmdLine(args);
        wizard_ = std::make_unique<Setup_Impl>(cmdLine_.get(), nullptr, "setup", false,
                                               kWizardWindowFlags);
        wizard_->Start(cmdLine_.get());
        wizard_->show();
        return *wizard_;
    }

    // The wizard's pages in order, by object name.
    QStringList Pages() const
    {
        QStringList names;
        for (int i = 0; i < wizard_->pageCount(); ++i)
            names << wizard_->page(i)->objectName();
        return names;
    }
    QString Current() const { return wizard_->currentPage()->objectName(); }

    // The real buttons, as the user clicks them; modal boxes on the way are
    // answered by the answers given.
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void Next() { Click(wizard_->nextButton()); }
    void Back() { Click(wizard_->backButton()); }
    void Cancel() { Click(wizard_->cancelButton()); }

    // From Welcome through an accepted licence.
    void AcceptLicence()
    {
        ASSERT_EQ(Current(), QStringLiteral("Welcome"));
        Next();
        ASSERT_EQ(Current(), QStringLiteral("License"));
        Click(wizard_->rbLicenseYes);
        Next();
    }

    std::string Log() const { return GetFile(wizard_->GetLogPath()); }

    // An older installation (pre-package-manager version) in C:\Old with its
    // service program, as the registry records it.
    void MakeOlderInstall(const char* version = "5.6")
    {
        ASSERT_EQ(plat::MakeDir("C:\\Old"), 0);
        ASSERT_TRUE(PutFile("C:\\Old\\kvquorvexd.exe", "#!/bin/sh\nexit 0\n"));
        ASSERT_EQ(plat::SetExecutable("C:\\Old\\kvquorvexd.exe", true), 0);
        plat::RegKey product;
        ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create("SOFTWARE\\Tallmerrow\\KV Quorvane", product),
                  plat::RegStatus::Ok);
        ASSERT_EQ(product.SetValue("ProgramFiles", plat::RegType::String, "C:\\Old", 7), plat::RegStatus::Ok);
        plat::RegKey sub;
        ASSERT_EQ(product.Create(version, sub), plat::RegStatus::Ok);
    }

    TempMachine machine_;
    KnownNamesResolver resolver_;
    std::unique_ptr<CmdLine> cmdLine_;
    std::unique_ptr<Setup_Impl> wizard_;
    bool libStarted_ = false;
    bool netStarted_ = false;
};
