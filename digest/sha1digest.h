// SHA-1 fingerprints as lower-case hexadecimal text.
#pragma once

#include "ccobject.h"
#include "ccstring.h"

struct Sha1Context;

class SHA1Digest : public CcObject {
public:
    SHA1Digest();
    ~SHA1Digest() override;

    SHA1Digest(const SHA1Digest&) = delete;
    SHA1Digest& operator=(const SHA1Digest&) = delete;

    // A null pointer or a negative length is ignored.
    void Update(const unsigned char* data, int length);
    // 40 hex digits; call once, after the last Update.
    CcString Final();

private:
    Sha1Context* m_context;
    int m_state;  // 0 new, 1 data added, 2 finished
};
