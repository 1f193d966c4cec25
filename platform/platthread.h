// platthread.h - scheduling of single threads, which the C++ thread library
// does not reach: the calling thread's system id and its nice value.
#pragma once

namespace plat {

// The system's id of the calling thread (never 0).
long CurrentThreadId();

// Sets the nice value (-20 highest .. 19 lowest) of one thread of this
// process. 0, or -1 with errno (EACCES/EPERM when raising is not allowed).
int SetThreadNice(long threadId, int nice);

} // namespace plat
