// platregstore.h - the hive files under <machine>/registry: HKLM.reg and
// HKCU.reg, each changed only under its lock file (HKLM.lck, HKCU.lck).
#pragma once

#include <functional>
#include <string>

#include "platregistry.h"
#include "platregtree.h"

namespace plat {

// "<hostRoot>/registry/HKLM.reg" or ".../HKCU.reg".
std::string HiveFilePath(const std::string& hostRoot, RegRoot root);

// The current machine's hive, read whole (a missing file is seeded first).
RegStatus LoadHive(RegRoot root, RegNode& tree);

// Changes a hive under its lock: reads it, calls change, and when change
// gives Ok with changed set writes the tree to a temporary file renamed over
// the hive. Other processes see the old or the new hive, never a mix, and no
// change made under the lock is lost.
using HiveChange = std::function<RegStatus(RegNode& tree, bool& changed)>;
RegStatus ChangeHive(RegRoot root, const HiveChange& change);

} // namespace plat
