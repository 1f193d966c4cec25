// FPMInstalledFiles: the installed packages' file names for an install's
// collision check, kept as pointers to where they lie in the database's
// tree with their owner's name, in one open-addressed array. A table that
// copies each name and owner costs two allocations a file, which at tens of
// thousands of installed files outweighs the rest of the check; the array
// is kept small too, since every page of it is touched once. Names are
// compared byte for byte, as the check's string table compares them. The
// tree must outlive the index and stay unchanged while it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FPMInstalledFiles {
public:
    FPMInstalledFiles() = default;
    ~FPMInstalledFiles();

    FPMInstalledFiles(const FPMInstalledFiles&) = delete;
    FPMInstalledFiles& operator=(const FPMInstalledFiles&) = delete;

    // Room for this many names without growing; false when out of memory.
    bool Reserve(size_t names);
    // CC_OK when the name was added, CC_ERR_EXISTS when it is held already
    // (its holder stays), CC_ERR_MEMORY when no room could be had.
    int32_t Insert(const char* path, const char* owner);
    // The same with the name's Hash, worked out ahead.
    int32_t Insert(const char* path, uint32_t hash, const char* owner);
    // The owner of the name, or nullptr.
    const char* Find(const char* path) const;

    static uint32_t Hash(const char* path);

private:
    struct Slot {
        const char* path;
        uint32_t hash;
        uint32_t owner;   // into m_owners
    };
    // The slot holding the name, or the empty slot where it would go.
    Slot* Probe(const char* path, uint32_t hash) const;
    bool Grow(size_t capacity);

    Slot* m_slots = nullptr;
    size_t m_capacity = 0;   // a power of two, or 0
    size_t m_count = 0;
    // Each owner once: an entry's files are claimed one after another.
    std::vector<const char*> m_owners;
};
