// Under the package manager's lock: removes the database when it holds no
// package (asked by database) and the value file when it holds no value
// (asked by values); a file that holds something, or cannot be read, stays.
// 0, or the first failure of a removal (logged).
#pragma once

int FPMRemoveUnusedFiles(bool database, bool values);
