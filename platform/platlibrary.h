// platlibrary.h - shared libraries loaded at run time, named by Windows-form
// paths (a module of this program's own build beside it).
#pragma once

#include <string>

namespace plat {

// Loads the library with every symbol bound at once, so a library that does
// not fit this program fails here rather than at a later call. Its handle,
// or null with the loader's reason in error.
void* LoadLibraryFile(const char* winPath, std::string& error);

// The address of an exported function, or null with the reason in error.
void* LibraryFunction(void* library, const char* name, std::string& error);

} // namespace plat
