/* minextract.h - the anchors of the install figures: the least a single
 * thread can do with the payload's gzip stream. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Extracts the tar inside the gzip file into outdir: gzread in 64 KiB
 * pieces, one open/write/close per file entry, parents made on demand.
 * 0, or -1 (a message on stderr). */
int kvq_min_extract(const char* archive, const char* outdir);

/* Reads the gzip file to its end in 64 KiB pieces and drops the bytes:
 * the uncompressed size, or -1. */
long long kvq_gz_floor(const char* archive);

#ifdef __cplusplus
}
#endif
