// The one question the selection asks the manager: does the installed copy
// of a package still verify?
#pragma once

class FPManager;
class FPMResultList;

// True when the manager's Verify of the installed package of the name (no
// row for a missing package) returns 0; its rows go to results.
bool VerifiesInstalled(FPManager& manager, const char* name, FPMResultList& results);
