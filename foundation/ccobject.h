// Object root and status codes of the foundation library.
#pragma once

#include <cstdint>

// Foundation status codes: the same numbers throughout the library.
enum : int32_t {
    CC_OK = 0,
    CC_ERR_MEMORY = 1,
    CC_ERR_ARGUMENT = 2,
    CC_ERR_NOTFOUND = 3,
    CC_ERR_EXISTS = 4,
    CC_ERR_NOSLOT = 5,
};

// Root of most foundation classes. The self pointer lets any holder of a
// pointer test that it names a live, correctly placed instance.
class CcObject {
public:
    CcObject() : m_self(this) {}
    CcObject(const CcObject&) : m_self(this) {}
    CcObject& operator=(const CcObject&) { return *this; }
    virtual ~CcObject();

    virtual bool IsValid() const { return CcObjectIsLive(this); }

    // Non-virtual form: safe on a null pointer, reads only the self pointer.
    static bool CcObjectIsLive(const CcObject* p) { return p != nullptr && p->m_self == p; }

private:
    const CcObject* volatile m_self;
};

class CcStatusCode {
public:
    explicit CcStatusCode(int32_t code = 0) : m_code(code) {}
    int32_t Set(int32_t code) { m_code = code; return code; }
    int32_t Get() const { return m_code; }
    bool IsOk() const { return m_code == 0; }

private:
    int32_t m_code;
};

// The sticky status that containers and iterators embed.
class CcStatus {
public:
    CcStatus() : m_code(0) {}
    int32_t Set(int32_t code) { return m_code.Set(code); }
    int32_t Get() const { return m_code.Get(); }
    bool IsOk() const { return m_code.IsOk(); }

private:
    CcStatusCode m_code;
};
