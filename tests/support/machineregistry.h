// Reads and writes of the current machine's HKEY_LOCAL_MACHINE for tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platregistry.h"
#include "platrestart.h"

namespace machineregistry {

// The key at path, made when missing.
inline plat::RegKey Key(const std::string& path)
{
    plat::RegKey key;
    EXPECT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create(path, key), plat::RegStatus::Ok) << path;
    return key;
}

inline void SetString(const std::string& key, const char* name, const std::string& value)
{
    EXPECT_EQ(Key(key).SetValue(name, plat::RegValue::String(value)), plat::RegStatus::Ok) << key << " " << name;
}

inline bool HasKey(const std::string& path)
{
    plat::RegKey key;
    return plat::RegKey(plat::RegRoot::LocalMachine).Open(path, key) == plat::RegStatus::Ok;
}

// name=value of each value in order, then "<name>\" of each subkey;
// {"<no key>"} when the key is missing.
inline std::vector<std::string> Contents(const std::string& path)
{
    plat::RegKey key;
    if (plat::RegKey(plat::RegRoot::LocalMachine).Open(path, key) != plat::RegStatus::Ok)
        return {"<no key>"};
    std::vector<std::string> out;
    std::string name;
    plat::RegValue value;
    for (size_t i = 0; key.EnumValue(i, name, value) == plat::RegStatus::Ok; ++i) {
        std::string text = "<not a string>";
        value.GetString(text);
        out.push_back(name + "=" + text);
    }
    for (size_t i = 0; key.EnumKey(i, name) == plat::RegStatus::Ok; ++i)
        out.push_back(name + "\\");
    return out;
}

// The items of the pending removals and renames, {"<none>"} without a list.
inline std::vector<std::string> Pending()
{
    plat::RegKey key;
    plat::RegValue value;
    std::vector<std::string> items{"<none>"};
    if (plat::RegKey(plat::RegRoot::LocalMachine).Open(plat::kSessionManagerKey, key) == plat::RegStatus::Ok
        && key.GetValue(plat::kPendingRenamesValue, value) == plat::RegStatus::Ok)
        value.GetMultiString(items);
    return items;
}

} // namespace machineregistry
