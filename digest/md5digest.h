// MD5 fingerprints as lower-case hexadecimal text.
#pragma once

#include "ccobject.h"
#include "ccstring.h"

struct Md5Context;

class MD5Digest : public CcObject {
public:
    MD5Digest();
    ~MD5Digest() override;

    MD5Digest(const MD5Digest&) = delete;
    MD5Digest& operator=(const MD5Digest&) = delete;

    // A null pointer or a negative length is ignored.
    void Update(const unsigned char* data, int length);
    // 32 hex digits; call once, after the last Update.
    CcString Final();

private:
    Md5Context* m_context;
    int m_state;  // 0 new, 1 data added, 2 finished
};
