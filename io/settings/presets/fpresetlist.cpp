/*
 * Keeps presets and nested sub-lists in two arrays that own their elements, and stores them as an
 * attribute tree or an archive. The index-based operations call prepare first, directly or through
 * getPreset, so that a derived list can fill the arrays before they are used. References move with
 * the elements: a successful add leaves the reference to the array, a failed one is released on
 * the spot. Merging moves presets and descends into sub-lists of equal name, and both readers
 * empty the list before filling it.
 */
#include "io/settings/presets/fpresetlist.h"

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/filetypes/ffiletype.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "io/settings/presets/fpreset.h"

CM_DEFINE_CLASS(FPresetList, CmObject)
// The name older archives carry: it creates the current class when read,
// while FPresetList keeps writing its own name.
static FClassRecord presetListOldNameRecord("PPresetList", nullptr, FPresetList::classRecord.getCreateFunction(), 0, 0);

FPresetList::FPresetList()
{
    // Owned arrays release what they drop, so removeAt, removeAll and destruction need no separate
    // release.
    presets.setOwnership(CmContainer::kOwned);
    subLists.setOwnership(CmContainer::kOwned);
}

FPresetList::FPresetList(const char* name) : FPresetList()
{
    this->name = name;
}

FPresetList::FPresetList(const FPresetList& other)
    : CmObject(other), name(other.name), presets(other.presets), subLists(other.subLists)
{
}

FPresetList::~FPresetList() = default;

// ----- preset operations -----------------------------------------------------------

int32_t FPresetList::getCount()
{
    prepare();
    return presets.getCount();
}

FPreset* FPresetList::getPreset(int32_t index)
{
    prepare();
    return static_cast<FPreset*>(presets.at(index));
}

const char* FPresetList::getName(int32_t index)
{
    FPreset* preset = getPreset(index);
    if (!preset)
        return nullptr;
    // A name without any text becomes "", so that null keeps its one meaning: no preset at that
    // index.
    const char* text = preset->getName().text();
    return text ? text : "";
}

CmObject* FPresetList::getObject(int32_t index)
{
    FPreset* preset = getPreset(index);
    return preset ? preset->getObject() : nullptr;
}

bool FPresetList::rename(int32_t index, const char* newName)
{
    FPreset* preset = getPreset(index);
    return preset && preset->rename(newName);
}

bool FPresetList::isModifiable(int32_t index)
{
    FPreset* preset = getPreset(index);
    return preset && preset->isModifiable();
}

bool FPresetList::isRenamed(int32_t index)
{
    FPreset* preset = getPreset(index);
    return preset && preset->isRenamed();
}

void FPresetList::clearRenamed(int32_t index)
{
    if (FPreset* preset = getPreset(index))
        preset->clearRenamed();
}

int32_t FPresetList::add(CmObject* object, const char* name, bool modifiable, int32_t index)
{
    prepare();
    const int32_t count = presets.getCount();
    // With 3 presets, -1 and 0 to 3 pass; -2 and 4 are refused before a preset is created.
    if (index < -1 || index > count)
        return -1;
    FPreset* preset = new FPreset(object, name);
    // Replaces the kModifiable set by the constructor; a new preset starts without the renamed
    // flag in either case.
    preset->setFlags(modifiable ? uint32_t(FPreset::kModifiable) : 0u);
    if (index == -1)
    {
        if (!presets.add(preset))
        {
            // The array did not take the preset; dropping its only reference destroys it, and its
            // destructor releases object.
            preset->decrementRefCount();
            return -1;
        }
        return presets.getCount() - 1;
    }
    if (!presets.insertAt(index, preset))
    {
        preset->decrementRefCount();
        return -1;
    }
    return index;
}

bool FPresetList::remove(int32_t index)
{
    FPreset* preset = getPreset(index);
    if (!preset || !preset->isModifiable())
        return false;
    // The array releases the preset, and the presets behind it move down by one index.
    return presets.removeAt(index);
}

