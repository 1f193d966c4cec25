// fpmpack - builds package and bundle files for tests and the sample
// distribution.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "packagebuilder.h"
#include "payloadfile.h"

namespace {

const char kUsage[] =
    "usage: fpmpack [options] -o OUTPUT DIR...\n"
    "       fpmpack --bundle [options] -o OUTPUT PACKAGE...\n"
    "  -o FILE            the package or bundle file to write\n"
    "  -H FILE            the header fragment in markup (default: an empty header)\n"
    "  --bundle           write a bundle: header root FPMBundle, payload the package files\n"
    "  --directories      add directory entries (named \"dir/\") to a package\n"
    "  --hostile KIND     a damaged file for tests: bad-checksum, crafted-size, dotdot,\n"
    "                     symlink, pax, truncated, no-closing-line, deep-nesting (repeatable)\n"
    "  --size-field TEXT  the size field of crafted-size (default 0000000.001)\n"
    "  --nesting N        the depth of deep-nesting (default 100)\n";

// Status 2 marks a wrong command line; 1, from Fail, marks work that failed.
int Usage(const char* problem)
{
    if (problem != nullptr)
        std::fprintf(stderr, "fpmpack: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "fpmpack: %s\n", message.c_str());
    return 1;
}

} // namespace

// Reads the whole command line first, then feeds the inputs to the builder: they wait in a list
// because --bundle, which decides how they are read, may come after them. A repeated -o or -H
// replaces the earlier one.
int main(int argc, char** argv)
{
    fpmpack::PackageBuilder builder;
    std::string output;
    std::string fragmentPath;
    bool bundle = false;
    bool directories = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last skips its own branch and ends as an unknown
        // or incomplete option, so argv[++i] never reads past the arguments.
        const bool hasValue = i + 1 < argc;
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "-o" && hasValue) {
            output = argv[++i];
        } else if (a == "-H" && hasValue) {
            fragmentPath = argv[++i];
        } else if (a == "--bundle") {
            bundle = true;
        } else if (a == "--directories") {
            directories = true;
        } else if (a == "--hostile" && hasValue) {
            fpmpack::Hostile kind;
            if (!fpmpack::ParseHostile(argv[++i], kind))
                return Usage("unknown hostile kind");
            builder.AddHostile(kind);
        } else if (a == "--size-field" && hasValue) {
            builder.SetCraftedSize(argv[++i]);
        } else if (a == "--nesting" && hasValue) {
            builder.SetNesting(std::atoi(argv[++i]));
        } else if (!a.empty() && a[0] == '-') {
            // Any other word with a leading dash is refused, so an input whose name starts with
            // one has to be given as ./-name.
            return Usage(("unknown or incomplete option " + a).c_str());
        } else {
            inputs.push_back(a);
        }
    }
    if (output.empty())
        return Usage("no output file (-o)");

    std::string error;
    if (!fragmentPath.empty()) {
        std::string fragment;
        if (fpmpack::ReadHostFile(fragmentPath, fragment, error) != 0)
            return Fail(error);
        builder.SetFragment(fragment);
    }
    builder.SetBundle(bundle);
    for (const std::string& in : inputs) {
        // A bundle takes each input as one finished file; a package takes it as a directory whose
        // tree is collected.
        const int rc = bundle ? builder.AddPackageFile(in, error) : builder.AddTree(in, directories, error);
        if (rc != 0)
            return Fail(error);
    }
    std::string file;
    // The output is written only after Build has succeeded, so a failed build leaves an existing
    // file as it was.
    if (builder.Build(file, error) != 0 || fpmpack::WriteHostFile(output, file, error) != 0)
        return Fail(error);
    return 0;
}
