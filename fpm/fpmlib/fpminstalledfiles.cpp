/*
 * Hashes a path, probes linearly from the slot its low bits pick, and stops at the same path or at
 * an empty slot; insertion and lookup share that walk. Insertion makes room first, because the
 * walk ends for an absent name only if some slot is empty. Slots refer to owners by index into a
 * separate list.
 */
#include "fpminstalledfiles.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "ccobject.h"

FPMInstalledFiles::~FPMInstalledFiles()
{
    delete[] m_slots;
}

uint32_t FPMInstalledFiles::Hash(const char* path)
{
    // FNV-1a, its two halves folded so that the low bits that pick the slot
    // depend on every byte.
    uint64_t h = 1469598103934665603ull;
    for (const char* p = path; *p != '\0'; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= 1099511628211ull;
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}

FPMInstalledFiles::Slot* FPMInstalledFiles::Probe(const char* path, uint32_t hash) const
{
    // Works as a modulus only because the capacity is a power of two; at capacity 0 there is no
    // slot to probe, hence the count check in Find.
    const size_t mask = m_capacity - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.path == nullptr)
            return &slot;
        if (slot.hash == hash && std::strcmp(slot.path, path) == 0)
            return &slot;
    }
}

bool FPMInstalledFiles::Grow(size_t capacity)
{
    // The trailing parentheses zero the array; a null path is what marks a slot empty.
    Slot* slots = new (std::nothrow) Slot[capacity]();
    if (slots == nullptr)
        return false;
    Slot* old = m_slots;
    const size_t oldCapacity = m_capacity;
    m_slots = slots;
    m_capacity = capacity;
    // Each name is placed again under the new mask, from its stored hash, without reading the
    // whole path to hash it.
    for (size_t i = 0; i < oldCapacity; ++i)
        if (old[i].path != nullptr)
            *Probe(old[i].path, old[i].hash) = old[i];
    delete[] old;
    return true;
}

bool FPMInstalledFiles::Reserve(size_t names)
{
    // At most about two thirds full, so a probe stays short.
    size_t capacity = 16;
    // For 100 names the capacity doubles from 16 to 256, as 128 * 2 is below 300 and 256 * 2 is
    // not.
    while (capacity * 2 < names * 3) {
        if (capacity > SIZE_MAX / sizeof(Slot) / 4 || capacity >= (size_t{1} << 31))
            return false;
        capacity *= 2;
    }
    return capacity <= m_capacity || Grow(capacity);
}

int32_t FPMInstalledFiles::Insert(const char* path, const char* owner)
{
    return Insert(path, Hash(path), owner);
}

int32_t FPMInstalledFiles::Insert(const char* path, uint32_t hash, const char* owner)
{
    // A table of 16 holds 10 names; the 11th gives 33 > 32 and reserves for 22, which makes 64
    // slots.
    if ((m_count + 1) * 3 > m_capacity * 2 && !Reserve((m_count + 1) * 2))
        return CC_ERR_MEMORY;
    Slot* slot = Probe(path, hash);
    if (slot->path != nullptr)
        return CC_ERR_EXISTS;
    // Owners are compared by pointer and only with the last one, so an owner that comes back later
    // is listed again.
    if (m_owners.empty() || m_owners.back() != owner) {
        if (m_owners.size() >= UINT32_MAX)
            return CC_ERR_MEMORY;
        try {
            // Done before the slot is written, so a failed allocation leaves the name absent.
            m_owners.push_back(owner);
        } catch (const std::bad_alloc&) {
            return CC_ERR_MEMORY;
        }
    }
    *slot = Slot{path, hash, static_cast<uint32_t>(m_owners.size() - 1)};
    ++m_count;
    return CC_OK;
}

const char* FPMInstalledFiles::Find(const char* path) const
{
    if (m_count == 0)
        return nullptr;
    const Slot* slot = Probe(path, Hash(path));
    return slot->path != nullptr ? m_owners[slot->owner] : nullptr;
}
