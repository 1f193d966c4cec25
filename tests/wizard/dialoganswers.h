// What the wizard tests need to drive a wizard as a user would: answers to
// the modal boxes it opens (a box's button clicked by its text as soon as the
// box shows, in the order given), what each answered box said, and a wait
// that keeps the event loop running. Only a box that asks is answered: the
// wait boxes are modal too while they show, and an Escape they took would
// close them and be lost to the question that follows.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// Polls the top-level windows while it lives. An answer is a button's text,
// or "<Escape>" for the Escape key.
class DialogAnswers {
public:
    explicit DialogAnswers(std::vector<QString> answers) : answers_(std::move(answers))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(20);
    }

    bool AllGiven() const { return next_ == answers_.size(); }
    // Caption, then the box's texts, of each box answered.
    const std::vector<std::string>& Seen() const { return seen_; }
    bool Saw(const QString& caption) const
    {
        for (const std::string& box : seen_) {
            if (box.rfind(caption.toStdString() + "|", 0) == 0)
                return true;
        }
        return false;
    }

private:
    void Poll()
    {
        if (AllGiven())
            return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(top);
            if (box == nullptr || !box->isVisible() || box != QApplication::activeModalWidget())
                continue;
            const QString& answer = answers_[next_];
            if (answer == QStringLiteral("<Escape>")) {
                if (!Asks(box))
                    return;
                Record(box);
                ++next_;
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // A click on a disabled button goes nowhere: it waits until the
            // button can take it.
            for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
                if (button->isVisible() && button->isEnabled() && button->text() == answer) {
                    Record(box);
                    ++next_;
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
        }
    }

    // A box asks when it offers a button to press; one without only says
    // that work is under way.
    static bool Asks(QDialog* box)
    {
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->isEnabled())
                return true;
        }
        return false;
    }

    void Record(QDialog* box)
    {
        std::string text = box->windowTitle().toStdString() + "|";
        if (auto* message = qobject_cast<QMessageBox*>(box))
            text += message->text().toStdString();
        for (QLabel* label : box->findChildren<QLabel*>(QStringLiteral("lblPreBox")))
            text += label->text().toStdString() + "|";
        for (QPlainTextEdit* edit : box->findChildren<QPlainTextEdit*>())
            text += edit->toPlainText().toStdString();
        seen_.push_back(text);
    }

    std::vector<QString> answers_;
    size_t next_ = 0;
    std::vector<std::string> seen_;
    QTimer timer_;
};

// Runs the event loop until done() holds or the time is up: done()'s last answer.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000)
{
    for (int waited = 0; !done() && waited < timeoutMs; waited += 20)
        QTest::qWait(20);
    return done();
}
