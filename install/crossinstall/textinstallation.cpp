#include "textinstallation.h"

#include <QtCore/QIODeviceBase>
#include <QtCore/QTextStream>

#include <cstdio>

TextInstallation::TextInstallation(CmdLine* cmdLine)
    : Installation(cmdLine), m_out(new QTextStream(stdout, QIODeviceBase::WriteOnly))
{
}

TextInstallation::~TextInstallation()
{
    delete m_out;
}
