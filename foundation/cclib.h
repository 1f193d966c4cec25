// Start and stop of the foundation library's global state: the INI cache,
// the trace settings, the locale, the message catalog and the notification
// registry. Users nest: each CcLibInit is matched by one CcLibTerm, and the
// state lives from the first start to the last stop.
#pragma once

#include <cstdint>

// 1 when the library runs, 0 when a part could not be started. A failed
// start still counts as a start: follow it with CcLibTerm, which removes
// whatever was created.
int CcLibInit();
// Stops the library when the last user stops it. Always 1; a call while the
// library is stopped does nothing.
int CcLibTerm();

// Fills record[1..4] with the library's figures; record[0] is left as it is.
void CcLibInfo(int32_t record[5]);
