/*
 * Gives SHA-1 digests as text through an object that owns its context from construction to
 * destruction. Update passes bytes on; Final pads, then formats the 20 bytes.
 */
#include "sha1digest.h"

#include <new>

#include "sha1context.h"

SHA1Digest::SHA1Digest() : m_context(new (std::nothrow) Sha1Context), m_state(0)
{
    if (m_context != nullptr)
        Sha1Init(m_context);
}

SHA1Digest::~SHA1Digest()
{
    m_state = 2;
    delete m_context;
}

void SHA1Digest::Update(const unsigned char* data, int length)
{
    // With a null context, after a failed allocation, input is dropped and m_state stays as it
    // was.
    if (m_context == nullptr || data == nullptr || length <= 0)
        return;
    Sha1Update(m_context, data, static_cast<size_t>(length));
    m_state = 1;
}

CcString SHA1Digest::Final()
{
    CcString text;
    if (m_context == nullptr)
        return text;
    unsigned char d[20];
    Sha1Final(m_context, d);
    m_state = 2;
    text.SafeFormat(20, "%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x",
                    d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12],
                    d[13], d[14], d[15], d[16], d[17], d[18], d[19]);
    return text;
}
