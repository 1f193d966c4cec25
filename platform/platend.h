// platend.h - the end of the program's own process.
#pragma once

namespace plat {

// Ends the process with code once stdio's output streams are written out,
// without the teardown of static objects and of the loaded libraries (Qt
// Core and the libraries it brings run theirs at exit, touching pages the
// run never needed; what they hold the system takes back with the process).
// Called where main would return, after the program's own teardown. Under
// the address sanitizer, whose leak check runs in that teardown, it returns
// code for main to return instead.
int EndProcess(int code);

} // namespace plat
