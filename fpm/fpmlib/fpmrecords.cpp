/*
 * Defines the destructors of the records and their owning lists, each one defaulted.
 */
#include "fpmrecords.h"

FPMDependency::~FPMDependency() = default;
FPMLanguage::~FPMLanguage() = default;
FPMFile::~FPMFile() = default;

FPMDependencyList::~FPMDependencyList() = default;
FPMLanguageList::~FPMLanguageList() = default;
FPMFileList::~FPMFileList() = default;
