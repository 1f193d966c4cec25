// The running machine's platform descriptor: "win-<family>-<version>-i386",
// the text that packages name in their Platforms patterns.
#pragma once

#include "ccobject.h"
#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmstatus.h"

class FPMPlatform : public CcObject {
public:
    // Reads the machine's version now; a failure leaves the status
    // FPM_ERR_INTERNAL (logged), no text and no match.
    FPMPlatform();
    ~FPMPlatform() override;

    FPMPlatform(const FPMPlatform&) = delete;
    FPMPlatform& operator=(const FPMPlatform&) = delete;

    // "win-9x-95-i386", "win-9x-98-i386" (a minor version other than 0) or
    // "win-nt-<major>.<minor>-i386": 0, or FPM_ERR_UNSUPPORTED when the
    // version query fails or the family is neither.
    int MakeText(CcString* text) const;
    // Null while the status is not OK.
    const char* GetText() const;
    // A pattern of four "-" parts: "*" on either side matches a part, the
    // version part compares equal as versions ("4+" is 4 or later), the
    // others byte for byte.
    bool Matches(const char* pattern) const;

    const FPMStatus& Status() const { return m_status; }

private:
    FPMStatus m_status;
    CcDynStringList m_parts;
    CcString m_text;
};

// The process-wide descriptor, built on first use (so it reads the machine
// the process uses by then) and destroyed at exit.
FPMPlatform& FPMCurrentPlatform();
