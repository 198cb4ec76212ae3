/*
 * Keeps variant names and their modifier flags in one sorted vector. Access by name goes through a
 * shared search, while positional access indexes the vector directly. Reading attributes only
 * visits entries already present, so variants must be set up first.
 */
#include "gui/preferences/geditmodifiers.h"

#include <algorithm>
#include <cstring>

#include "base/attributes/fattributes.h"
#include "gui/keys/modifiernames.h"

CM_DEFINE_CLASS(GEditModifiers, CmObject)

GEditModifiers::GEditModifiers(const char* name) : name(name ? name : "") {}

GEditModifiers::Entry* GEditModifiers::find(const char* variant)
{
    return const_cast<Entry*>(static_cast<const GEditModifiers*>(this)->find(variant));
}

const GEditModifiers::Entry* GEditModifiers::find(const char* variant) const
{
    if (!variant)
        return nullptr;
    for (const Entry& entry : entries)
        if (entry.name.compareCString(variant) == 0)
            return &entry;
    return nullptr;
}

bool GEditModifiers::setModifiers(const char* variant, int32_t flags)
{
    if (!variant)
        return false;
    if (Entry* entry = find(variant))
    {
        entry->flags = flags;
        return true;
    }
    Entry entry;
    entry.name = FTypes::String(variant);
    entry.flags = flags;
    // Inserting at the lower bound keeps the strcmp order: "Draw" added to "Copy" and "Move" lands
    // at index 1. Entries behind it shift, so indexes and Entry pointers obtained earlier no
    // longer hold.
    auto place =
        std::lower_bound(entries.begin(), entries.end(), entry,
                         [](const Entry& a, const Entry& b) { return std::strcmp(a.name.text(), b.name.text()) < 0; });
    entries.insert(place, std::move(entry));
    return true;
}

int32_t GEditModifiers::getModifiers(const char* variant) const
{
    const Entry* entry = find(variant);
    return entry ? int32_t(entry->flags) : 0;
}

const char* GEditModifiers::getEntryName(int32_t index) const
{
    return index >= 0 && index < getEntryCount() ? entries[size_t(index)].name.text() : nullptr;
}

int32_t GEditModifiers::getEntryModifiers(int32_t index) const
{
    return index >= 0 && index < getEntryCount() ? int32_t(entries[size_t(index)].flags) : 0;
}

bool GEditModifiers::setEntryModifiers(int32_t index, int32_t flags)
{
    if (index < 0 || index >= getEntryCount())
        return false;
    entries[size_t(index)].flags = flags;
    return true;
}

bool GEditModifiers::isActive(const char* variant, int32_t heldFlags) const
{
    const int32_t flags = getModifiers(variant);
    // Zero flags never match, or an unassigned variant would be active whenever no modifier is
    // held. Extra keys count too: command (4) is not active while shift and command (5) are held.
    return flags != 0 && flags == heldFlags;
}

bool GEditModifiers::writeToAttributes(FAttributes& attributes)
{
    for (const Entry& entry : entries)
    {
        // Only the low eight bits are named; the four known flags reach at most 1 + 2 + 4 + 8 =
        // 15.
        FTypes::String text;
        if (entry.flags == 0)
            text = FTypes::String("none");
        else
            modifiernames::getNames(uint8_t(entry.flags), text);
        attributes.setString(entry.name.text(), text, true);
    }
    return true;
}

bool GEditModifiers::readFromAttributes(FAttributes& attributes)
{
    for (Entry& entry : entries)
    {
        FTypes::String text;
        // An entry whose attribute is missing keeps its present flags, so partial storage
        // overrides only what it names.
        if (attributes.getString(entry.name.text(), text))
            entry.flags = modifiernames::read(text.text());
    }
    return true;
}
