/*
 * Heap copies of the entries, made and deleted through the collection's element hooks.
 */
#include "transfsjournal.h"

#include <new>

TransfsJournal::~TransfsJournal()
{
    // The base destructor could no longer reach this class's DeleteElement.
    ReleaseAll();
}

void* TransfsJournal::CopyElement(void* element)
{
    if (element == nullptr)
        return nullptr;
    return new (std::nothrow) TransfsEntry(*static_cast<const TransfsEntry*>(element));
}

void TransfsJournal::DeleteElement(void* element)
{
    delete static_cast<TransfsEntry*>(element);
}

int32_t TransfsJournal::Add(const TransfsEntry& entry)
{
    return Append(const_cast<TransfsEntry*>(&entry));
}
