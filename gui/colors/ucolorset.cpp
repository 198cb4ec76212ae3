/*
 * Keeps a list of named colours in two parallel vectors, colours and names, with a second pair for
 * the defaults; a step that adds or removes an entry must treat both vectors alike. Changes raise
 * a bit in flags and end in noticeStep, which sends one notice and clears the bits, or waits while
 * the set is deferred. removeAll and restoreDefaults defer first and then put the former state
 * back. Both stored forms are read back through insert.
 */
#include "gui/colors/ucolorset.h"

#include <algorithm>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "base/text/textof.h"

CM_DEFINE_CLASS(UColorSet, CmObject)

namespace
{

// The bits that owe a notice. The deferred and fixed-size states live in the same word but owe
// none.
constexpr uint16_t kPendingBits = UColorSet::kEntryChanged | UColorSet::kListChanged | UColorSet::kNameChanged;
// The least a stored entry takes: the name's length word and the colour.
constexpr int64_t kMinStoredEntry = 8;

UColor fromStored(uint32_t rgb)
{
    // Only the low 24 bits count: 0xFF112233 becomes 0x112233.
    return UColor::UColorFromRGB24(rgb & 0xFFFFFF);
}

struct StoredEntry
{
    FString name;
    uint32_t color = 0;
};

// Reads a count and that many name/colour pairs. The count may not promise
// more entries than the stream still holds; the first short read ends it.
bool readEntries(FArchive& archive, FStream& stream, std::vector<StoredEntry>& out)
{
    uint32_t count = 0;
    if (!stream.readUInt32(count))
        return false;
    const int64_t remaining = stream.getRemainingBytes();
    // Refuses an impossible count before memory is set aside for it: with 80 bytes left, 10
    // entries pass and 11 do not. When the length is unknown, the list grows only with entries
    // really read.
    if (remaining != FStream::kUnknownRemaining && int64_t(count) > remaining / kMinStoredEntry)
        return false;
    if (remaining != FStream::kUnknownRemaining)
        out.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        StoredEntry entry;
        if (!entry.name.readFromArchive(archive) || !stream.readUInt32(entry.color))
            return false;
        out.push_back(static_cast<StoredEntry&&>(entry));
    }
    return true;
}

}  // namespace

UColorSet::UColorSet(const char* name)
{
    if (name)
        colorSetName.assignCString(name);
}

void UColorSet::setSetName(const char* name)
{
    colorSetName.assignCString(name ? name : "");
    flags |= kNameChanged;
    noticeStep();
}

void UColorSet::setFixedSize(bool state)
{
    flags = state ? uint16_t(flags | kFixedSize) : uint16_t(flags & ~kFixedSize);
}

UColor UColorSet::getColor(int32_t index) const
{
    // getColorByName relies on this: an unknown name arrives as -1 and gives White.
    if (index < 0 || index >= getCount())
        return UColor::UColorNamed(UColor::kWhite);
    return fromStored(colors[size_t(index)]);
}

const char* UColorSet::getName(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return kOutOfRangeName;
    return textOf(names[size_t(index)]);
}

void UColorSet::setColor(int32_t index, const UColor& color)
{
    if (index < 0 || index >= getCount())
        return;
    colors[size_t(index)] = color.getRGB24();
    flags |= kEntryChanged;
    noticeStep();
}

void UColorSet::setName(int32_t index, const char* name)
{
    if (index >= 0 && index < getCount())
        names[size_t(index)].assignCString(name ? name : "");
    flags |= kEntryChanged;
    noticeStep();
}

void UColorSet::insert(const char* name, const UColor& color, int32_t index)
{
    // Of three entries, index 1 puts the new one before the old second; -1, 3 or any other index
    // outside the list appends.
    if (index >= 0 && index < getCount())
    {
        colors.insert(colors.begin() + index, color.getRGB24());
        names.insert(names.begin() + index, FString(name ? name : ""));
    }
    else
        append(name, color.getRGB24());
    flags |= kListChanged;
    noticeStep();
}

void UColorSet::append(const char* name, uint32_t rgb)
{
    colors.push_back(rgb);
    names.emplace_back(name ? name : "");
}

void UColorSet::removeAt(int32_t index)
{
    if (index >= 0 && index < getCount())
    {
        colors.erase(colors.begin() + index);
        names.erase(names.begin() + index);
    }
    flags |= kListChanged;
    noticeStep();
}

