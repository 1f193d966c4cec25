/*
 * Pairs an integer tag with a value held as hexadecimal text, encoding bytes on entry and decoding
 * them only when a caller asks for bytes.
 */
#include "cctaggedvalue.h"

CcTaggedValue::CcTaggedValue(const void* bytes, uint32_t count) : m_tag(0)
{
    m_data.SetHex(bytes, count);
}

CcTaggedValue::CcTaggedValue(int tag, const void* bytes, uint32_t count) : m_tag(tag)
{
    m_data.SetHex(bytes, count);
}

int CcTaggedValue::Set(int tag, const void* bytes, uint32_t count)
{
    m_tag = tag;
    m_data.SetHex(bytes, count);
    return 0;
}

int CcTaggedValue::Set(int tag, const CcString& data)
{
    m_tag = tag;
    m_data = data;
    return 0;
}

int CcTaggedValue::Get(int* tag, CcString& data) const
{
    if (tag != nullptr)
        *tag = m_tag;
    data = m_data;
    return 0;
}

int CcTaggedValue::Get(int* tag, void* buffer, uint32_t size, uint32_t* needed) const
{
    if (tag != nullptr)
        *tag = m_tag;
    // Two digits make a byte, and an odd last digit is not counted: 5 digits give 2.
    uint32_t count = m_data.Length() / 2;
    if (needed != nullptr)
        *needed = count;
    // Tag and needed size are already set here, so a call with size 0 can ask for the size first.
    if (size < count)
        return 1;
    if (count == 0)
        return 0;
    if (buffer == nullptr || m_data.GetHex(buffer, count) != 0)
        return CC_ERR_ARGUMENT;
    return 0;
}
