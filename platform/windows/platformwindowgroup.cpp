/*
 * Keeps reference-counted window groups linked into parent chains, next to a lazily filled table
 * of uncounted class groups.
 */
#include "platform/windows/platformwindowgroup.h"

PlatformWindowGroup* PlatformWindowGroup::create(uint32_t attributes, PlatformWindowGroup* parent)
{
    PlatformWindowGroup* group = new PlatformWindowGroup(attributes, 0);
    group->setParent(parent);
    return group;
}

PlatformWindowGroup* PlatformWindowGroup::getClassGroup(uint32_t windowClass)
{
    constexpr uint32_t kClassCount = 32;
    // Index 0 marks a counted group, so valid classes are 1 to 31.
    if (windowClass == 0 || windowClass >= kClassCount)
        return nullptr;
    // The class groups live as long as the process; they are never freed.
    static PlatformWindowGroup* groups[kClassCount] = {};
    PlatformWindowGroup*& group = groups[windowClass];
    if (!group)
        group = new PlatformWindowGroup(kSelectAsLayer | kLayerTogether, windowClass);
    return group;
}

void PlatformWindowGroup::release()
{
    if (windowClass != 0)
        return;
    if (--references > 0)
        return;
    // Dropping the parent can free it too, and so on up the chain.
    setParent(nullptr);
    delete this;
}

void PlatformWindowGroup::setParent(PlatformWindowGroup* group)
{
    if (group == parent)
        return;
    // Retain comes before release: if the new parent is held only by the old one, releasing first
    // would free it.
    if (group)
        group->retain();
    PlatformWindowGroup* old = parent;
    parent = group;
    if (old)
        old->release();
}
