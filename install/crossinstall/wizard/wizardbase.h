// WizardBase: the page-by-page dialog that the setup and uninstall wizards
// are built on. Pages keep the order in which they were added; Next and Back
// step to the next or previous page marked appropriate, in that order (never
// by the history of visited pages), so a controller that hides or removes
// pages keeps full control of the flow. next() and back() are virtual: the
// controllers decide what leaving a page means and call advance() or
// retreat() to move.
//
// The window holds the current page's title above a stack of the pages and,
// below a rule, the Help, Back, Next, Finish and Cancel buttons. Enter
// presses Next (Finish on the last page); each page shown puts the focus on
// its first control, or on the button that moves on, never on Cancel; the
// page's buttons give up an access key that one of the wizard's buttons
// has. Cancel is connected to reject() with the string form of connect, so that a
// controller can take that connection away with
//   disconnect(cancelButton(), SIGNAL(clicked()), this, SLOT(reject()));
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QStackedWidget;

class WizardBase : public QDialog {
    Q_OBJECT
public:
    // An object name, when given, replaces the default one.
    WizardBase(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~WizardBase() override;

    // Appends the page (the wizard becomes its parent) with its title; the
    // first page added is shown. The page's labels take no focus; its
    // header's text wraps.
    void addPage(QWidget* page, const QString& title);
    // Takes the page out of the wizard; it is hidden and deleted with the
    // wizard still, as a plain child. Removing the current page shows the
    // next appropriate page, else the previous one.
    void removePage(QWidget* page);

    int pageCount() const { return m_pages.size(); }
    QWidget* page(int index) const;
    int indexOf(QWidget* page) const;
    QWidget* currentPage() const;

    void setAppropriate(QWidget* page, bool appropriate);
    bool appropriate(QWidget* page) const;
    void setTitle(QWidget* page, const QString& title);
    QString title(QWidget* page) const;

    // Per-page button states, applied whenever that page is shown. Back and
    // Next are enabled only when the page allows it and an appropriate page
    // lies that way; Finish shows on a page that enables it.
    void setBackEnabled(QWidget* page, bool enable);
    void setNextEnabled(QWidget* page, bool enable);
    void setFinishEnabled(QWidget* page, bool enable);
    void setHelpEnabled(QWidget* page, bool enable);

    virtual void showPage(QWidget* page);

    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* helpButton() const { return m_help; }
    QLabel* titleLabel() const { return m_titleLabel; }

signals:
    // The title of each page as it is shown.
    void selected(const QString& title);
    void helpClicked();

public slots:
    virtual void next();
    virtual void back();
    virtual void help();

protected:
    // The wizard's own steps, for controllers whose next()/back() decide.
    void advance();
    void retreat();
    void updateButtons();
    // The keyboard focus on the current page's first control, else on the
    // button that moves on.
    void placeFocus();

private:
    struct Page {
        QWidget* widget;
        QString title;
        bool appropriate = true;
        bool backEnabled = true;
        bool nextEnabled = true;
        bool finishEnabled = false;
        bool helpEnabled = true;
    };
    void setPageFlag(QWidget* page, bool Page::*flag, bool value);
    void setButtonStates();
    // The current page's buttons give way to the wizard's access keys.
    void freeAccessKeys();
    Page* find(QWidget* page);
    const Page* find(QWidget* page) const;
    // The nearest appropriate page from index in steps of step, or -1.
    int appropriateFrom(int index, int step) const;

    QList<Page> m_pages;
    QWidget* m_current = nullptr;
    QLabel* m_titleLabel;
    QStackedWidget* m_stack;
    QPushButton* m_help;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
    QPushButton* m_cancel;
};
