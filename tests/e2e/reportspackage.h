// The plug-in package of the sample (the last one a run installs) rebuilt by
// the test, at a version of its choice and with header elements added, so
// that tests can damage it or put odd entries beside its files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "packagebuilder.h"
#include "samplestrings.h"

// root, when given, takes the place of the package's "InstallRoot".
inline fpmpack::PackageBuilder ReportsBuilder(const std::string& version, const std::string& extra,
                                              const std::string& root = "")
{
    const std::string dir = std::string(KVQ_SAMPLE_DIST) + "/packages/qvxreports";
    std::string header = sample::ReadText(dir + "/header.xml.in");
    for (size_t at = header.find("@VERSION@"); at != std::string::npos; at = header.find("@VERSION@"))
        header.replace(at, 9, version);
    const std::string sampleRoot = "%QVXROOT%";
    if (!root.empty())
        header.replace(header.find(sampleRoot), sampleRoot.size(), root);
    header.insert(header.rfind("</FPMHeader>"), extra);
    fpmpack::PackageBuilder builder;
    builder.SetFragment(header);
    std::string error;
    EXPECT_EQ(builder.AddTree(dir + "/tree", true, error), 0) << error;
    return builder;
}
