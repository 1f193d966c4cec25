// benchops.h - the operations a child runs for the bench ("kvqbench op NAME
// ARGS..."): each prepares what it needs, times the call alone with the
// in-process clock and prints the seconds on the first line.
#pragma once

namespace bench {

// The op's exit code: 0, 1 when the call failed, 2 for a bad command line.
int RunChildOp(int argc, char** argv);

} // namespace bench
