// Entries of install.ini that name paths below a directory ("move", "remove"
// and "settings" rules, "uninstall_files"): text from the distribution that
// must never reach outside the directory it is joined to.
#pragma once

// 1 when the entry is a relative path whose components are all proper names;
// 0 when it is null or empty, absolute, carries a drive ("C:..."), or has an
// empty, "." or ".." component. Both '/' and '\' separate; one trailing
// separator (a directory entry such as "conf/") is allowed.
int IsContainedEntry(const char* entry);
