// The installation description install.ini and the files written beside the
// installed product ("VERSION", "upgrade.ini", "httpd.ini"): their names, the
// sections and keys, and the defaults that stand for a missing key.
#pragma once

#include <cstdint>

class CcString;

namespace installini {

// Defaults; each stands for a missing key of its kind.
constexpr const char* kNoPackages = "__no_packages__";
constexpr const char* kNoName = "__no__name__";
constexpr const char* kNoFiles = "__no_files__";
constexpr const char* kNoValue = "__no_value__";
constexpr const char* kNoRule = "__no_rule__";

constexpr const char* kFileName = "install.ini";
constexpr const char* kPackages = "packages";            // section: one key per package
constexpr const char* kName = "name";                    // of a package section
constexpr const char* kRequiredFiles = "required_install_files";
constexpr const char* kOptionalFiles = "optional_install_files";
constexpr const char* kProduct = "qvx";                  // the product's own section
constexpr const char* kVersion = "version";
constexpr const char* kTargetDir = "targetdir";
constexpr const char* kTargetDirFlagged = "flagged";
constexpr const char* kUninstallPackages = "uninstall_packages";
constexpr const char* kUninstallFiles = "uninstall_files";
constexpr const char* kUpgradeRules = "qvx_upgrade_rules"; // previous version = rule section
constexpr const char* kMoveRule = "move";
constexpr const char* kRemoveRule = "remove";
constexpr const char* kSettingsRule = "settings";

constexpr const char* kVersionFile = "VERSION";
constexpr const char* kVersionSection = "version";
constexpr const char* kVersionCurrent = "current";
constexpr const char* kVersionMajor = "major";
constexpr const char* kVersionMinor = "minor";

constexpr const char* kUpgradeDir = "upgrade";
constexpr const char* kUpgradeFile = "upgrade.ini";
constexpr const char* kUpgradeSection = "upgrade";
constexpr const char* kUpgradeVersion = "version";
constexpr const char* kUpgradeMajor = "major";
constexpr const char* kUpgradeMinor = "minor";
constexpr const char* kUpgradeBuild = "build";
constexpr const char* kMovedFiles = "moved files";       // "file%d" = moved file's full path

constexpr const char* kHttpdFile = "httpd.ini";
constexpr const char* kHttpdSection = "httpd settings";
constexpr const char* kPortNumber = "PortNumber";

// Every list of install.ini (the keys of "packages", each list value) holds
// at most this many entries; a longer one is refused by name before the run
// changes anything.
constexpr int32_t kMaxListEntries = 100000;

// The entries of a list value: one more than its separators.
int32_t ListEntries(const char* value);

// The value of an INI key through the profile interface, or def: also when
// the file name is empty or the library is not started, where the profile
// interface leaves its output alone.
void ReadString(const char* section, const char* key, const char* def, CcString& out,
                const char* file);

} // namespace installini
