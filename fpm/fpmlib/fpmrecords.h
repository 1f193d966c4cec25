// The records that carry a package's dependencies, languages and files from
// its header model to the operations, each with an owning list.
#pragma once

#include <cstdint>

#include "ccobject.h"
#include "ccstring.h"
#include "fpmownedlist.h"

class FPMDependency : public CcObject {
public:
    ~FPMDependency() override;

    CcString name;
    CcString version;  // the required version; a "+" means "or later"
    int slave = 0;     // non-zero for a slave dependency
};

class FPMLanguage : public CcObject {
public:
    ~FPMLanguage() override;

    CcString langtag;
    CcString name;     // the package the language is for
    CcString version;  // that package's version
};

class FPMFile : public CcObject {
public:
    ~FPMFile() override;

    CcString name;     // the file's path
    int mode = 0;      // mode bits as the C run time reports them; 0 when not recorded
    CcString shasum;   // 40 lower-case hex digits, or empty
};

class FPMDependencyList : public FPMOwnedList<FPMDependency> {
public:
    ~FPMDependencyList() override;
};

class FPMLanguageList : public FPMOwnedList<FPMLanguage> {
public:
    ~FPMLanguageList() override;
};

class FPMFileList : public FPMOwnedList<FPMFile> {
public:
    ~FPMFileList() override;
};
