/*
 * Gathers package names into lists without repeats and asks the package manager about single
 * packages.
 */
#include "packagenames.h"

#include "fpmapi.h"
#include "installation.h"

void AppendNewNames(CcDynStringList& list, const char* text)
{
    CcDynStringList pieces;
    pieces.Split(text != nullptr ? text : "", ";");
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        const char* name = pieces.GetAt(i);
        // Find also sees names appended in this loop: "a;;b;b" added to a list holding "a" appends
        // one "b".
        if (name != nullptr && *name != '\0' && list.Find(name) < 0)
            list.Append(name);
    }
}

void CollectConflictNames(Installation& engine, const FPMResultList& results, CcDynStringList& names)
{
    for (int32_t i = 0; i < results.Count(); ++i) {
        const FPMResult* row = results.GetAt(i);
        if (row->code != FPM_ERR_DEPENDENCY)
            continue;
        CcDynStringList pieces;
        pieces.Split(row->file.GetBuffer(), ";");
        for (int32_t j = 0; j < pieces.Count(); ++j) {
            const char* name = pieces.GetAt(j);
            if (name == nullptr || *name == '\0')
                continue;
            // Logged for each mention, even when the name is already in the list.
            engine.Log("%s must be removed before the install can continue.\n", name);
            if (names.Find(name) < 0)
                names.Append(name);
        }
    }
}

bool IsPackageInstalled(const char* name, CcString* description)
{
    FPMResultList rows;
    // A missing or empty name is never queried, and a query that succeeds without rows means not
    // installed, so row 0 exists below.
    if (name == nullptr || *name == '\0' || FPM::Query(name, &rows, nullptr) != FPM_ERR_OK || rows.Count() == 0)
        return false;
    if (description != nullptr)
        *description = rows.GetAt(0)->description;
    return true;
}
