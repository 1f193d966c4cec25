// The rows the manager's operations append most often. A null list takes
// nothing.
#pragma once

class FPMPackage;
class FPMResultList;

// (code, name, version, file, description without a language list, 0).
void FPMAppendPackageRow(FPMResultList* results, int code, const FPMPackage& package,
                         const char* file);
// (code, name, "", "", "", 0): a name that was not found.
void FPMAppendNameRow(FPMResultList* results, int code, const char* name);
// A package's name or version text, "" when it has none (for the log).
const char* FPMNameText(const FPMPackage& package);
const char* FPMVersionText(const FPMPackage& package);
