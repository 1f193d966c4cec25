/*
 * Fills a result row and logs it under its maker's source position.
 */
#include "fpmresult.h"

#include "fpmconfig.h"

FPMResult::FPMResult(int code_, const char* name_, const char* version_, const char* file_,
                     const char* description_, int extra_, const char* srcFile, int srcLine)
    : code(code_), name(name_), version(version_), file(file_), description(description_),
      extra(extra_)
{
    // Prints the members, not the parameters: a null text is already an empty string there.
    FPMLog(srcFile, srcLine, "FPMResult: %d,%s,%s,%s,%s,%d\n", code, name.GetBuffer(),
           version.GetBuffer(), file.GetBuffer(), description.GetBuffer(), extra);
}

FPMResultList::~FPMResultList() = default;

FPMResultListIterator::~FPMResultListIterator() = default;
