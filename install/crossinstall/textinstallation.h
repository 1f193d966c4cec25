// TextInstallation: the console front end of the installer, also the object
// that shows the help text. Its dialogue comes with the text run; for now it
// holds the console stream and the base answers.
#pragma once

#include "installation.h"

class QTextStream;

class TextInstallation : public Installation {
public:
    explicit TextInstallation(CmdLine* cmdLine);
    ~TextInstallation() override;

protected:
    // Standard output; catalog texts are decoded from UTF-8 before they go out.
    QTextStream* m_out;
};
