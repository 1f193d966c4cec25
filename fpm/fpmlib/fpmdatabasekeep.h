// The tree of the package database kept between the calls of one process
// (the setup program makes several in one run), so that a call whose file
// holds the bytes the last call left is given that call's tree rather than
// parsing the file again. Keyed on the file's length and the SHA-1 of all
// its bytes, so a file changed in between, by another process or by
// anything else, whatever its size and times, is read anew; no copy of the
// bytes is kept beside the tree. A call hands its tree over when it ends,
// and only when its tree still has the print it had when it last matched
// the file: a change that bypassed the database's own operations is never
// handed on.
#pragma once

#include <cstdint>
#include <string>

class MarkupNode;

// A print of the tree: a 64-bit hash of every node's type and bytes and of
// where it stands.
uint64_t FPMTreePrint(const MarkupNode* root);
// Whether the loader reads the written text of root back as this very tree.
bool FPMReadsBack(const MarkupNode* root);
// The key of a file of length bytes whose SHA-1 is sha1 (40 hex digits).
std::string FPMDatabaseKey(uint64_t length, const char* sha1);
// The key of the bytes from the descriptor's position to its end, read a
// piece at a time; "" for an empty file, when a read fails or when SHA-1 has
// no memory (a key that no file has). The descriptor is left at the end.
std::string FPMDatabaseKeyOf(int fd);
// Whether a tree is kept for a file of this length (its bytes may be the
// kept tree's, so they are read whole for their key).
bool FPMKeptDatabaseOfLength(uint64_t length);
// The tree kept for the file of this key, taken out (owned by the caller),
// with its print; null when none is kept for it.
MarkupNode* FPMTakeKeptDatabase(const std::string& key, uint64_t& print);
// Keeps root (taken over) with its print as the tree of the file of this
// key, in place of the one kept before.
void FPMKeepDatabase(std::string key, MarkupNode* root, uint64_t print);
