/*
 * Clears the self pointer on destruction, so that the liveness test stops matching.
 */
#include "ccobject.h"

CcObject::~CcObject()
{
    m_self = nullptr;
}
