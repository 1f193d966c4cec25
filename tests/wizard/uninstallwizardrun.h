// The uninstall wizard on a machine with the product installed: made as
// "setup.exe -r" makes it, its buttons clicked as a user would, and what the
// run left (its result page, the restart requests) read back.
#pragma once

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialoganswers.h"
#include "machinefile.h"
#include "qvxmbox.h"
#include "setupcmdline.h"
#include "uninstaller_impl.h"
#include "wizardrun.h"

template <class Machine>
class UninstallWizardOn : public Machine {
protected:
    void SetUp() override
    {
        Machine::SetUp();
        run_ = std::make_unique<WizardRun<Uninstaller_Impl>>();
    }

    void TearDown() override { run_.reset(); }

    Uninstaller_Impl& Make()
    {
        run_->cmdLine = SetupCmdLine({"-r"});
        run_->wizard = std::make_unique<Uninstaller_Impl>(run_->cmdLine.get(), nullptr, "uninstall", false);
        run_->wizard->show();
        return *run_->wizard;
    }

    static void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Next on the Welcome page, then the wait for the result page.
    static void RunToResult(Uninstaller_Impl& wizard)
    {
        Click(wizard.nextButton());
        ASSERT_TRUE(WaitUntil([&] { return wizard.currentPage() == wizard.UninstallComplete; }));
    }

    static std::string ResultText(Uninstaller_Impl& wizard)
    {
        return wizard.mleUninstallComplete->toPlainText().toStdString();
    }


    // Finish with the answers given; the wizard has closed.
    static void Finish(Uninstaller_Impl& wizard, DialogAnswers& answers)
    {
        Click(wizard.finishButton());
        EXPECT_TRUE(answers.AllGiven());
        EXPECT_FALSE(wizard.isVisible());
    }

    // Finish where no restart may be offered: no box, no request.
    void FinishWithoutOffer(Uninstaller_Impl& wizard)
    {
        const size_t before = this->RestartRequests();
        DialogAnswers none({});
        Finish(wizard, none);
        EXPECT_TRUE(none.Seen().empty()) << none.Seen()[0];
        EXPECT_EQ(this->RestartRequests(), before);
    }

    std::string FpmLog() { return GetFile("C:\\WINDOWS\\kvqfpm.log"); }

    static bool WaitBoxShown(Uninstaller_Impl& wizard)
    {
        for (QVXMBox* box : wizard.findChildren<QVXMBox*>()) {
            if (box->isVisible())
                return true;
        }
        return false;
    }

    std::unique_ptr<WizardRun<Uninstaller_Impl>> run_;
};
