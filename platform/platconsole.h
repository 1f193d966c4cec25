// platconsole.h - the console of the help and text runs: the terminal the
// program was started from, reached through standard input and output.
#pragma once

namespace plat {

// Throws away input typed ahead on a terminal. Piped or redirected input is
// left alone: it holds answers given in advance, not stray keys.
void DiscardTypedAhead();

} // namespace plat
