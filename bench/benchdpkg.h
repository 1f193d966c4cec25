// benchdpkg.h - dpkg's side of the figures that judge the package manager
// and the setup program against it: admin trees made directly in dpkg's own
// form (an empty one, and one of many installed packages, as cheap to make
// as the bench needs), the "extra" package as a .deb, and the sample's
// packages as .debs whose maintainer scripts make the service calls that
// the sample's package steps make.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Whether dpkg and dpkg-deb can be run here.
bool HaveDpkg();

// An admin tree with nothing installed, in dir (which is made).
void WriteEmptyAdmin(const std::string& dir);
// An admin tree of n installed packages of 4 files each (the packages that
// WriteDatabase writes for the package manager), in dir. 0, or -1.
int WriteDpkgAdmin(const std::string& dir, int packages);

// The files of tree under /opt/bench as the .deb "kvq-bench" at path (gzip
// data, as the packages' payloads). 0, or -1.
int BuildPayloadDeb(const std::string& work, const std::string& tree, const std::string& path);

// The name of the "extra" package's .deb.
constexpr const char* kExtraDeb = "kvq-extra";
// The "extra" package (5 files of 1 KiB) as a .deb at path. 0, or -1.
int BuildExtraDeb(const std::string& work, const std::string& path);

struct SampleDebs {
    std::vector<std::string> files;   // the .debs, in the sample's install order
    std::vector<std::string> names;   // their package names
};
// The sample's packages as .debs: each one's files under /opt/kvq/<name>,
// its Depends as the package's dependencies, and the service calls of its
// post-install and pre-remove steps in postinst and prerm. The scripts run
// the service stand-in shipped in the package, in the machine the
// environment's KVQ_MACHINE names. 0, or -1 with a message.
int BuildSampleDebs(const std::string& work, SampleDebs& out);

// dpkg on admin and instdir root, its maintainer scripts run without a
// chroot (the instdir holds no shell) in the caller's environment.
std::vector<std::string> Dpkg(const std::string& admin, const std::string& root,
                              const std::vector<std::string>& args);

} // namespace bench
