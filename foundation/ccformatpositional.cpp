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

    // Argument number n (1-based), or null when the caller passed fewer.
    const char* Numbered(int n)
    {
        if (n > m_count)
            return nullptr;
        while (static_cast<int>(m_taken.size()) < n) {
            const char* text = va_arg(m_args, const char*);
            m_taken.push_back(text != nullptr ? text : "");
        }
        return m_taken[n - 1];
    }
    const char* Next() { return Numbered(static_cast<int>(m_taken.size()) + 1); }

private:
    int m_count;
    va_list m_args;
    std::vector<const char*> m_taken;
};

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
            if (next >= '1' && next <= '0' + kMaxReference)
                arg = taken.Numbered(next - '0');
            else if (next == 'c' || next == 'd' || next == 's')
                arg = taken.Next();
            else
                return -1;
            if (arg != nullptr) {
                piece = arg;
                length = strlen(arg);
            } else {
                length = 2;  // no such argument: the reference stays as text
            }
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
