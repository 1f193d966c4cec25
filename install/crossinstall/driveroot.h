// The root of a drive, however it is spelt.
#pragma once

// True when the path, without its trailing separators, is a bare drive
// ("C:", "c:\", "D:/"), or is nothing but separators ("\", "/"). False for
// null, the empty path, and everything below a root.
bool IsDriveRoot(const char* path);

// Why a directory cannot be the product's target, or null when it can: it
// must be a full path (a drive and its root, "C:\dir") below the drive's
// root, also once "." and ".." are taken out ("C:\dir\.." is the root).
const char* UnusableTargetReason(const char* path);
