// A name resolver for tests: answers for the names it knows (each with the
// address 10.9.9.9), "host not found" for any other and for every address.
#pragma once

#include <arpa/inet.h>

#include <set>
#include <string>

#include "platnetdb.h"

class KnownNamesResolver : public plat::NetResolver {
public:
    int ByName(const std::string& name, plat::ResolvedHost& out) override
    {
        if (known.count(name) == 0)
            return 11001;
        out.name = name;
        out.addresses = {inet_addr("10.9.9.9")};
        return 0;
    }
    int ByAddress(uint32_t, plat::ResolvedHost&) override { return 11001; }

    std::set<std::string> known{"server.example.org"};
};
