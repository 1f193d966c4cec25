// The states a selection has passed through: which package (by entry) each
// name of the selected and obsolete sets held. A selection that comes back
// to a state it has seen can make no further progress and must stop.
#pragma once

#include <set>
#include <string>

class FPMPackageSet;

class FPMSelectionHistory {
public:
    // True when this state was recorded before; else records it.
    bool Repeats(const FPMPackageSet& selected, const FPMPackageSet& obsolete);

    // The state as text: sorted "<set>:<name>@<entry>" items.
    static std::string Fingerprint(const FPMPackageSet& selected, const FPMPackageSet& obsolete);

private:
    std::set<std::string> m_seen;
};
