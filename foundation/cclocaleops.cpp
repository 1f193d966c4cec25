#include "cclocale.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <new>
#include <string>

#include "ccbounded.h"
#include "cccodepage.h"
#include "ccmutex.h"
#include "ccstring.h"

namespace {

// Takes the locale mutex (when the layer runs) and the tag's locale for the
// life of a scope; the user's default comes back on every path out.
class NamedLocaleScope {
public:
    explicit NamedLocaleScope(const char* tag) : m_mutex(CcLocaleMutex())
    {
        if (m_mutex != nullptr)
            m_mutex->Lock();
        CcSetLocale(tag);
    }
    ~NamedLocaleScope()
    {
        CcSetLocale(nullptr);
        if (m_mutex != nullptr)
            m_mutex->Unlock();
    }
    NamedLocaleScope(const NamedLocaleScope&) = delete;
    NamedLocaleScope& operator=(const NamedLocaleScope&) = delete;

private:
    CcMutex* m_mutex;
};

// UTF-16 to wchar_t (UTF-32 here), surrogate pairs joined; a lone surrogate
// stands for itself.
std::wstring Widen(const char16_t* text)
{
    std::wstring out;
    if (text == nullptr)
        return out;
    for (const char16_t* p = text; *p != 0; ++p) {
        char32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

bool IsByteValue(int c)
{
    return c == EOF || (c >= 0 && c <= 255);
}

} // namespace

int CcFormatTime(const char* tag, char* buffer, size_t size, const char* format,
                 const struct tm* time)
{
    NamedLocaleScope scope(tag);
    if (buffer == nullptr || format == nullptr || time == nullptr || size == 0)
        return 0;
    size_t formatLen = std::strlen(format);
    std::string local(3 * formatLen + 3, '\0');
    if (CcUtf8ToLocal(&local[0], format, static_cast<uint32_t>(local.size())) != 0)
        return 0;
    // strftime gives the length it wrote, or 0 when the text did not fit;
    // the buffer is only read up to what it reports.
    size_t n = std::strftime(buffer, size, local.c_str(), time);
    if (n == 0 || size < 3 * n + 3) {
        buffer[0] = '\0';
        return 0;
    }
    std::string localText(buffer, n);
    std::string utf8(3 * size, '\0');
    int rc = CcLocalToUtf8(&utf8[0], localText.c_str(), static_cast<uint32_t>(utf8.size()));
    std::memset(buffer, 0, size);
    if (rc != 0)
        return 0;
    CopyBounded(buffer, utf8.c_str(), size, size);
    return static_cast<int>(std::strlen(buffer));
}

int CcCollate(const char* tag, const char* a, const char* b)
{
    NamedLocaleScope scope(tag);
    return std::strcoll(a != nullptr ? a : "", b != nullptr ? b : "");
}

int CcCollate(const char16_t* tag, const char16_t* a, const char16_t* b)
{
    CcString name(tag);
    std::wstring wa = Widen(a);
    std::wstring wb = Widen(b);
    NamedLocaleScope scope(name.GetBuffer());
    return std::wcscoll(wa.c_str(), wb.c_str());
}

int CcIsAlnum(const char* tag, int c)
{
    NamedLocaleScope scope(tag);
    return IsByteValue(c) && std::isalnum(c) ? 1 : 0;
}

int CcIsAlpha(const char* tag, int c)
{
    NamedLocaleScope scope(tag);
    return IsByteValue(c) && std::isalpha(c) ? 1 : 0;
}

int CcIsUpper(const char* tag, int c)
{
    NamedLocaleScope scope(tag);
    return IsByteValue(c) && std::isupper(c) ? 1 : 0;
}