void UColorSet::removeAll()
{
    // The former state is put back at the end, so a caller's own deferral stays in force.
    // Otherwise one notice covers the whole removal, and a set that was empty already raises
    // nothing.
    const bool wasDeferred = isDeferred();
    setDeferred(true);
    while (!colors.empty())
    {
        colors.erase(colors.begin());
        names.erase(names.begin());
        flags |= kListChanged;
    }
    setDeferred(wasDeferred);
}

int32_t UColorSet::indexOfColor(const UColor& color) const
{
    for (int32_t i = 0; i < getCount(); ++i)
        if (getColor(i).equals(color))
            return i;
    return -1;
}

bool UColorSet::findName(const char* name, int32_t& index) const
{
    index = -1;
    // Runs to the end without stopping, so the last of several equal names wins: in the list a, b,
    // a the name a gives 2. indexOfColor answers the first match instead.
    for (int32_t i = 0; i < getCount(); ++i)
        if (names[size_t(i)].compareCString(name ? name : "") == 0)
            index = i;
    return index >= 0;
}

UColor UColorSet::getColorByName(const char* name) const
{
    int32_t index = -1;
    findName(name, index);
    return getColor(index);
}

void UColorSet::setColorByName(const char* name, const UColor& color)
{
    int32_t index = -1;
    if (findName(name, index))
        setColor(index, color);
}

void UColorSet::storeAsDefaults()
{
    defaultColors = colors;
    defaultNames = names;
}

void UColorSet::restoreDefaults()
{
    const bool wasDeferred = isDeferred();
    setDeferred(true);
    // With equal counts the entries are overwritten in place, which counts as a change of entries
    // and not of the list.
    if (defaultColors.size() == colors.size())
    {
        for (int32_t i = 0; i < getCount(); ++i)
        {
            setColor(i, fromStored(defaultColors[size_t(i)]));
            setName(i, size_t(i) < defaultNames.size() ? textOf(defaultNames[size_t(i)]) : "");
        }
        flags &= ~kListChanged;
    }
    else
    {
        // removeAll leaves the defaults alone, and also the deferral begun above, so the inserts
        // stay silent. If no defaults were ever stored, the set ends up empty.
        removeAll();
        for (size_t i = 0; i < defaultColors.size(); ++i)
            insert(i < defaultNames.size() ? textOf(defaultNames[i]) : "", fromStored(defaultColors[i]), -1);
        flags |= kListChanged;
    }
    setDeferred(wasDeferred);
}

void UColorSet::adjust(Component component, int32_t delta)
{
    // Each setColor sends its own notice, so a caller that wants a single one defers the set
    // around the call.
    for (int32_t i = 0; i < getCount(); ++i)
    {
        UColor color = getColor(i);
        int32_t hue = 0;
        int32_t lightness = 0;
        int32_t saturation = 0;
        color.getHLS(hue, lightness, saturation);
        // The clamp makes this a one-way step near the ends: lightness 250 raised by 10 stops at
        // 255, and lowered by 10 again gives 245.
        if (component == Component::lightness)
            lightness = std::clamp(lightness + delta, 0, 255);
        else
            saturation = std::clamp(saturation + delta, 0, 255);
        color.setHLS(hue, lightness, saturation);
        setColor(i, color);
    }
}

void UColorSet::lighten(int32_t amount)
{
    adjust(Component::lightness, amount);
}

void UColorSet::darken(int32_t amount)
{
    adjust(Component::lightness, -amount);
}

void UColorSet::saturate(int32_t amount)
{
    adjust(Component::saturation, amount);
}

void UColorSet::desaturate(int32_t amount)
{
    adjust(Component::saturation, -amount);
}

void UColorSet::setDeferred(bool state)
{
    // Deferral is one bit, not a counter: the first setDeferred(false) ends it, whoever began it.
    // Nested users must save and restore the state, as removeAll does.
    if (state == isDeferred())
        return;
    if (state)
    {
        flags |= kDeferred;
        return;
    }
    flags &= ~kDeferred;
    noticeStep();
}

void UColorSet::noticeStep()
{
    if (isDeferred() || !(flags & kPendingBits))
        return;
    // The bits stay up while dependents are told and are cleared only afterwards.
    changed(kChanged);
    flags &= ~kPendingBits;
}

// ----- stored forms ------------------------------------------------------------------

