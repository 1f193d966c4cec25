// Where tests find the build's programs and the files of the build and
// source trees. The paths are compiled into the tests relative to their tree
// (kvq_test_paths in cmake/KvqTargets.cmake) and made whole here at run time,
// so that a test's object is the same in every checkout of the project. Every
// test program includes this header first (a forced include of testsupport).
#pragma once

namespace kvqtest {

// The whole path of a file below the build tree, or the source tree; the
// text lives as long as the program.
const char* InBuild(const char* relative);
const char* InSource(const char* relative);

}  // namespace kvqtest
