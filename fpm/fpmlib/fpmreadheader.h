// Reading the markup header at the front of a package file, a bundle file or
// the package database. The header is the text up to and including the first
// line that starts with "</FPMHeader>", "</FPMHeaderSet>" or "</FPMBundle>";
// lines starting with ";DSASIG:" are dropped. Lines are taken in pieces of at
// most 1023 bytes, each piece tested on its own, as the files were always
// read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <zlib.h>

#include "markuploader.h"

class MarkupNode;
class SHA1Digest;

// Package and bundle files come from outside: a header part (signature lines
// included) longer than this without its closing line is no header, so a file
// whose closing tag is missing or indented is not read whole into memory.
constexpr size_t kFPMHeaderTextLimit = size_t{16} << 20;
// For the database, which the manager writes itself.
constexpr size_t kFPMHeaderNoLimit = 0;

// The header's root element, owned by the caller, or null when there is none:
// no element, a text the loader rejects (even part-way), a read failure, or
// more than limit bytes before the closing line (limit 0: no limit). The
// descriptor stays open; on success it is positioned just after the header's
// last line, at the payload.
MarkupNode* ReadHeader(int fd, size_t limit = kFPMHeaderTextLimit);
// The name of that root element, "" when ReadHeader would give none; the
// descriptor is left anywhere. The whole text is read and checked, but no
// tree is built for it.
std::string ReadHeaderRootName(int fd, size_t limit = kFPMHeaderTextLimit);
// The header's first element's name, read from its first lines only: a
// header that then fails to load still gives it. "" when there is none
// within the limit; the descriptor is left anywhere.
std::string ReadHeaderFirstName(int fd, size_t limit = kFPMHeaderTextLimit);
// The database's header read from fd's position to the end of its file in
// chunks, each parsed as it comes, so that the file's bytes are never held
// whole beside the tree (the database is the largest text read); every byte
// read goes to digest and counts in length, the text after the header too.
// kFPMStreamed: root is what ReadHeader(fd, kFPMHeaderNoLimit) gives for the
// same bytes (null where it gives none); kFPMStreamWhole: the text holds what reads alike only
// when read whole (a signature line, a zero byte, a byte beyond ASCII, a
// declaration, comment, CDATA section or DTD), so it is to be read again
// whole; kFPMStreamIo: a read failed. A large text is parsed by several
// threads as options say.
enum FPMStreamResult { kFPMStreamed, kFPMStreamWhole, kFPMStreamIo };
FPMStreamResult ReadHeaderStreamed(int fd, SHA1Digest& digest, uint64_t& length, MarkupNode*& root,
                                   size_t chunk = size_t{1} << 20,
                                   const MarkupPieceOptions& options = MarkupPieceOptions());
// The same from a gzip stream, left after the last header line.
MarkupNode* ReadHeader(gzFile stream, size_t limit = kFPMHeaderTextLimit);
