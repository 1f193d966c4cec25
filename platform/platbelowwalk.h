// platbelowwalk.h - the calls of platbelow.h on a walker that keeps the
// directories it reached open, so that a run of calls in the same few
// directories (a package's files) walks each of them once instead of once
// per call.
//
// A held directory is used only for the same exempt part as it was reached
// with (see platbelow.h), so a root that exempts a link never lends that
// link to a call without the root. A call that misses walks on from the
// deepest held ancestor, one descriptor at a time as platbelow.h describes,
// and holds the directory it reached; the least recently used one is closed
// when the walker holds kHeldDirs.
//
// What a held descriptor cannot tell: a held directory that another process
// renames or replaces afterwards is still the directory acted on, wherever
// it now lies (one that was deleted takes no new entries). No link is ever
// followed below the root: a link swapped in for a held directory is never
// met, as one swapped in after a walk was never met by that walk's own *at
// call. The walker's own changes of directories (removal, rename, a new
// directory or link) drop what it held at and below the path they changed.
// The exempt part is resolved when first used, not
// once per call. Forget() starts afresh; a user that must notice links
// planted since (a rollback, a recovery) forgets first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platfile.h"

namespace plat {

namespace below {

// The host components of a path, joined by '/' in text (after a '/' when
// absolute), and how many leading ones are exempt from the walk.
struct Route {
    bool absolute = false;
    std::string text;
    std::vector<size_t> ends;   // where each component ends in text
    size_t exempt = 0;

    size_t Count() const { return ends.size(); }
    size_t Begin(size_t i) const { return i == 0 ? (absolute ? 1 : 0) : ends[i - 1] + 1; }
    std::string Part(size_t i) const { return text.substr(Begin(i), ends[i] - Begin(i)); }
    // The length of the text of the first count components.
    size_t PrefixLength(size_t count) const { return count == 0 ? (absolute ? 1 : 0) : ends[count - 1]; }
};

} // namespace below

class BelowWalk {
public:
    static constexpr size_t kHeldDirs = 16;

    // held: how many directories stay open between calls; 0 keeps none
    // (each call walks from the start, as the free functions do).
    explicit BelowWalk(size_t held = kHeldDirs);
    ~BelowWalk();
    BelowWalk(const BelowWalk&) = delete;
    BelowWalk& operator=(const BelowWalk&) = delete;

    // Closes every held directory.
    void Forget();

    // The calls of platbelow.h, with the same results.
    int LStat(const char* root, const char* path, FileInfo& out);
    int IsDir(const char* root, const char* path);
    int Open(const char* root, const char* path, unsigned flags, Share share = Share::None,
             unsigned perm = 0666);
    int MakeDir(const char* root, const char* path);
    int RemoveDir(const char* root, const char* path);
    int Remove(const char* root, const char* path);
    int Rename(const char* root, const char* from, const char* to, bool replace);
    int SetPermissions(const char* root, const char* path, uint32_t permissions);
    int SetTimes(const char* root, const char* path, const FileTime* access, const FileTime* modify);
    int ReadLink(const char* root, const char* path, std::string& target);
    int Symlink(const char* root, const char* target, const char* linkPath);

private:
    struct Held {
        std::string key;   // the directory's route text
        size_t depth;      // its components
        size_t exempt;     // how many of them the system resolved
        int fd;
        uint64_t used;
    };
    // A directory descriptor for one call: held by the walker, or the
    // caller's to close (owned).
    struct Dir {
        int fd = -1;
        bool owned = false;
    };
    class DirUse;

    // The route of path below root; the machine's drive directories and
    // the root's own route are kept between calls.
    int Plan(const char* root, const char* path, below::Route& route);
    int LookUpMachine();
    const below::Route& DriveRoute(char letter);
    const below::Route* RootRoute(const char* root);
    // The directory of the route's first count components.
    int Reach(const below::Route& route, size_t count, Dir& out);
    // The directory holding path's last component, and that component.
    int Parent(const char* root, const char* path, below::Route& route, std::string& leaf, Dir& out);
    template <typename Call>
    int AtParent(const char* root, const char* path, Call call, bool changes);
    // Drops the held directories at or below the route's whole path.
    void Drop(const below::Route& route);

    size_t m_capacity;
    std::vector<Held> m_held;
    uint64_t m_clock = 0;
    int m_pinned = -1;   // kept open while a rename reaches its second directory
    below::Route m_routes[2];   // the routes of a call, reused
    std::string m_host;
    std::string m_machine;      // the machine the drive and root plans are for
    unsigned m_operation = 0;   // the machine operation m_machine was looked up in
    below::Route m_drives[26];  // each drive's directory; no components: not yet known
    std::string m_rootText;     // the root whose route is kept ("" for none yet)
    below::Route m_rootRoute;
    bool m_rootMapped = false;
};

} // namespace plat
