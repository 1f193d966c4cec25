// platregtree.h - the registry's in-memory form inside the platform layer:
// one hive as a tree of keys, names compared case-insensitively, subkeys
// kept in name order and values in the order they were first set.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platregistry.h"

namespace plat {

constexpr size_t kRegMaxKeyName = 255;
constexpr size_t kRegMaxValueName = 16383;

struct RegNode {
    std::string name;
    std::vector<std::pair<std::string, RegValue>> values;
    std::vector<RegNode> subkeys;

    RegNode* FindSubkey(const std::string& key);
    // The subkey, made (in its sorted place) when missing.
    RegNode& AddSubkey(const std::string& key, bool* created = nullptr);
    bool RemoveSubkey(const std::string& key);

    RegValue* FindValue(const std::string& valueName, const std::string** storedName = nullptr);
    void SetValue(const std::string& valueName, const RegValue& value);
    bool RemoveValue(const std::string& valueName);
};

// ASCII case-insensitive equality and the order subkeys are kept in.
bool RegNamesEqual(const std::string& a, const std::string& b);
bool RegNameLess(const std::string& a, const std::string& b);

// Splits a '\'-separated key path; false when a component is empty, too long
// or holds a control character. The empty path gives no components.
bool SplitRegPath(const std::string& path, std::vector<std::string>& parts);
bool ValidRegValueName(const std::string& name);

// The node at parts below root, or null.
RegNode* WalkRegPath(RegNode& root, const std::vector<std::string>& parts);

// Brings data to the form the store keeps for its type (see RegValue); false
// when it cannot (a dword that is not 4 bytes).
bool NormalizeRegData(RegType type, std::string& data);

} // namespace plat
