// Result rows: what a package-manager operation reports to its caller, one
// row per package installed, removed or queried, per failure and per step
// of an install plan.
#pragma once

#include <cstdint>

#include "cciterator.h"
#include "ccstring.h"
#include "fpmownedlist.h"

// A plain record. Making a row logs it (with the maker's source position),
// so even a row that is only made to be copied into a list leaves a line;
// copies log nothing.
struct FPMResult {
    FPMResult() = default;
    // Null texts give empty strings.
    FPMResult(int code, const char* name, const char* version, const char* file,
              const char* description, int extra, const char* srcFile, int srcLine);

    int code = 0;          // an FPM_ERR_ code, or the action of a plan row
    CcString name;         // package, or the name given to the operation
    CcString version;      // package version, or a required version
    CcString file;         // package file, path, command or dependent package
    CcString description;  // package description in the chosen language
    int extra = 0;         // the package file size in plan and query-file rows
};

// Makes a row that names the calling code in its log line.
#define FPM_RESULT(code, name, version, file, description, extra) \
    FPMResult((code), (name), (version), (file), (description), (extra), __FILE__, __LINE__)

// Caller lists have no iterator slots (walk them with Count and GetAt); the
// install plan list has one.
class FPMResultList : public FPMOwnedList<FPMResult> {
public:
    explicit FPMResultList(int32_t iteratorSlots = 0) : FPMOwnedList(iteratorSlots) {}
    ~FPMResultList() override;

    FPMResultList& operator=(const FPMResultList& other)
    {
        FPMOwnedList::operator=(other);
        return *this;
    }
};

// Walks a list that has a free iterator slot (else it stays detached, with
// status 5, and yields nothing). A row from Next is the iterator's own copy:
// it stays valid until the next Next or the iterator's end.
class FPMResultListIterator : public CcObject {
public:
    explicit FPMResultListIterator(FPMResultList* list) : m_iterator(list) {}
    ~FPMResultListIterator() override;

    FPMResult* Next() { return static_cast<FPMResult*>(m_iterator.Next()); }
    void Reset() { m_iterator.Reset(); }
    int32_t GetStatus() const { return m_iterator.GetStatus(); }

private:
    CcIterator m_iterator;
};
