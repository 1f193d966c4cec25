/*
 * Drops typed-ahead input, tells whether the standard streams are terminals, and sets the
 * terminal's title by an escape sequence.
 */
#include "platconsole.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr size_t kTitleBytes = 4095;

} // namespace

void DiscardTypedAhead()
{
    if (isatty(STDIN_FILENO))
        tcflush(STDIN_FILENO, TCIFLUSH);
}

bool ConsoleCanAnswer()
{
    return isatty(STDIN_FILENO) && isatty(STDERR_FILENO);
}

bool InputIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

void SetConsoleTitle(const std::string& utf8)
{
    if (!isatty(STDOUT_FILENO))
        return;
    std::string title;
    for (unsigned char c : utf8) {
        // A control byte in the text, such as BEL or ESC, would end the sequence early.
        if (c < 0x20 || c == 0x7f)
            continue;
        title.push_back(static_cast<char>(c));
    }
    if (title.size() > kTitleBytes) {
        // With a three-byte character at 4094 to 4096, title[4095] is a continuation byte, so cut
        // drops to 4094 and the whole character goes.
        size_t cut = kTitleBytes;
        // Back to the start of the character the cut falls in.
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
            --cut;
        title.resize(cut);
    }
    const std::string sequence = "\033]0;" + title + "\007";
    // Text still buffered in stdio must come out before the direct write below.
    std::fflush(stdout);
    size_t done = 0;
    while (done < sequence.size()) {
        const ssize_t n = write(STDOUT_FILENO, sequence.data() + done, sequence.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
}

} // namespace plat
