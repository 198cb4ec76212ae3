#pragma once
// FObjectIdTable: the identity-to-ID map of one attribute-archive write (and
// of one placeholder snapshot). Objects are keyed by their pointer; each one
// met gets the next number of a counter that starts at 1 for every table, so
// the IDs in a document are small, dense and never derived from an address.
// The same object gets the same ID everywhere in the document; placeholders
// that were read with an ID get a fresh one too, so a new object can never
// collide with one that was read earlier.
//
// For the placeholder snapshot an entry may also carry the instance
// placeholder made for the object; the table holds a reference on it until
// the table goes, so an entry never outlives its placeholder, even when the
// tree that was to hold it is dropped.

#include <cstdint>

#include "base/containers/dictionaries/cmthashdictionary.h"

class FXmlInstance;

class FObjectIdTable
{
public:
    static constexpr int32_t kDefaultBuckets = 50;

    explicit FObjectIdTable(int32_t bucketCount = kDefaultBuckets);
    FObjectIdTable(const FObjectIdTable&) = delete;
    FObjectIdTable& operator=(const FObjectIdTable&) = delete;
    ~FObjectIdTable();

    // The ID of an object met before; 0 when it was not.
    int64_t find(const void* object) const;
    // Enters the object with the next ID and returns that ID; an object met
    // before keeps its ID.
    int64_t add(const void* object);
    bool contains(const void* object) const { return find(object) != 0; }

    // The placeholder entered for object with setPlaceholder, or null.
    FXmlInstance* findPlaceholder(const void* object) const;
    // Enters object (if new) and records its placeholder (a reference is
    // taken; one recorded before is released); returns the object's ID.
    int64_t setPlaceholder(const void* object, FXmlInstance* placeholder);

    int32_t getCount() const { return entries.getCount(); }

private:
    struct Entry
    {
        int64_t id = 0;
        FXmlInstance* placeholder = nullptr;
    };
    using Dictionary = CmTHashDictionary<const void*, Entry>;

    static uint32_t hashKey(const Dictionary::Pair* pair, uint32_t bucketCount);
    const Entry* lookup(const void* object) const;

    Dictionary entries;
    int64_t lastId = 0;
};
