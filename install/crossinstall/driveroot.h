// The root of a drive, however it is spelt.
#pragma once

// True when the path, without its trailing separators, is a bare drive
// ("C:", "c:\", "D:/"), or is nothing but separators ("\", "/"). False for
// null, the empty path, and everything below a root.
bool IsDriveRoot(const char* path);
