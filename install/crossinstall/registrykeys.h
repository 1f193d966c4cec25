// The registry keys and values the installer reads and writes (all below
// HKEY_LOCAL_MACHINE), and the folder settings some of its steps need.
#pragma once

class Installation;

namespace registrykeys {

constexpr const char* kCompanyKey = "SOFTWARE\\Tallmerrow";
constexpr const char* kProductName = "KV Quorvane";
constexpr const char* kProductKey = "SOFTWARE\\Tallmerrow\\KV Quorvane";
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kUninstallEntryKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KV Quorvane";
constexpr const char* kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kShellFoldersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

constexpr const char* kCommonPrograms = "Common Programs";
constexpr const char* kProgramFilesDir = "ProgramFilesDir";
constexpr const char* kProgramGroup = "ProgramGroup";
constexpr const char* kDisplayName = "DisplayName";
constexpr const char* kPendingRenames = "PendingFileRenameOperations";

// The internet shortcut in the system directory.
constexpr const char* kInternetShortcutName = "KV Quorvane.url";

constexpr int kPathBufferSize = 2048;

// A folder setting (subkey, value) into buffer (kPathBufferSize bytes): true
// when it is set and not empty. Otherwise a step that would build paths on it
// is skipped, with "<value> is not set in the registry;Skipping <step>".
bool ReadFolderSetting(Installation& installation, const char* subkey, const char* value, char* buffer,
                       const char* step);

} // namespace registrykeys
