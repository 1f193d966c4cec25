#include "fpminstalledfiles.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "ccobject.h"

FPMInstalledFiles::~FPMInstalledFiles()
{
    delete[] m_slots;
}

uint64_t FPMInstalledFiles::Hash(const char* path, size_t& length)
{
    // FNV-1a, folded once more so the low bits that pick the slot depend on
    // every byte.
    uint64_t h = 1469598103934665603ull;
    const char* p = path;
    for (; *p != '\0'; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= 1099511628211ull;
    }
    length = static_cast<size_t>(p - path);
    return h ^ (h >> 29);
}

FPMInstalledFiles::Slot* FPMInstalledFiles::Probe(const char* path, size_t length, uint64_t hash) const
{
    const size_t mask = m_capacity - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.path == nullptr)
            return &slot;
        if (slot.hash == hash && std::memcmp(slot.path, path, length + 1) == 0)
            return &slot;
    }
}

bool FPMInstalledFiles::Grow(size_t capacity)
{
    Slot* slots = new (std::nothrow) Slot[capacity]();
    if (slots == nullptr)
        return false;
    Slot* old = m_slots;
    const size_t oldCapacity = m_capacity;
    m_slots = slots;
    m_capacity = capacity;
    for (size_t i = 0; i < oldCapacity; ++i)
        if (old[i].path != nullptr) {
            size_t length = 0;
            Hash(old[i].path, length);
            *Probe(old[i].path, length, old[i].hash) = old[i];
        }
    delete[] old;
    return true;
}

bool FPMInstalledFiles::Reserve(size_t names)
{
    // At most half full, so a probe stays short.
    size_t capacity = 16;
    while (capacity < names * 2) {
        if (capacity > SIZE_MAX / sizeof(Slot) / 4)
            return false;
        capacity *= 2;
    }
    return capacity <= m_capacity || Grow(capacity);
}

int32_t FPMInstalledFiles::Insert(const char* path, const char* owner)
{
    if ((m_count + 1) * 2 > m_capacity && !Reserve((m_count + 1) * 2))
        return CC_ERR_MEMORY;
    size_t length = 0;
    const uint64_t hash = Hash(path, length);
    Slot* slot = Probe(path, length, hash);
    if (slot->path != nullptr)
        return CC_ERR_EXISTS;
    *slot = Slot{path, owner, hash};
    ++m_count;
    return CC_OK;
}

const char* FPMInstalledFiles::Find(const char* path) const
{
    if (m_count == 0)
        return nullptr;
    size_t length = 0;
    const uint64_t hash = Hash(path, length);
    const Slot* slot = Probe(path, length, hash);
    return slot->path != nullptr ? slot->owner : nullptr;
}
