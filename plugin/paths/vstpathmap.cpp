/*
 * Keeps pairs of paths in a linked list and searches it from the head by comparing key texts, so a
 * lookup costs time in proportion to the number of entries.
 */
#include "plugin/paths/vstpathmap.h"

#include "base/object/cmref.h"
#include "plugin/streams/vstpath.h"

namespace
{
// One mapping: a copy of the key and a counted reference to the mapped path.
class PathEntry : public CmILink
{
public:
    PathEntry(const VstPath& key, VstPath* mapped) : key(key), mapped(CmRef<VstPath>::retain(mapped)) {}

    const VstPath key;
    const CmRef<VstPath> mapped;
};
}  // namespace

VstPathMap::VstPathMap()
{
    // The list releases the entries it holds; clear and the defaulted destructor rely on this.
    entries.setOwnership(1);
}

VstPathMap::~VstPathMap() = default;

VstPath* VstPathMap::lookup(const VstPath& path) const
{
    for (CmILink* link = entries.getHead(); link; link = link->getNext())
    {
        const PathEntry* entry = static_cast<const PathEntry*>(link);
        if (entry->key.pathEquals(path))
            return entry->mapped.get();
    }
    return nullptr;
}

// Existing keys are not checked: a repeated key gets a second entry, and lookup answers whichever
// lies nearer the head.
bool VstPathMap::add(const VstPath& key, VstPath* mapped)
{
    CmRef<PathEntry> entry = CmRef<PathEntry>::adopt(new PathEntry(key, mapped));
    // If the list refuses the entry, the CmRef still holds it and releases it on return.
    if (!entries.add(entry.get()))
        return false;
    (void)entry.detach();  // the list holds it now
    return true;
}

bool VstPathMap::addCopy(const VstPath& key, const VstPath& mapped)
{
    CmRef<VstPath> copy = CmRef<VstPath>::adopt(new VstPath(mapped));
    return copy && add(key, copy.get());
}

void VstPathMap::clear()
{
    entries.removeAll();
}
