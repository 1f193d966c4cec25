// Growable array of fixed-size elements, copied in and out by value.
#pragma once

#include <cstdint>

// Not a CcObject: it is embedded in collections and hash buckets and never
// handed around on its own. The block comes from the C heap and is created
// on the first insertion; what the elements point to belongs to the owner.
class CcArray {
public:
    CcArray(int32_t elementSize, int32_t initialCapacity, float growth);
    ~CcArray();

    CcArray(const CcArray&) = delete;
    CcArray& operator=(const CcArray&) = delete;

    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }

    // Address of the element, or null for an index outside 0..count-1.
    void* GetAt(int32_t index) const;

    // An index at or beyond the count appends.
    int32_t InsertAt(int32_t index, const void* element);
    int32_t RemoveAt(int32_t index);
    int32_t Swap(int32_t a, int32_t b);
    // Empties the array but keeps the block for the next insertions.
    int32_t Clear();
    // Takes the other's layout and a copy of its elements; an element that
    // cannot be appended is left out.
    void Assign(const CcArray& other);

private:
    int32_t Reserve();
    int32_t Grow();
    char* Slot(int32_t index) const;

    char* m_data;
    int32_t m_elementSize;
    float m_growth;
    int32_t m_capacity;
    int32_t m_count;
};
