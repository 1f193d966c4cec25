/*
 * Wraps an MD5 context in an object that returns the digest as text. The constructor starts the
 * context, Update feeds it and Final closes it.
 */
#include "md5digest.h"

#include <new>

#include "md5context.h"

// A failed allocation leaves m_context null instead of throwing; Update then does nothing and
// Final returns its string unformatted.
MD5Digest::MD5Digest() : m_context(new (std::nothrow) Md5Context), m_state(0)
{
    if (m_context != nullptr)
        Md5Init(m_context);
}

MD5Digest::~MD5Digest()
{
    m_state = 2;
    delete m_context;
}

void MD5Digest::Update(const unsigned char* data, int length)
{
    if (m_context == nullptr || data == nullptr || length <= 0)
        return;
    Md5Update(m_context, data, static_cast<size_t>(length));
    m_state = 1;
}

CcString MD5Digest::Final()
{
    CcString text;
    if (m_context == nullptr)
        return text;
    unsigned char d[16];
    Md5Final(m_context, d);
    m_state = 2;
    text.SafeFormat(16, "%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x",
                    d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12],
                    d[13], d[14], d[15]);
    return text;
}