bool FPresetList::removeReadOnlyPresets()
{
    bool removed = false;
    // Walking down keeps the indexes of the presets still to be looked at,
    // so runs of adjacent read-only presets all go.
    for (int32_t i = presets.getCount() - 1; i >= 0; --i)
    {
        FPreset* preset = static_cast<FPreset*>(presets.at(i));
        if (preset && !preset->isModifiable())
        {
            // With M R R M, where R is read-only, index 2 goes first, then 1, and index 0 is still
            // valid. An upward walk would skip the second R, which moves into the gap.
            presets.removeAt(i);
            removed = true;
        }
    }
    return removed;
}

bool FPresetList::collectObjects(CmContainer& container)
{
    prepare();
    for (int32_t i = 0; i < presets.getCount(); ++i)
    {
        FPreset* preset = static_cast<FPreset*>(presets.at(i));
        // Presets without an object are skipped. No reference is added here for container.
        if (preset && preset->getObject())
            container.add(preset->getObject());
    }
    return true;
}

void FPresetList::addRefForUse() {}

void FPresetList::releaseFromUse() {}

// ----- sub-lists ---------------------------------------------------------------------

int32_t FPresetList::getSubListCount()
{
    prepare();
    return subLists.getCount();
}

FPresetList* FPresetList::getSubList(int32_t index)
{
    prepare();
    return static_cast<FPresetList*>(subLists.at(index));
}

FPresetList* FPresetList::findSubList(const char* subName)
{
    prepare();
    for (int32_t i = 0; i < subLists.getCount(); ++i)
    {
        FPresetList* list = static_cast<FPresetList*>(subLists.at(i));
        // A null subName looks for a list with an empty name. The first match wins, since
        // addSubList allows duplicates.
        if (list && list->name.compareCString(subName ? subName : "", 0) == 0)
            return list;
    }
    return nullptr;
}

FPresetList* FPresetList::addSubList(const char* subName)
{
    prepare();
    FPresetList* list = new FPresetList(subName);
    if (!subLists.add(list))
    {
        list->decrementRefCount();
        return nullptr;
    }
    // The reference belongs to subLists; the caller gets the pointer without one of its own.
    return list;
}

int32_t FPresetList::getKind() const
{
    return kInMemory;
}

// ----- non-virtual ---------------------------------------------------------------------

void FPresetList::clear()
{
    presets.removeAll();
    subLists.removeAll();
}

// Adds the presets here without raising their reference counts, then empties other with its
// ownership switched off. Passing this list itself would append to the array being walked;
// mergeFrom rules that out.
void FPresetList::takePresetsFrom(FPresetList& other)
{
    for (int32_t i = 0; i < other.presets.getCount(); ++i)
    {
        CmObject* preset = other.presets.at(i);
        // A preset the array refuses is released here, because other will not release it below.
        if (!presets.add(preset))
            preset->decrementRefCount();
    }
    // The references went with the presets: other lets them go unreleased.
    const int16_t mode = other.presets.getOwnership();
    other.presets.setOwnership(CmContainer::kNotOwned);
    other.presets.removeAll();
    // The former mode returns, so presets added to other later are treated as before.
    other.presets.setOwnership(mode);
}

void FPresetList::mergeFrom(FPresetList& other)
{
    // Merging a list into itself would end by removing its own sub-lists.
    if (&other == this)
        return;
    takePresetsFrom(other);
    for (int32_t i = 0; i < other.subLists.getCount(); ++i)
    {
        FPresetList* sub = static_cast<FPresetList*>(other.subLists.at(i));
        if (!sub)
            continue;
        const char* subName = sub->name.text();
        // If this list has A and other has A and B, the presets of other's A join this A, and B
        // itself is taken over.
        if (FPresetList* mine = findSubList(subName ? subName : ""))
        {
            if (mine != sub)
                mine->mergeFrom(*sub);
            continue;
        }
        // Sub-lists are shared for a moment rather than moved: this list takes its own reference,
        // and removeAll below drops the one other held. A merged sub-list, emptied by then, loses
        // other's reference in the same call.
        sub->incrementRefCount();
        if (!subLists.add(sub))
            sub->decrementRefCount();
    }
    other.subLists.removeAll();
}

// ----- stored forms ----------------------------------------------------------------------

