// Writing a file anew so that it is either wholly the old or wholly the new.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ccfilestamp.h"

class CcString;

// Writes the content to the stream: 0, or a code that aborts the replace.
typedef int32_t (*CcStreamWriter)(FILE* stream, void* context);

// The file a chain of symbolic links at path ends in (path itself when it is
// no link or does not exist); a relative link is taken from its own
// directory. 0; 2 for a loop of links or a link that cannot be read; 1 out
// of memory.
int32_t CcResolveLinks(const char* path, CcString& target);

// Replaces the file at path (behind its links) with what write produces: a
// new file beside it, created exclusively, gets the content and the old
// file's write and execute permission; every write, the flush to disk
// (unless durable is false: a file nothing durable depends on) and the close
// are checked; then it is renamed over the old one. 0, with *written (when
// given) the stamp of the new file. On failure the new file is removed and
// the old one is left as it was: the writer's code, or 2.
int32_t CcReplaceFile(const char* path, CcStreamWriter write, void* context, CcFileStamp* written,
                      bool durable = true);

// As CcReplaceFile, but no link is followed: path is walked below root as
// platbelow.h walks it, and a link at path itself is refused as well (errno
// plat::kErrThroughLink), so the write can never land outside. 2 on any
// failure, errno telling why.
int32_t CcReplaceFileBelow(const char* root, const char* path, CcStreamWriter write, void* context,
                           CcFileStamp* written, bool durable = true);

// Removes what replacements of path left when their process died between
// writing the new file and renaming it: the regular files beside it named
// "<name>.<8 hex digits>~". Only for a caller that holds the lock every
// writer of path takes, so that no live writer's new file goes. The number
// removed.
int32_t CcRemoveReplaceLeftovers(const char* path);
