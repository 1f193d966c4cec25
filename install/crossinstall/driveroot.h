// The root of a drive, however it is spelt.
#pragma once

// True when the path, without its trailing separators, is a bare drive
// ("C:", "c:\", "D:/"), or is nothing but separators ("\", "/"). False for
// null, the empty path, and everything below a root.
bool IsDriveRoot(const char* path);

#include <cstddef>

// A Windows path holds at most this many characters.
constexpr size_t kMaxPathLength = 259;

// What the installer itself puts in the product's directory, as paths
// below it.
constexpr const char* kOwnEntries[] = {"qvxinstall.log", "setup.exe", "setup_en.loc", "install.ini",
                                       "VERSION", "httpd.ini", "qvx_16x16.ico", "qvx_uninstall_16x16.ico",
                                       "qvxwizard.dll", "upgrade\\upgrade.ini", "kvtrace.ini"};
// The length of the longest of them.
size_t LongestOwnEntry();

// Why a directory cannot be the product's target, or null when it can: it
// must be a full path (a drive and its root, "C:\dir") below the drive's
// root, also once "." and ".." are taken out ("C:\dir\.." is the root);
// it must not climb with "..", hold a character that no Windows path may
// hold, leave too little of a path's length for the installer's own files,
// or lie, once the links on its way are followed, outside the machine.
const char* UnusableTargetReason(const char* path);
