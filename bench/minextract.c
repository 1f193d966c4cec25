/* The minimal extractor: what any program that unpacks this payload must at
 * least do, written the plain way (no threads, no journal, no checks). */
#include "minextract.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#define PIECE (64 * 1024)
#define BLOCK 512

/* Shared scratch for skipped bytes, file data and kvq_gz_floor, so two threads inside these
   functions would overwrite each other's data. */
static char g_piece[PIECE];

/* Stops at the first byte outside 0 to 7 or after width bytes, so a field needs no terminator:
   "644" gives (6 * 8 + 4) * 8 + 4 = 420, and an empty field gives 0. */
static long long octal(const char* field, int width)
{
    long long v = 0;
    for (int i = 0; i < width && field[i] >= '0' && field[i] <= '7'; ++i)
        v = v * 8 + (field[i] - '0');
    return v;
}

/* Cuts the path at each slash in turn and calls mkdir on the front part, so "out/a/f" makes out,
   then out/a, but not f. The path must be writable; it is whole again on return. */
static int make_parents(char* path)
{
    for (char* p = path + 1; *p; ++p) {
        if (*p != '/')
            continue;
        *p = '\0';
        int rc = mkdir(path, 0755);
        *p = '/';
        if (rc != 0 && errno != EEXIST)
            return -1;
    }
    return 0;
}

/* Reads exactly n bytes into buf (n <= PIECE), or skips them when buf is null. */
static int take(gzFile gz, char* buf, long long n)
{
    while (n > 0) {
        int want = n > PIECE ? PIECE : (int)n;
        int got = gzread(gz, buf ? buf : g_piece, (unsigned)want);
        if (got <= 0)
            return -1;
        n -= got;
        if (buf)
            buf += got;
    }
    return 0;
}

static int write_entry(gzFile gz, const char* path, int mode, long long size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0 && errno == ENOENT) {
        char copy[8192];
        snprintf(copy, sizeof copy, "%s", path);
        if (make_parents(copy) == 0)
            fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
    }
    if (fd < 0)
        return -1;
    long long left = size;
    while (left > 0) {
        int want = left > PIECE ? PIECE : (int)left;
        int got = gzread(gz, g_piece, (unsigned)want);
        if (got <= 0 || write(fd, g_piece, (size_t)got) != got) {
            close(fd);
            return -1;
        }
        left -= got;
    }
    if (close(fd) != 0)
        return -1;
    /* File data is padded to whole blocks: 700 bytes leave 700 % 512 = 188, so 324 are skipped;
       the outer modulo turns 512 into 0 for an exact multiple. */
    return take(gz, NULL, (BLOCK - size % BLOCK) % BLOCK);
}

int kvq_min_extract(const char* archive, const char* outdir)
{
    gzFile gz = gzopen(archive, "rb");
    if (gz == NULL)
        return -1;
    char header[BLOCK];
    char name[4096];
    char path[8192];
    name[0] = '\0';
    int rc = -1;
    for (;;) {
        if (gzread(gz, header, BLOCK) != BLOCK)
            break;
        /* A header with an empty name ends the archive and is the one way to success; running out
           of data first leaves rc at -1. */
        if (header[0] == '\0') {
            rc = 0;
            break;
        }
        long long size = octal(header + 124, 12);
        char type = header[156];
        if (type == 'L') {
            if (size >= (long long)sizeof name || take(gz, name, size) != 0 ||
                take(gz, NULL, (BLOCK - size % BLOCK) % BLOCK) != 0)
                break;
            name[size] = '\0';
            /* The long name stays in name for the next header, whose own name field is then
               ignored. */
            continue;
        }
        if (name[0] == '\0') {
            /* The 100-byte field may be full with no terminator, so one is added. */
            memcpy(name, header, 100);
            name[100] = '\0';
        }
        snprintf(path, sizeof path, "%s/%s", outdir, name);
        name[0] = '\0';
        int mode = (int)(octal(header + 100, 8) & 0777);
        if (type == '5') {
            if (make_parents(path) != 0 || (mkdir(path, 0755) != 0 && errno != EEXIST))
                break;
        } else if (type == '0' || type == '\0') {
            if (write_entry(gz, path, mode, size) != 0)
                break;
        } else if (take(gz, NULL, (size + BLOCK - 1) / BLOCK * BLOCK) != 0) {
            break;
        }
    }
    gzclose(gz);
    if (rc != 0)
        fprintf(stderr, "kvq_min_extract: %s failed\n", archive);
    return rc;
}

long long kvq_gz_floor(const char* archive)
{
    gzFile gz = gzopen(archive, "rb");
    if (gz == NULL)
        return -1;
    long long total = 0;
    int got;
    while ((got = gzread(gz, g_piece, PIECE)) > 0)
        total += got;
    gzclose(gz);
    /* gzread gives 0 at the end and a negative value on error, so got still tells the two apart
       here. */
    return got < 0 ? -1 : total;
}
