// QVXMBox: the please-wait box. A small modal window with an information icon
// and one line of text; it is shown with show(), which returns at once (it
// blocks input to the other windows, never the caller), and hidden when the
// step it announces has started or ended.
#pragma once

#include <QDialog>

class QLabel;

class QVXMBox : public QDialog {
public:
    QVXMBox(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
            Qt::WindowFlags flags = Qt::WindowFlags());
    ~QVXMBox() override;

    // Shown and painted before it returns, for a caller that blocks next.
    void ShowNow();

    QLabel* lblIcon;
    QLabel* lblBody;

protected:
    void showEvent(QShowEvent* event) override;
};
