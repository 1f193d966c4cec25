#include "ccformatpositional.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "ccstring.h"

namespace {

constexpr int kMaxReference = 4;

// Arguments are fetched from the list only when a reference needs them, and
// every argument fetched keeps its number.
class PositionalArgs {
public:
    PositionalArgs(int count, va_list args) : m_count(count < 0 ? 0 : count)
    {
        va_copy(m_args, args);
    }
    ~PositionalArgs() { va_end(m_args); }
    PositionalArgs(const PositionalArgs&) = delete;
    PositionalArgs& operator=(const PositionalArgs&) = delete;

    // Argument number n (1-based), or null when the caller passed fewer:
    // nothing is read past the arguments passed.
    const char* Numbered(long n)
    {
        if (n < 1 || n > m_count)
            return nullptr;
        while (static_cast<long>(m_taken.size()) < n) {
            const char* text = va_arg(m_args, const char*);
            m_taken.push_back(text != nullptr ? text : "");
        }
        return m_taken[static_cast<size_t>(n - 1)];
    }
    const char* Next() { return Numbered(static_cast<long>(m_taken.size()) + 1); }

private:
    int m_count;
    va_list m_args;
    std::vector<const char*> m_taken;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number that all the digits from p make, capped above the largest
// reference so that a long run cannot overflow.
long ReferenceNumber(const char* p)
{
    long n = 0;
    for (; IsDigit(*p); ++p) {
        if (n <= kMaxReference)
            n = n * 10 + (*p - '0');
    }
    return n;
}

int Expand(CcString& out, const char* format, int count, va_list args)
{
    PositionalArgs taken(count, args);
    for (const char* p = format; *p != '\0'; ++p) {
        const char* piece = p;
        size_t length = 1;
        if (p[0] == '\\' && p[1] == '%') {
            ++p;
            piece = p;
        } else if (p[0] == '%') {
            const char next = p[1];
            const char* arg = nullptr;
            if (next >= '1' && next <= '9') {
                // The number is read from every digit that follows, so "%12"
                // names argument 12, past the four a message may have.
                const long n = ReferenceNumber(p + 1);
                arg = n <= kMaxReference ? taken.Numbered(n) : nullptr;
            } else if (next == 'c' || next == 'd' || next == 's') {
                arg = taken.Next();
            }
            if (arg == nullptr)
                return -1;
            piece = arg;
            length = strlen(arg);
            ++p;
        }
        if (length > UINT32_MAX || out.AppendN(piece, static_cast<uint32_t>(length)) != 0)
            return -1;
    }
    return 0;
}

} // namespace

int CcFormatPositionalV(CcString& out, const char* format, int count, va_list args)
{
    // Built aside, so the format and the arguments may be out's own text.
    CcString result;
    const int rc = format != nullptr ? Expand(result, format, count, args) : -1;
    if (rc != 0)
        result.Free();
    out.Swap(result);
    return rc;
}

int CcFormatPositional(CcString& out, const char* format, int count, ...)
{
    va_list args;
    va_start(args, count);
    const int rc = CcFormatPositionalV(out, format, count, args);
    va_end(args);
    return rc;
}
