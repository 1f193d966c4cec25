// Uninstaller: the form of the uninstall wizard, three pages from
// forms/uninstaller.ui; its controller replaces the texts and drives the
// pages. The object names of the form are its members.
#pragma once

#include "ui_uninstaller.h"
#include "wizardbase.h"

class Uninstaller : public WizardBase, public Ui::Uninstaller {
    Q_OBJECT
public:
    Uninstaller(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                Qt::WindowFlags flags = Qt::WindowFlags());
    ~Uninstaller() override;
};
