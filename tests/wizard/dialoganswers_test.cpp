// The answers the wizard tests give to modal boxes go to the box that asks,
// once it can take them.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "dialoganswers.h"

namespace {

class BoxAnswers : public ::testing::Test {
protected:
    BoxAnswers()
    {
        question.setWindowTitle(QStringLiteral("question"));
        auto* layout = new QVBoxLayout(&question);
        layout->addWidget(proceed);
        layout->addWidget(cancel);
        QObject::connect(proceed, &QPushButton::clicked, &question, &QDialog::accept);
        QObject::connect(cancel, &QPushButton::clicked, &question, &QDialog::reject);
    }

    // Asks modally. Should the answer go astray, the box is rejected after
    // two seconds so that the test ends: the polls, due every 20 ms, run
    // first whatever the load, since timers fire in the order they are due.
    int Ask()
    {
        QTimer::singleShot(2000, &question, &QDialog::reject);
        return question.exec();
    }

    // Keeps the event loop running until the answers have polled: they
    // started their 20 ms timer before this one.
    static void LetThemPoll()
    {
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(20);
        WaitUntil([&ticks] { return ticks >= 3; });
    }

    QDialog question;
    QPushButton* proceed = new QPushButton(QStringLiteral("Continue"));
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"));
};

TEST_F(BoxAnswers, EscapePassesOverAWaitBoxToTheQuestion)
{
    DialogAnswers answers({"<Escape>"});
    // The wizards' wait boxes are modal while they show, with no button.
    QDialog wait;
    wait.setModal(true);
    wait.setWindowTitle(QStringLiteral("wait"));
    new QLabel(QStringLiteral("Preparing"), &wait);
    wait.show();
    LetThemPoll();
    EXPECT_TRUE(wait.isVisible());
    wait.hide();

    EXPECT_EQ(Ask(), int(QDialog::Rejected));
    EXPECT_TRUE(answers.AllGiven());
    EXPECT_EQ(answers.Seen(), std::vector<std::string>{"question|"});
}

TEST_F(BoxAnswers, AClickWaitsUntilTheButtonIsEnabled)
{
    DialogAnswers answers({"Continue"});
    proceed->setEnabled(false);
    QTimer::singleShot(100, proceed, [this] { proceed->setEnabled(true); });
    EXPECT_EQ(Ask(), int(QDialog::Accepted));
    EXPECT_TRUE(answers.AllGiven());
}

} // namespace
