// packagefiles.h - package files for the header tests: a header in the
// writer's layout (tab-indented, only the root's closing tag at column 0)
// followed by a gzip tar payload made with fpmpack's writers.
#pragma once

#include <string>

#include "gzip.h"
#include "tarwriter.h"

// "<root>\n" + inner + "</root>\n"; inner lines carry their own indentation.
inline std::string HeaderText(const std::string& inner, const std::string& root = "FPMHeader")
{
    return "<" + root + ">\n" + inner + "</" + root + ">\n";
}

// A payload of one file "a.txt" holding "alpha\n".
inline std::string SmallPayload()
{
    fpmpack::TarWriter tar;
    tar.AddFile("a.txt", "alpha\n");
    std::string gz;
    fpmpack::GzipCompress(tar.Finish(), gz);
    return gz;
}

#include "fpmpackage.h"
#include "markuploader.h"
#include "markupnode.h"

// A package that owns the tree of HeaderText(inner); an empty tree when the
// text does not load (the test then fails on its first check).
inline void LoadInto(FPMPackage& package, const std::string& inner)
{
    MarkupLoader loader;
    EXPECT_EQ(loader.Parse(HeaderText(inner).c_str(), -1), 0) << inner;
    package.AdoptNode(loader.TakeRoot());
}

inline void AddDependency(FPMDependencyList& list, const char* name, const char* version, int slave)
{
    FPMDependency d;
    d.name = name;
    d.version = version;
    d.slave = slave;
    list.Append(&d);
}

// "rc|name@version*|..." with * for a slave dependency.
inline std::string DependencyText(int rc, const FPMDependencyList& list)
{
    std::string out = std::to_string(rc);
    for (int32_t i = 0; i < list.Count(); ++i)
        out += "|" + std::string(list.GetAt(i)->name.GetBuffer()) + "@" + list.GetAt(i)->version.GetBuffer()
            + (list.GetAt(i)->slave ? "*" : "");
    return out;
}
