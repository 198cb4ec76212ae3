/*
 * Holds modifier groups in insertion order, finds them by name with a linear search, and makes one
 * process-wide pool reachable for the toolkit's controls through a small adapter. Copying a pool
 * clones its groups, so edits to a copy leave the source alone. Assignments can also move in
 * attribute form, which fills the existing group objects instead of replacing them.
 */
#include "appframework/preferences/geditmodifierpool.h"

#include "appframework/preferences/geditmodifierpreference.h"
#include "base/attributes/fattributes.h"
#include "gui/preferences/editmodifierlookup.h"

CM_DEFINE_CLASS(GEditModifierPool, CmObject)

namespace
{

// The toolkit's controls find their groups in the process-wide pool.
class GlobalPoolLookup final : public IEditModifierLookup
{
public:
    GEditModifiers* findEditModifiers(const char* group) const override
    {
        return GEditModifierPool::getGlobal().find(group);
    }
    void addEditModifiers(GEditModifiers* group) override { GEditModifierPool::getGlobal().add(group); }
};

// The registration below hands out this object's address, so it needs static storage.
GlobalPoolLookup globalPoolLookup;

// Registered during static initialisation, before the start-up hooks that
// add the toolkit's groups run.
[[maybe_unused]] const bool globalPoolLookupRegistered = (EditModifierLookup::set(&globalPoolLookup), true);

}  // namespace

GEditModifierPool::GEditModifierPool(const GEditModifierPool& other) : CmObject(other)
{
    assign(other);
}

GEditModifierPool& GEditModifierPool::assign(const GEditModifierPool& other)
{
    // Without this check self-assignment would swap the groups for clones and drop the pool's
    // reference on those that find or getGroup handed out.
    if (&other == this)
        return *this;
    CmObject::assign(other);
    // The clones are collected apart and moved in last, so an exception while cloning leaves the
    // old groups in place.
    std::vector<CmRef<GEditModifiers>> copies;
    copies.reserve(other.groups.size());
    for (const CmRef<GEditModifiers>& group : other.groups)
        copies.push_back(CmRef<GEditModifiers>::adopt(new GEditModifiers(*group)));
    groups = std::move(copies);
    return *this;
}

GEditModifierPool& GEditModifierPool::getGlobal()
{
    // Built on the first call, so code running during static initialisation can use the pool
    // whatever the order of the translation units.
    static GEditModifierPool pool;
    return pool;
}

void GEditModifierPool::add(GEditModifiers* group)
{
    if (!group)
        return;
    // The first group of the process-wide pool brings the page that edits
    // them, in programs that show it.
    if (this == &getGlobal() && groups.empty() && GEditModifierPreference::isEditModifierPreferenceEnabled())
        GEditModifierPreference::registerPreference();
    // Must follow the check above: the list is empty only until this push, so a second group does
    // not register the page again. Names are not compared; of two groups with one name, find
    // returns the earlier.
    groups.push_back(CmRef<GEditModifiers>::adopt(group));
}

GEditModifiers* GEditModifierPool::find(const char* name) const
{
    if (!name)
        return nullptr;
    for (const CmRef<GEditModifiers>& group : groups)
        if (group->getName().compareCString(name) == 0)
            return group.get();
    return nullptr;
}

GEditModifiers* GEditModifierPool::getGroup(int32_t index) const
{
    return index >= 0 && index < getGroupCount() ? groups[size_t(index)].get() : nullptr;
}

// A result of 0 also stands for a variant with no keys assigned, so callers cannot tell that from
// a missing group.
int32_t GEditModifierPool::getModifiers(const char* group, const char* variant) const
{
    const GEditModifiers* found = find(group);
    return found ? found->getModifiers(variant) : 0;
}

bool GEditModifierPool::writeToAttributes(FAttributes& attributes)
{
    for (const CmRef<GEditModifiers>& group : groups)
        attributes.storeObject(group->getName().text(), group.get());
    return true;
}

bool GEditModifierPool::readFromAttributes(FAttributes& attributes)
{
    // Restores in place, so group pointers handed out earlier stay valid.
    for (const CmRef<GEditModifiers>& group : groups)
        attributes.restoreObject(group->getName().text(), group.get());
    return true;
}
