// benchsample.h - the built sample distribution for the end-to-end figures:
// the real setup program staged with it in a fresh machine, and its package
// streams (the gzip'd tar after each package's header) for the anchor.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Copies the sample, the setup program (as setup.exe) and its wizard
// library into machine/drive_c/dist; returns that directory.
std::string StageSample(const std::string& machine);

struct SamplePackage {
    std::string name;     // the file's name without .fpm
    std::string header;   // its header's markup
    std::string stream;   // the gzip'd tar after it
};
// The sample's packages in name order. 0, or -1 with a message.
int ReadSamplePackages(std::vector<SamplePackage>& out);

// The package streams of the sample's packages, one after another, in one
// file: what one `tar -xzif` extracts. 0, or -1 with a message.
int WriteSampleStreams(const std::string& path);

// The sample's install target below a machine.
std::string SampleTarget(const std::string& machine);

} // namespace bench
