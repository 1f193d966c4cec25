// Setup: the form of the install wizard. It builds the ten pages, their
// widgets, layouts, palette and pictures from forms/setup.ui and adds the
// pages with their placeholder titles; the controller derived from it
// replaces the texts and reacts to the widgets. The object names of the form
// are its members.
#pragma once

#include "ui_setup.h"
#include "wizardbase.h"

class Setup : public WizardBase, public Ui::Setup {
    Q_OBJECT
public:
    Setup(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
          Qt::WindowFlags flags = Qt::WindowFlags());
    ~Setup() override;
};
