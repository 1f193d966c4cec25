// The value registry that packages and the installer share: named values in
// section "hkey_local_machine" of "kvqfpmreg.ini" in the home directory,
// read and written through the library's INI cache.
#pragma once

#include "ccobject.h"
#include "ccstring.h"
#include "fpmstatus.h"

class CcDynStringList;

constexpr const char* FPM_REGISTRY_SECTION = "hkey_local_machine";
// What Get leaves in the value when the name is absent.
constexpr const char* FPM_REGISTRY_DEFAULT = "__THUH_DEFAWLT__";

// Lives for one call of the interface: starts the library (for its INI
// cache) and stops it again. A failed start or a path that cannot be formed
// leaves the status FPM_ERR_INTERNAL, and every read or write then fails
// with that code.
class FPMRegistry : public CcObject {
public:
    FPMRegistry();
    ~FPMRegistry() override;

    FPMRegistry(const FPMRegistry&) = delete;
    FPMRegistry& operator=(const FPMRegistry&) = delete;

    // 0 with the value, FPM_ERR_NOTFOUND (the value then holds
    // FPM_REGISTRY_DEFAULT), FPM_ERR_INTERNAL or FPM_ERR_ARGUMENT. Every
    // call gives FPM_ERR_CORRUPT while the file cannot be read (or is too
    // large to be one).
    int Get(const char* name, CcString* value);
    // 0; FPM_ERR_ARGUMENT for what the file cannot hold (a line break in
    // name or value, '=' in the name and the like); FPM_ERR_INTERNAL (logged)
    // when the write fails.
    int Set(const char* name, const CcString* value);
    // 0 when the name is absent afterwards; FPM_ERR_INTERNAL (logged) when
    // the write fails.
    int Remove(const char* name);
    // Every name that holds a value, in the file's order: 0.
    int Names(CcDynStringList* names);
    // Replaces each name between two '%' by its registry value, else by the
    // environment variable of that name; values are not expanded again, and
    // a '%' without a partner is dropped. FPM_ERR_NOTFOUND when neither
    // holds a name; on any failure the text stays as it was.
    int Expand(CcString* text);

    const FPMStatus& Status() const { return m_status; }

private:
    bool Readable();

    FPMStatus m_status;
    CcString m_path;
};

// Under the package manager's lock, which every writer of the value file
// holds: removes the new files that writers killed before their rename left
// beside it.
void FPMRemoveRegistryLeftovers();
