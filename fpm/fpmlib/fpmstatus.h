// The status holder that the package manager's objects share: a constructor
// that fails records its FPM_ERR_ code here, and users test IsOk() after
// construction and return Get().
#pragma once

#include "ccobject.h"

class FPMStatus {
public:
    void Reset() { m_code.Set(0); }
    int Set(int code) { return m_code.Set(code); }
    int Get() const { return m_code.Get(); }
    bool IsOk() const { return m_code.IsOk(); }

private:
    CcStatusCode m_code;
};
