// headertext.h - the header of a package or bundle file as markup: read
// from a fragment, given its "Files" list, written as text.
#pragma once

#include <string>
#include <vector>

#include "payloadfile.h"

class MarkupNode;

namespace fpmpack {

// Parses a header fragment: either one root element (its children are the
// header's) or a sequence of header elements without a root. The result is
// a new root of the given name, owned by the caller; null with a message in
// error when the fragment does not load cleanly. An empty fragment gives an
// empty root.
MarkupNode* LoadFragment(const std::string& fragment, const char* rootName, std::string& error);

// Replaces any "Files" of the root with one "File" per payload entry, in
// payload order: "Name" (the tar name), "SHASum" for a regular file, and
// "Mode" (the status mode word in octal). 0, or -1 when memory runs out.
int SetFilesList(MarkupNode* root, const std::vector<PayloadFile>& files);

// Appends a chain of depth nested elements under the root. The written
// text grows with the square of the depth (each line is indented).
int AddNesting(MarkupNode* root, int depth);

// The tree as the markup writer writes it from depth 0: tab-indented, only
// the root's closing tag at column 0. 0, or -1 with a message in error.
int WriteHeaderText(const MarkupNode* root, std::string& out, std::string& error);

// The SHA-1 digest of bytes as 40 lower-case hexadecimal digits.
std::string Sha1Hex(const std::string& data);

} // namespace fpmpack
