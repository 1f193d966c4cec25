/*
 * Drops unread terminal input with tcflush, once isatty confirms a terminal.
 */
#include "platconsole.h"

#include <termios.h>
#include <unistd.h>

namespace plat {

void DiscardTypedAhead()
{
    if (isatty(STDIN_FILENO))
        tcflush(STDIN_FILENO, TCIFLUSH);
}

} // namespace plat
