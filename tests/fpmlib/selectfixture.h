// selectfixture.h - a machine with installed packages in "kvqfpm.db" and
// offered package files built by fpmpack under "C:\offer\", for the
// selection tests; header fragments are written with the helpers below.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "ccstringlist.h"
#include "fpmapi.h"
#include "fpmpackage.h"
#include "fpmresult.h"
#include "fpmselect.h"
#include "fpmstoreddatabase.h"
#include "machinefile.h"
#include "packagebuilder.h"
#include "packagefiles.h"
#include "tempmachine.h"

constexpr const char* kOfferDir = "C:\\offer\\";

inline std::string Pkg(const std::string& name, const std::string& version, const std::string& more = "")
{
    return "<Name>" + name + "</Name><Version>" + version + "</Version>" + more;
}

// "Dependencies" with one "Dependency" per name and version pair.
inline std::string Needs(const std::vector<std::pair<std::string, std::string>>& deps)
{
    std::string text = "<Dependencies>";
    for (const auto& d : deps)
        text += "<Dependency><Name>" + d.first + "</Name><Version>" + d.second + "</Version></Dependency>";
    return text + "</Dependencies>";
}

inline std::string Replaces(const std::string& name)
{
    return "<Predecessors><Predecessor><Name>" + name + "</Name></Predecessor></Predecessors>";
}

// A language pack entry: the pack is langtag for name at version.
inline std::string LanguageFor(const std::string& langtag, const std::string& name, const std::string& version)
{
    return "<Languages><Language><Langtag>" + langtag + "</Langtag><Name>" + name + "</Name><Version>" + version
        + "</Version></Language></Languages>";
}

constexpr const char* kPatch = "<Patch/>";

// A header set whose entries sit on indented lines, as the database writes them.
inline std::string HeaderSet(const std::vector<std::string>& fragments)
{
    std::string text = "<FPMHeaderSet>\n";
    for (const std::string& f : fragments)
        text += "\t<FPMHeader>" + f + "</FPMHeader>\n";
    return text + "</FPMHeaderSet>\n";
}

// "code name version file" per row, "; " between rows; the offer directory
// is left out of file paths.
inline std::string RowsText(const FPMResultList& rows, bool sorted = false)
{
    std::vector<std::string> items;
    for (int32_t i = 0; i < rows.Count(); ++i) {
        const FPMResult* r = rows.GetAt(i);
        std::string file = r->file.GetBuffer();
        if (file.rfind(kOfferDir, 0) == 0)
            file = file.substr(std::string(kOfferDir).size());
        items.push_back(std::to_string(r->code) + " " + r->name.GetBuffer() + " " + r->version.GetBuffer() + " "
                        + file);
    }
    if (sorted)
        std::sort(items.begin(), items.end());
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : "; ") + item;
    return text;
}

// The whole install plan (no language list), sorted.
inline std::string PlanText(FPMSelector& selector)
{
    FPMResultList plan;
    EXPECT_EQ(selector.MakePlan(plan, 0, nullptr), 0);
    return RowsText(plan, true);
}

class SelectMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        ASSERT_EQ(EnsureDirectory("C:\\offer"), 0);
    }

    // Records the packages in "kvqfpm.db", as installed.
    void Install(const std::vector<std::string>& fragments)
    {
        FPMStoredDatabase db;
        ASSERT_EQ(db.Get(), 0);
        for (const std::string& fragment : fragments) {
            FPMPackage package;
            LoadInto(package, fragment);
            ASSERT_EQ(db.Add(package), 0) << fragment;
        }
        ASSERT_EQ(db.Commit(), 0);
    }

    // A package file "<file>" in the offer directory, with one payload file;
    // its Windows path.
    std::string Offer(const std::string& fragment, const std::string& file)
    {
        fpmpack::PackageBuilder builder;
        builder.SetFragment(fragment);
        fpmpack::PayloadFile payload;
        payload.name = file + ".txt";
        payload.data = fragment;
        builder.Add(payload);
        std::string bytes;
        std::string error;
        EXPECT_EQ(builder.Build(bytes, error), 0) << error;
        const std::string path = kOfferDir + file;
        EXPECT_TRUE(PutFile(path.c_str(), bytes));
        return path;
    }

    // Offer of each fragment as "f<index>.fpm", in order, into the list.
    void OfferAll(const std::vector<std::string>& fragments, CcDynStringList& files)
    {
        for (size_t i = 0; i < fragments.size(); ++i)
            files.Append(Offer(fragments[i], "f" + std::to_string(i) + ".fpm").c_str());
    }

    TempMachine machine_;
};
