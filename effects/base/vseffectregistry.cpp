/*
 * Keeps effect types in a fixed array, in order of registration, and creates effects from it.
 * Entries are neither moved nor removed, so an index stays valid and effects may hold a pointer to
 * their entry for as long as the registry lives. Creation by name finds the index and then takes
 * the same path as creation by index.
 */
#include "effects/base/vseffectregistry.h"

#include <cstring>

#include "effects/base/vseffect.h"

VsEffectRegistry::VsEffectRegistry() : count(0), entries{}, presetTable(nullptr), presetCategory(-1) {}

VsEffectRegistry& VsEffectRegistry::instance()
{
    // Built on the first call, so code that registers during static initialisation does not depend
    // on the order of source files.
    static VsEffectRegistry registry;
    return registry;
}

void VsEffectRegistry::setPresetPool(const IVsPresetTable* table, int32_t category)
{
    presetTable = table;
    presetCategory = category;
}

bool VsEffectRegistry::registerEffect(const char* name, Creator creator, int32_t id, int32_t group)
{
    if (!creator || count >= kCapacity)
        return false;
    Entry& entry = entries[count];
    // Zeroing the whole field and copying at most 127 characters keeps the name terminated.
    std::memset(entry.name, 0, sizeof(entry.name));
    if (name)
        std::strncpy(entry.name, name, kNameSize - 1);
    entry.creator = creator;
    entry.id = id;
    entry.group = group;
    ++count;
    return true;
}

const char* VsEffectRegistry::getName(int32_t index) const
{
    if (index < 0 || index >= count)
        return "";
    return entries[index].name;
}

int32_t VsEffectRegistry::getGroup(int32_t index) const
{
    if (index < 0 || index >= count)
        return -1;
    return entries[index].group;
}

VsEffect* VsEffectRegistry::createEffect(int32_t index) const
{
    if (index < 0 || index >= count)
        return nullptr;
    const Entry& entry = entries[index];
    VsEffect* effect = entry.creator(&entry);
    // Linked only after the creator returns, so a creator that needs the name or id must read it
    // from the entry it is passed.
    if (effect)
        effect->registryEntry = &entry;
    return effect;
}

VsEffect* VsEffectRegistry::createEffectByName(const char* name) const
{
    if (!name || name[0] == '\0')
        return nullptr;
    for (int32_t index = 0; index < count; ++index)
        if (std::strcmp(entries[index].name, name) == 0)
            return createEffect(index);
    return nullptr;
}
