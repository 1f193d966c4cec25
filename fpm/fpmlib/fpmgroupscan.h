// Finding, among many database entries, those that hold anything in one
// group element ("Predecessors", "Languages", "Dependencies"): every
// install visits each installed package for them, and almost none has any.
#pragma once

#include <functional>
#include <vector>

class FPMPackage;
class FPMPackageSet;
class MarkupNode;

// The entries of set in its order (every one, marked or not) whose group
// element may have children: of a small set all, of a large one only those
// that have, looked over by a few threads. A visit of an entry left out
// finds an empty group.
void FPMEntriesWithGroup(const FPMPackageSet& set, const char* group, std::vector<MarkupNode*>& entries);
// Visits those entries in that order: the last failure a visit returned, or
// 0.
int FPMVisitWithGroup(const FPMPackageSet& set, const char* group,
                      const std::function<int(const FPMPackage&)>& visit);
