// The wizards' pictures live in a resource file of this static library, whose
// registration a linker would drop: every form calls this before it loads one.
#pragma once

void WizardInitResources();
