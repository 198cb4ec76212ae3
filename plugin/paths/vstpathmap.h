#pragma once
// VstPathMap: maps one file path to another. While the sampler copies a
// program's sample files elsewhere it asks the map for each zone's sample
// path: a path already copied gives the new path (and no second copy), a new
// one is copied and recorded, so a file that several zones use is copied
// once and every zone gets the same new path.

#include <cstdint>

#include "base/containers/lists/cmilinkedlist.h"

class VstPath;

class VstPathMap
{
public:
    // An empty map owning its entries.
    VstPathMap();
    VstPathMap(const VstPathMap&) = delete;
    VstPathMap& operator=(const VstPathMap&) = delete;
    virtual ~VstPathMap();

    // The mapped path of the first entry whose key equals path (both texts
    // exist and are byte-equal), or null. The map keeps its reference.
    VstPath* lookup(const VstPath& path) const;
    // Records a copy of key and a reference of its own to mapped; the list's
    // answer.
    bool add(const VstPath& key, VstPath* mapped);
    // Records a new path object copied from mapped (the entry holds the only
    // reference).
    bool addCopy(const VstPath& key, const VstPath& mapped);
    // Removes every entry, releasing the mapped paths.
    void clear();
    int32_t getCount() const { return entries.getCount(); }

private:
    CmILinkedList entries;
};
