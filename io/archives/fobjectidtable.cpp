/*
 * Maps object addresses to numbers counted up from 1 and can keep a counted reference to a
 * placeholder beside each number. Both add and setPlaceholder draw on the same counter, and both
 * look the address up first, so the order in which they are called does not change an ID already
 * given.
 */
#include "io/archives/fobjectidtable.h"

#include "io/archives/fxmlinstance.h"

FObjectIdTable::FObjectIdTable(int32_t bucketCount) : entries(bucketCount)
{
    entries.setHashFunction(&FObjectIdTable::hashKey);
}

FObjectIdTable::~FObjectIdTable()
{
    // Gives back the reference that setPlaceholder took; the keyed objects themselves are not
    // touched, as the table holds no reference to them.
    CmTIterator<Dictionary::Pair>* iterator = entries.newIterator();
    while (iterator && !iterator->isDone())
    {
        const Dictionary::Pair* pair = iterator->current();
        if (pair->value.placeholder)
            pair->value.placeholder->decrementRefCount();
        iterator->next();
    }
    delete iterator;
}

uint32_t FObjectIdTable::hashKey(const Dictionary::Pair* pair, uint32_t bucketCount)
{
    // Address 0x1230 shifted by 4 is 291, which lands in bucket 41 of 50.
    if (bucketCount == 0)
        return 0;
    // Objects are at least 16-byte aligned; the low bits carry nothing.
    return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(pair->key) >> 4) % bucketCount);
}

const FObjectIdTable::Entry* FObjectIdTable::lookup(const void* object) const
{
    if (!object)
        return nullptr;
    // A miss comes back as the dictionary's default pair, so it is recognised by address, not by
    // null.
    const Dictionary::Pair* pair = entries.find(Dictionary::Pair(object));
    return pair == entries.getDefaultValue() ? nullptr : &pair->value;
}

int64_t FObjectIdTable::find(const void* object) const
{
    const Entry* entry = lookup(object);
    return entry ? entry->id : 0;
}

int64_t FObjectIdTable::add(const void* object)
{
    if (!object)
        return 0;
    if (const Entry* entry = lookup(object))
        return entry->id;
    Entry entry;
    // Incremented before use, which leaves 0 free to mean not found.
    entry.id = ++lastId;
    entries.add(Dictionary::Pair(object, entry));
    return entry.id;
}

FXmlInstance* FObjectIdTable::findPlaceholder(const void* object) const
{
    const Entry* entry = lookup(object);
    return entry ? entry->placeholder : nullptr;
}

int64_t FObjectIdTable::setPlaceholder(const void* object, FXmlInstance* placeholder)
{
    if (!object)
        return 0;
    // Taken before the old reference is released: recording the same placeholder again could
    // otherwise destroy it in between.
    if (placeholder)
        placeholder->incrementRefCount();
    if (const Entry* entry = lookup(object))
    {
        Entry* stored = const_cast<Entry*>(entry);
        if (stored->placeholder)
            stored->placeholder->decrementRefCount();
        stored->placeholder = placeholder;
        return entry->id;
    }
    Entry entry;
    entry.id = ++lastId;
    entry.placeholder = placeholder;
    entries.add(Dictionary::Pair(object, entry));
    return entry.id;
}
