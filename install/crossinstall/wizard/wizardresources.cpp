/*
 * Registers the wizard's resources once, however many forms ask for them.
 */
#include "wizardresources.h"

#include <QtGlobal>

void WizardInitResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(wizard);
        return true;
    }();
    (void)done;
}
