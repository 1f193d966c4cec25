// finishcopy.h - a copy of the finishing steps into the target.
#pragma once

class Installation;

// Copies from over to (an existing file there is replaced, the source itself
// is left). A failed copy is logged and leaves no part of the file behind: a
// cut setup.exe would be the uninstall entry's program. False when it failed.
bool CopyInto(Installation& run, const char* from, const char* to);