bool FPresetList::writeToAttributes(FAttributes& attributes)
{
    prepare();
    attributes.setString("ID", name, true);
    int32_t written = 0;
    for (int32_t i = 0; i < presets.getCount(); ++i)
    {
        FPreset* preset = static_cast<FPreset*>(presets.at(i));
        // A modifiable preset without an object is left out here, whereas the archive form writes
        // it. Only successful appends are counted for the result.
        if (preset && preset->isModifiable() && preset->getObject() &&
            attributes.appendObjectToSubList("Presets", preset, false))
            ++written;
    }
    for (int32_t i = 0; i < subLists.getCount(); ++i)
        attributes.appendObjectToSubList("SubLists", subLists.at(i), false);
    return written > 0 || subLists.getCount() > 0;
}

bool FPresetList::readFromAttributes(FAttributes& attributes)
{
    clear();
    FTypes::String id;
    // The list is already empty at this point, so without "ID" it stays empty and keeps its old
    // name.
    if (!attributes.getString("ID", id))
        return false;
    name = id;

    // Rewinding makes the loop start at the first entry even if the tree was walked before.
    attributes.resetListCursor("Presets");
    while (FAttributes* tree = attributes.getNextSubAttributes("Presets"))
    {
        FPreset* preset = new FPreset;
        preset->readFromAttributes(*tree);
        // Each subtree arrives with a reference, which is released once the preset has read its
        // content.
        tree->decrementRefCount();
        if (!presets.add(preset))
            preset->decrementRefCount();
    }
    attributes.resetListCursor("SubLists");
    while (FAttributes* tree = attributes.getNextSubAttributes("SubLists"))
    {
        FPresetList* list = new FPresetList;
        // A sub-list reads its own presets and sub-lists through this same method, so nested
        // levels are restored recursively.
        list->readFromAttributes(*tree);
        tree->decrementRefCount();
        if (!subLists.add(list))
            list->decrementRefCount();
    }
    return true;
}

bool FPresetList::writeToArchive(FArchive& archive)
{
    prepare();
    FStream* stream = archive.getStream();
    if (!stream || !name.writeToArchive(archive))
        return false;
    // The count precedes the presets in the stream, so a first pass takes it with the same
    // isModifiable test as the writing loop. Of 5 presets with 2 read-only, 3 is written.
    int32_t count = 0;
    for (int32_t i = 0; i < presets.getCount(); ++i)
        if (static_cast<FPreset*>(presets.at(i))->isModifiable())
            ++count;
    if (!stream->writeInt16(CmContainer::kOwned) || !stream->writeInt32(count))
        return false;
    for (int32_t i = 0; i < presets.getCount(); ++i)
    {
        FPreset* preset = static_cast<FPreset*>(presets.at(i));
        if (preset->isModifiable() && !archive.writeObject(preset))
            return false;
    }
    return archive.getStatus() == 0;
}

bool FPresetList::readFromArchive(FArchive& archive)
{
    clear();
    FStream* stream = archive.getStream();
    if (!stream || !name.readFromArchive(archive))
        return false;
    // The stored mode is checked for range but not applied: the array keeps the ownership it
    // already has.
    int16_t mode = 0;
    int32_t count = 0;
    if (!stream->readInt16(mode) || !stream->readInt32(count) || mode < CmContainer::kNotOwned ||
        mode > CmContainer::kShared || count < 0)
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    // The count is not trusted for sizing: presets are taken one by one
    // until the count is reached or the archive reports an error.
    for (int32_t i = 0; i < count && archive.getStatus() == 0; ++i)
    {
        CmObject* object = archive.readObject("FPreset");
        // A null object still uses up one of the counted entries, so the list can end up shorter
        // than count.
        if (!object)
            continue;
        if (!presets.add(object))
            object->decrementRefCount();
    }
    return archive.getStatus() == 0;
}

// ----- file types and names -------------------------------------------------------------

const FFileType& FPresetList::getPresetFileType()
{
    // Built on the first call and shared by later ones, so callers may keep the reference.
    static const FFileType type("Morvalden Preset File", "TEXT", "xml");
    return type;
}

const FFileType& FPresetList::getPresetListFileType()
{
    static const FFileType type("Morvalden Preset File", "TEXT", "pxml");
    return type;
}

bool FPresetList::isStorableName(const char* text)
{
    if (!text || !*text)
        return false;
    if (std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0)
        return false;
    // The dot names are compared whole, so "v1.2" and "..x" pass, while "a/b" is refused.
    return std::strchr(text, '/') == nullptr;
}
