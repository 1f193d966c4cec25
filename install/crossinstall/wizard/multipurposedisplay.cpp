/*
 * Builds the generated form on a dialog, then gives the dialog its own size policy.
 */
#include "multipurposedisplay.h"

#include "wizardresources.h"

MultiPurposeDisplay::MultiPurposeDisplay(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    WizardInitResources();
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    setupUi(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Carried over from the policy being replaced, as a new one starts without it.
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
}

MultiPurposeDisplay::~MultiPurposeDisplay() = default;
