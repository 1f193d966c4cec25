/*
 * Splits a command line into arguments by Windows quoting rules. The first token, the program, is
 * read by simpler rules than the rest. Each reader starts at a token's first character, appends
 * the unquoted text to out and returns where it stopped; the caller skips the blanks between
 * tokens.
 */
#include "platprocess.h"

namespace plat {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The program token: quotes toggle a quoted run and are dropped; backslashes
// are path separators here, never escapes.
const char* ProgramToken(const char* p, std::string& out)
{
    bool quoted = false;
    for (; *p && (quoted || !IsBlank(*p)); ++p) {
        if (*p == '"')
            quoted = !quoted;
        else
            out += *p;
    }
    return p;
}

const char* Argument(const char* p, std::string& out)
{
    bool quoted = false;
    while (*p && (quoted || !IsBlank(*p))) {
        if (*p == '\\') {
            size_t n = 0;
            while (p[n] == '\\')
                ++n;
            p += n;
            if (*p == '"') {
                // After an even run the quote is left for the next pass as a delimiter; after an
                // odd run it is literal. Three backslashes and a quote thus give one backslash and
                // a quote.
                out.append(n / 2, '\\');
                if (n % 2) {
                    out += '"';
                    ++p;
                }
            } else {
                out.append(n, '\\');
            }
            continue;
        }
        if (*p == '"') {
            // Inside quotes a doubled quote is one literal quote and the run stays open: "a""b c"
            // is the single argument a"b c.
            if (quoted && p[1] == '"') {
                out += '"';
                p += 2;
            } else {
                quoted = !quoted;
                ++p;
            }
            continue;
        }
        out += *p++;
    }
    return p;
}

} // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> args;
    if (!commandLine)
        return args;
    const char* p = commandLine;
    while (IsBlank(*p))
        ++p;
    if (!*p)
        return args;
    args.emplace_back();
    p = ProgramToken(p, args.back());
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        // Added before reading, so a bare "" still counts as an empty argument.
        args.emplace_back();
        p = Argument(p, args.back());
    }
    return args;
}

} // namespace plat
