/*
 * Answers which modifier keys steer dragging, selecting and sizing, from named groups in the
 * global modifier pool. Groups are looked up by name at every query, so a change in the pool takes
 * effect at once. Drag queries return the configured flags for the caller to compare; the select
 * and size queries compare them with the held keys themselves.
 */
#include "appframework/tools/toolmodifiers.h"

#include "appframework/preferences/geditmodifierpool.h"
#include "platform/events/platforminput.h"

namespace
{

constexpr const char* kDragGroup = "Drag & Drop";
constexpr const char* kSelectGroup = "Select Tool";
constexpr const char* kSizeGroup = "Size Objects";

int32_t heldModifiers()
{
    return int32_t(PlatformInput::get().modifiers);
}

// The fallback stands in for a missing group only; once the group exists, its own answer is
// returned, whatever it is.
int32_t dragEntry(const char* entry, int32_t fallback)
{
    GEditModifiers* group = GEditModifierPool::getGlobal().find(kDragGroup);
    return group ? group->getModifiers(entry) : fallback;
}

bool isEntryHeld(const char* groupName, const char* entry)
{
    GEditModifiers* group = GEditModifierPool::getGlobal().find(groupName);
    if (!group)
        return false;
    const int32_t flags = group->getModifiers(entry);
    // The match is exact: flags 3 are not held while 7 is pressed. An entry with flags 0 never
    // counts as held, even with no modifier down.
    return flags != 0 && flags == heldModifiers();
}

}  // namespace

void registerDragModifiers(int32_t copy, int32_t sharedCopy, int32_t constraint)
{
    auto* group = new GEditModifiers(kDragGroup);
    group->setModifiers("Copy", copy);
    group->setModifiers("Shared Copy", sharedCopy);
    group->setModifiers("Constraint Direction", constraint);
    GEditModifierPool::getGlobal().add(group);
}

bool setSelectToolModifier(const char* name, int32_t flags)
{
    GEditModifierPool& pool = GEditModifierPool::getGlobal();
    GEditModifiers* group = pool.find(kSelectGroup);
    // An existing group is reused, so entries set earlier stay in place.
    if (!group)
    {
        group = new GEditModifiers(kSelectGroup);
        pool.add(group);
    }
    return group->setModifiers(name, flags);
}

bool isSelectToolModifierHeld(const char* name)
{
    return isEntryHeld(kSelectGroup, name);
}

int32_t getCopyModifiers()
{
    return dragEntry("Copy", 2);
}

int32_t getSharedCopyModifiers()
{
    return dragEntry("Shared Copy", 3);
}

int32_t getConstraintModifiers()
{
    return dragEntry("Constraint Direction", 4);
}

bool isCommonPositionHeld()
{
    return isEntryHeld(kSizeGroup, "Common Position");
}
