// A resolver for the network tests: answers from a table by name and by
// address; anything else is not found.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platnetdb.h"

// Tests fill the two maps, run the code, then read the counters to see how often it really asked,
// for instance to tell a cached answer from a new query.
class TableResolver : public plat::NetResolver {
public:
    int ByName(const std::string& name, plat::ResolvedHost& out) override
    {
        // Counted before the lookup, so failed queries are included.
        ++asked;
        auto it = names.find(name);
        if (it == names.end())
            return nameError;
        out.name = it->second.first;
        // An entry with an empty name resolves to its address but reports no name.
        out.hasName = !out.name.empty();
        out.addresses = {it->second.second};
        return 0;
    }
    int ByAddress(uint32_t addr, plat::ResolvedHost& out) override
    {
        ++asked;
        ++byAddress;
        auto it = addresses.find(addr);
        if (it == addresses.end())
            return addressError;
        out.name = it->second;
        out.addresses = {addr};
        return 0;
    }
    std::map<std::string, std::pair<std::string, uint32_t>> names;
    std::map<uint32_t, std::string> addresses;
    // Returned for names not in the table; a test can set another code to imitate a different
    // failure.
    int nameError = plat::ws::kWsaHostNotFound;
    int addressError = plat::ws::kWsaHostNotFound;
    int asked = 0;
    int byAddress = 0;
};
