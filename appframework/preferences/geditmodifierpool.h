#pragma once
// GEditModifierPool: the groups of edit modifiers (GEditModifiers). The
// process-wide pool (getGlobal) holds every group the program registers at
// start-up; gesture code looks a group up by name and compares an entry with
// the modifier flags held at that moment. The toolkit's controls reach the
// process-wide pool through gui/preferences/editmodifierlookup.h, where the
// pool registers itself during static initialisation.
//
// As attributes every group is a sub-tree under its name; reading fills only
// the groups that are registered.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "gui/preferences/geditmodifiers.h"

class GEditModifierPool : public CmObject
{
    CM_DECLARE_CLASS(GEditModifierPool, CmObject)
public:
    GEditModifierPool() = default;
    // Clones every group.
    GEditModifierPool(const GEditModifierPool& other);
    // Replaces the groups by clones of the other pool's.
    GEditModifierPool& assign(const GEditModifierPool& other);
    GEditModifierPool& operator=(const GEditModifierPool& other) { return assign(other); }

    // The process-wide pool, alive until exit.
    static GEditModifierPool& getGlobal();

    // Appends the group, taking over the caller's reference; null is ignored.
    // The first group added to the empty process-wide pool registers the
    // edit-modifier page with the current preference manager when the page
    // is enabled (GEditModifierPreference::enableEditModifierPreference).
    void add(GEditModifiers* group);
    // The first group of that name (default case mode), or null.
    GEditModifiers* find(const char* name) const;
    int32_t getGroupCount() const { return int32_t(groups.size()); }
    // Null outside 0..count-1.
    GEditModifiers* getGroup(int32_t index) const;

    // The flags of a variant of a group; 0 when either is missing.
    int32_t getModifiers(const char* group, const char* variant) const;

    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    std::vector<CmRef<GEditModifiers>> groups;
};
