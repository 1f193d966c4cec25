// MultiPurposeDisplay: the modal text window of the wizards (a text above a
// read-only box, a text below it, OK and Cancel), from
// forms/multipurposedisplay.ui. Only OK is connected (to accept()); each
// controller sets the dialog up for its role.
#pragma once

#include <QDialog>

#include "ui_multipurposedisplay.h"

class MultiPurposeDisplay : public QDialog, public Ui::MultiPurposeDisplay {
    Q_OBJECT
public:
    MultiPurposeDisplay(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags flags = Qt::WindowFlags());
    ~MultiPurposeDisplay() override;
};
