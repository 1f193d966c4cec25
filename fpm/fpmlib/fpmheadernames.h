// The element names of the package header, the same for package files,
// bundles and database entries. Names are case-sensitive.
#pragma once

namespace fpmhdr {

// IsClosingLine spells the closing tag of this name out as a literal, so a change here alone would
// leave that test looking for the old tag.
constexpr const char* kRoot = "FPMHeader";
constexpr const char* kName = "Name";
constexpr const char* kVersion = "Version";
constexpr const char* kDescription = "Description";
constexpr const char* kPatch = "Patch";
constexpr const char* kDependencies = "Dependencies";
constexpr const char* kDependency = "Dependency";
constexpr const char* kSlave = "Slave";
constexpr const char* kLanguages = "Languages";
constexpr const char* kLanguage = "Language";
constexpr const char* kLangtag = "Langtag";
constexpr const char* kDevices = "Devices";
constexpr const char* kPredecessors = "Predecessors";
constexpr const char* kPlatforms = "Platforms";
constexpr const char* kPlatform = "Platform";
constexpr const char* kFiles = "Files";
// fpmtree::Element compares whole names with strcmp, so a lookup of this name matches neither
// "Files" nor "Filename".
constexpr const char* kFile = "File";
constexpr const char* kSHASum = "SHASum";
constexpr const char* kMode = "Mode";
constexpr const char* kBackup = "Backup";
constexpr const char* kFilename = "Filename";
constexpr const char* kFileSize = "FileSize";
// The install passes hand RunStep the literals "PreStart", "PostInstall" and "PreRemove" instead
// of these constants, so a renamed step has to be changed in both places.
constexpr const char* kPreStart = "PreStart";
constexpr const char* kPostInstall = "PostInstall";
constexpr const char* kPreRemove = "PreRemove";
constexpr const char* kPostVerify = "PostVerify";
constexpr const char* kSelectable = "Selectable";
constexpr const char* kLocalizable = "Localizable";
constexpr const char* kUnRestartable = "UnRestartable";
// Also repeated as a literal in IsClosingLine, which accepts a closing FPMHeaderSet tag too, a
// name without a constant here.
constexpr const char* kBundle = "FPMBundle";
constexpr const char* kInstallRoot = "InstallRoot";
constexpr const char* kRegistryKeys = "RegistryKeys";
constexpr const char* kValue = "Value";

// The language tried when the caller's languages give no description.
constexpr const char* kDefaultLanguage = "EN";

} // namespace fpmhdr
