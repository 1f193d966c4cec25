// PathFieldStart: a path field that shows the start of its path, the drive
// first, rather than its end: after a text is set, and when the keyboard
// brings the focus (which selects the whole text and would scroll to its
// end). A click still puts the cursor where it lands.
#pragma once

#include <QObject>

class QLineEdit;

class PathFieldStart : public QObject {
    Q_OBJECT
public:
    // From now on; the filter is the field's child.
    static void Attach(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PathFieldStart(QLineEdit* field);
    QLineEdit* m_field;
};
