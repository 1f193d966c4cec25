#include "wizardentry.h"

#include <QApplication>

#include <cstdio>

#include "focusstyle.h"
#include "installassert.h"
#include "setup_impl.h"
#include "uninstaller_impl.h"
#include "wizardflags.h"

namespace {

// Widgets need an application object, made for the wizard alone. The loop
// ends when the wizard is finished or closed; the result is on its last
// page and in the log.
template <typename Wizard, typename Start>
void Show(Wizard* wizard, QApplication& app, Start start)
{
    INSTALL_ASSERT(wizard != nullptr, "G ISNT NULL");
    QObject::connect(wizard, &QDialog::finished, &app, &QCoreApplication::quit);
    start(wizard);
    wizard->show();
    app.exec();
    FILE* log = wizard->GetLogFile();
    delete wizard;
    if (log)
        std::fclose(log);
}

} // namespace

void QvxRunWizard(int* argc, char** argv, CmdLine* cmdLine, int uninstall)
{
    QApplication app(*argc, argv);
    // Every tab stop shows the focus (the application owns the style).
    QApplication::setStyle(new FocusStyle);
    if (uninstall) {
        // The uninstall wizard does all of its start-up in its constructor.
        Show(new Uninstaller_Impl(cmdLine, nullptr, "uninstall", false, kWizardWindowFlags), app,
             [](Uninstaller_Impl*) {});
        return;
    }
    Show(new Setup_Impl(cmdLine, nullptr, "setup", false, kWizardWindowFlags), app,
         [cmdLine](Setup_Impl* wizard) { wizard->Start(cmdLine); });
}
