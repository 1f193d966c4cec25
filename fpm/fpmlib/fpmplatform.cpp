/*
 * Builds the machine's descriptor in the constructor, splits it into parts and compares patterns
 * with them part by part. The status set during construction governs GetText and Matches, which
 * otherwise answer null and false. MakeText queries the machine again on each call and writes only
 * to the string it is given.
 */
#include "fpmplatform.h"

#include <cstring>

#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmversioncompare.h"
#include "platsysinfo.h"

namespace {

// Splitting win-nt-5.1-i386 at "-" gives win, nt, 5.1 and i386, so the version is at index 2.
constexpr int kParts = 4;
constexpr int kVersionPart = 2;

bool IsWild(const char* part)
{
    return std::strcmp(part, "*") == 0;
}

} // namespace

FPMPlatform::FPMPlatform()
{
    m_status.Reset();
    if (MakeText(&m_text) != FPM_ERR_OK ||
        m_parts.Split(m_text.GetBuffer(), "-") != CC_OK || m_parts.Count() != kParts) {
        FPM_LOG("FPM_ERR_INTERNAL\n");
        m_status.Set(FPM_ERR_INTERNAL);
    }
}

FPMPlatform::~FPMPlatform() = default;

int FPMPlatform::MakeText(CcString* text) const
{
    if (text == nullptr)
        return FPM_ERR_ARGUMENT;
    plat::WindowsVersion version;
    if (plat::GetWindowsVersion(version) != 0)
        return FPM_ERR_UNSUPPORTED;
    int rc;
    switch (version.family) {
    case plat::WindowsFamily::Win9x:
        rc = text->Format("win-9x-%s-i386", version.minor != 0 ? "98" : "95");
        break;
    case plat::WindowsFamily::NT:
        rc = text->Format("win-nt-%d.%d-i386", version.major, version.minor);
        break;
    default:
        return FPM_ERR_UNSUPPORTED;
    }
    return rc < 0 ? FPM_ERR_MEMORY : FPM_ERR_OK;
}

const char* FPMPlatform::GetText() const
{
    return m_status.IsOk() ? m_text.GetBuffer() : nullptr;
}

bool FPMPlatform::Matches(const char* pattern) const
{
    if (!m_status.IsOk() || pattern == nullptr)
        return false;
    CcDynStringList parts;
    // The number of parts must agree, so a lone "*" does not match every platform.
    if (parts.Split(pattern, "-") != CC_OK || parts.Count() != kParts)
        return false;
    for (int i = 0; i < kParts; ++i) {
        const char* wanted = parts.GetAt(i);
        const char* own = m_parts.GetAt(i);
        if (IsWild(wanted) || IsWild(own))
            continue;
        // The pattern goes first: 4+ and 5.1 differ as text but compare equal as versions.
        const bool same = i == kVersionPart ? CompareVersions(wanted, own, false, false) == 0
                                            : std::strcmp(wanted, own) == 0;
        if (!same)
            return false;
    }
    return true;
}

FPMPlatform& FPMCurrentPlatform()
{
    static FPMPlatform platform;
    return platform;
}
