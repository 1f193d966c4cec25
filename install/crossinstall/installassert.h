// The engine's assertions: a report through the toolkit's warning output,
// never fatal. The condition text is given as the engine reports it.
#pragma once

// Prints "ASSERT: "<text>" in <file> (<line>)" when ok is 0; returns ok.
int InstallAssert(int ok, const char* text, const char* file, int line);

#define INSTALL_ASSERT(ok, text) InstallAssert((ok) ? 1 : 0, (text), __FILE__, __LINE__)