bool UColorSet::writeToArchive(FArchive& archive)
{
    // readFromArchive expects this exact order: set name, count, name and colour of each entry,
    // the same for the defaults, then the fixed-size mark.
    FStream* stream = archive.getStream();
    if (!stream || !colorSetName.writeToArchive(archive) || !stream->writeUInt32(uint32_t(colors.size())))
        return false;
    for (size_t i = 0; i < colors.size(); ++i)
        if (!names[i].writeToArchive(archive) || !stream->writeUInt32(colors[i]))
            return false;
    if (!stream->writeUInt32(uint32_t(defaultColors.size())))
        return false;
    for (size_t i = 0; i < defaultColors.size(); ++i)
    {
        const FString name(i < defaultNames.size() ? textOf(defaultNames[i]) : "");
        if (!name.writeToArchive(archive) || !stream->writeUInt32(defaultColors[i]))
            return false;
    }
    return stream->writeBool(isFixedSize()) && archive.getStatus() == 0;
}

bool UColorSet::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    // Everything is read into locals first, so a stream that breaks off leaves the set as it was.
    FString name;
    std::vector<StoredEntry> entries;
    std::vector<StoredEntry> defaults;
    bool fixedSize = false;
    if (!name.readFromArchive(archive) || !readEntries(archive, *stream, entries) ||
        !readEntries(archive, *stream, defaults) || !stream->readBool(fixedSize))
        return false;

    colorSetName = name;
    removeAll();
    // Unless the set is deferred, each insert sends a notice of its own, while the old defaults
    // are still in place.
    for (const StoredEntry& entry : entries)
        insert(textOf(entry.name), fromStored(entry.color), -1);
    defaultColors.clear();
    defaultNames.clear();
    for (const StoredEntry& entry : defaults)
    {
        defaultColors.push_back(entry.color);
        defaultNames.push_back(entry.name);
    }
    setFixedSize(fixedSize);
    return true;
}

bool UColorSet::writeToAttributes(FAttributes& attributes)
{
    attributes.setCString("SetName", textOf(colorSetName), true);
    auto appendEntry = [&attributes](const char* list, const char* name, uint32_t rgb)
    {
        CmRef<FAttributes> entry = CmRef<FAttributes>::adopt(new FAttributes);
        entry->setCString("Name", name, true);
        entry->setInt64("Color", int64_t(rgb));
        attributes.appendSubAttributes(list, entry.detach());
    };
    for (int32_t i = 0; i < getCount(); ++i)
        appendEntry("Set", getName(i), colors[size_t(i)]);
    for (size_t i = 0; i < defaultColors.size(); ++i)
        appendEntry("DefSet", i < defaultNames.size() ? textOf(defaultNames[i]) : "", defaultColors[i]);
    if (isFixedSize())
        attributes.setInt64("FixedSize", 1);
    return true;
}

bool UColorSet::readFromAttributes(FAttributes& attributes)
{
    const char* name = attributes.getCString("SetName");
    colorSetName.assignCString(name ? name : "");
    // Unlike in the archive form, the old contents go before the entries are read; a tree without
    // lists leaves an empty set.
    removeAll();
    defaultColors.clear();
    defaultNames.clear();

    // Calls back with each sub-tree of the list that has both a name and a
    // colour (the low 32 bits of the stored number).
    auto forEachEntry = [&attributes](const char* list, auto&& take)
    {
        attributes.resetListCursor(list);
        while (FAttributes* raw = attributes.getNextSubAttributes(list))
        {
            // The entry's reference is given up at the end of each round, so take must copy the
            // name, as both callbacks below do.
            CmRef<FAttributes> entry = CmRef<FAttributes>::adopt(raw);
            const char* entryName = entry->getCString("Name");
            int64_t color = 0;
            if (entryName && entry->findInt64("Color", &color))
                take(entryName, uint32_t(uint64_t(color) & 0xFFFFFFFFu));
        }
    };
    forEachEntry("Set", [this](const char* entryName, uint32_t rgb) { insert(entryName, fromStored(rgb), -1); });
    forEachEntry("DefSet",
                 [this](const char* entryName, uint32_t rgb)
                 {
                     defaultColors.push_back(rgb);
                     defaultNames.emplace_back(entryName);
                 });
    setFixedSize(attributes.getInt64("FixedSize") > 0);
    return true;
}
