// The directory of the program's own file, in Windows form.
#pragma once

#include <cstdint>

class CcString;

// Names a loaded module; null is the program itself. Everything is linked
// into the one executable, so no other handle names a module.
typedef const void* CcModuleHandle;

// The module's file name cut after its last '\' (the directory keeps its
// trailing '\'). Returns the length of the full file name, or 0 with an empty
// buffer when the name is unknown or does not fit; 0 for a null buffer.
int32_t CcModuleDir(CcModuleHandle module, char* buffer, uint32_t size);
// The same through a 260-byte buffer into the string.
int32_t CcModuleDir(CcModuleHandle module, CcString& dir);
