// The locale layer's start and stop: the runtime is put into the user's
// locale when the library starts.
#pragma once

class CcMutex;

// Creates the locale mutex, sets the runtime's whole locale to the user's
// default and builds the settings path ("kvlocale.ini" in the program's
// directory). 1, or 0 when the mutex cannot be allocated.
int CcLocaleInit();
// Deletes the locale mutex; the runtime keeps its locale.
void CcLocaleTerm();

// The locale mutex, or null while the layer is stopped.
CcMutex* CcLocaleMutex();
// The settings path built by the last CcLocaleInit ("" before).
const char* CcLocaleIniPath();
