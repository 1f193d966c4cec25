// platconsole.h - the console of the help and text runs: the terminal the
// program was started from, reached through standard input and output.
#pragma once

#include <string>

namespace plat {

// Throws away input typed ahead on a terminal. Piped or redirected input is
// left alone: it holds answers given in advance, not stray keys.
void DiscardTypedAhead();

// Whether standard input is a terminal, which echoes what is typed.
bool InputIsTerminal();

// Sets the terminal's title when standard output is a terminal; piped or
// redirected output gets nothing. Control characters are left out (they
// would end the title sequence), and at most 4095 bytes of whole UTF-8
// characters are kept.
void SetConsoleTitle(const std::string& utf8);

// True when standard input and standard error are both a terminal: a person
// at it can answer a question asked there.
bool ConsoleCanAnswer();

} // namespace plat
