// The class the controllers create: the form under a name of its own.
#pragma once

#include "multipurposedisplay.h"

class MultiPurposeDisplay_Impl : public MultiPurposeDisplay {
    Q_OBJECT
public:
    MultiPurposeDisplay_Impl(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    ~MultiPurposeDisplay_Impl() override;
};
