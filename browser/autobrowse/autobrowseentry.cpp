/*
 * Implements the two kinds of node in a tree of paths: leaves carry one category code, and folders
 * carry children plus the range of their values. Reading, writing, filtering and range widening
 * are virtual, so a folder handles its children without asking which kind they are. Searches,
 * counts and range rebuilds inside a folder share one walk, firstChildThat, which ends at the
 * first child its test accepts. The stored range is widened on adding and rebuilt on removing, so
 * children must come and go through addChild and removeChild.
 */
#include "browser/autobrowse/autobrowseentry.h"

#include <memory>
#include <strings.h>

#include "base/containers/cmcontainer.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "browser/nodes/browsernodefilter.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(AutoBrowseEntry, CmObject)
CM_DEFINE_CLASS(AutoBrowseFolderEntry, AutoBrowseEntry)

namespace
{

using AutoBrowseChildIterator = std::unique_ptr<CmIterator>;

// Types listed by the filter that match whatever their category.
bool isUncategorisedType(const FFileType& type)
{
    const char* extension = type.getExtension().text();
    // The null test has to come first, because strcasecmp needs two real strings. Case is ignored,
    // so "ZOV" matches too.
    return extension && (strcasecmp(extension, "zov") == 0 || strcasecmp(extension, "fxb") == 0);
}

// Reads the class-tagged path of an entry; false for anything but a path.
bool readEntryPath(FArchive& archive, CmRef<FPath>& path, bool optional)
{
    CmRef<CmObject> object = CmRef<CmObject>::adopt(archive.readObject("FPath", true));
    // An object of another class is released and the archive marked as failed, so the status test
    // below rejects it even where a null path is allowed.
    if (object && !cmCast<FPath>(object.get()))
    {
        object = nullptr;
        archive.setStatus(FArchive::kReadFailed);
    }
    // The cast relies on the check above: by now object holds an FPath or nothing. detach passes
    // the reference on without changing the count.
    path = CmRef<FPath>::adopt(static_cast<FPath*>(object.detach()));
    return archive.getStatus() == 0 && (path || optional);
}

}  // namespace

// ----- AutoBrowseEntry ---------------------------------------------------------

AutoBrowseEntry::AutoBrowseEntry(FPath* path, int32_t value) : path(CmRef<FPath>::adopt(path)), value(value) {}

AutoBrowseEntry::AutoBrowseEntry(const AutoBrowseEntry& other) : CmObject(other), path(other.path), value(other.value)
{
}

AutoBrowseEntry::~AutoBrowseEntry() = default;

std::string AutoBrowseEntry::getKeyText() const
{
    if (!path)
        return {};
    if (path->isRoot())
    {
        FTypes::String folder;
        path->getFolderText(folder);
        // A std::string must not be built from a null pointer, so a null text becomes the empty
        // string here and for the name below.
        return folder.text() ? folder.text() : "";
    }
    const char* name = path->getName();
    return name ? name : "";
}

// Files of the same name in different folders compare as equal, since the key is the name alone:
// "Kick.wav" and "kick.WAV" give 0.
int32_t AutoBrowseEntry::compare(const CmObject& other) const
{
    const AutoBrowseEntry* entry = cmCast<AutoBrowseEntry>(&other);
    if (!entry)
        return CmObject::compare(other);
    const int result = strcasecmp(getKeyText().c_str(), entry->getKeyText().c_str());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// The path is already replaced when reading the value fails, so after a false result the entry may
// be half filled.
bool AutoBrowseEntry::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !readEntryPath(archive, path, false))
        return false;
    return stream->readInt32(value) && archive.getStatus() == 0;
}

bool AutoBrowseEntry::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    return stream && archive.writeObject(path.get(), true) && stream->writeInt32(value) && archive.getStatus() == 0;
}

// Both tests run, with no else between them, because the first value has to set both ends:
// starting from kNoMinimum and kNoMaximum, a value of 5 gives 5 to 5.
void AutoBrowseEntry::widenRange(int32_t& minimum, int32_t& maximum) const
{
    if (value < minimum)
        minimum = value;
    if (value > maximum)
        maximum = value;
}

bool AutoBrowseEntry::matchesFilter(const BrowserNodeFilter& filter) const
{
    if (!path)
        return false;
    const FFileType& type = path->getFileType();
    if (!filter.isFileTypeEnabled(type))
        return false;
    // These types skip the category test only; the filter must still have the type enabled.
    if (isUncategorisedType(type))
        return true;
    int16_t category = -1;
    int16_t subCategory = -1;
    filter.getCategoryFilter(category, subCategory);
    if (category < 0)
        return true;
    // With value 0x00030002 the category is 3 and the subcategory 2: a filter of 3 and -1 passes,
    // 3 and 5 does not. The test for 0 keeps entries without a category from passing as category
    // 0.
    return value != 0 && (value >> 16) == category && (subCategory < 0 || subCategory == int16_t(value & 0xFFFF));
}

// ----- AutoBrowseFolderEntry ---------------------------------------------------

AutoBrowseFolderEntry::AutoBrowseFolderEntry()
{
    children.setOwnership(CmContainer::kOwned);
}

AutoBrowseFolderEntry::AutoBrowseFolderEntry(FPath* path) : AutoBrowseEntry(path, 0)
{
    children.setOwnership(CmContainer::kOwned);
}

AutoBrowseFolderEntry::AutoBrowseFolderEntry(const AutoBrowseFolderEntry& other)
    : AutoBrowseEntry(other), minValue(other.minValue), maxValue(other.maxValue)
{
    children.setOwnership(CmContainer::kOwned);
    children.addAll(other.children);
}

bool AutoBrowseFolderEntry::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !readEntryPath(archive, path, true))
        return false;
    if (!stream->readInt32(minValue) || !stream->readInt32(maxValue))
        return false;
    // Earlier children go first, so that the folder ends up with those of the archive alone.
    children.removeAll();
    if (!children.readFromArchive(archive) || archive.getStatus() != 0)
        return false;
    // Only entries belong below a folder, and the folder owns them.
    if (children.getOwnership() != CmContainer::kOwned)
        return false;
    // firstChildThat skips elements that are not entries, so the count falls short if the archive
    // held a foreign object: two entries among three elements make the read fail. Answering false
    // each time keeps the walk going to the end.
    int32_t entries = 0;
    firstChildThat(
        [&entries](const AutoBrowseEntry&)
        {
            ++entries;
            return false;
        });
    return entries == children.getCount();
}

bool AutoBrowseFolderEntry::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    return stream && archive.writeObject(path.get(), true) && stream->writeInt32(minValue) &&
           stream->writeInt32(maxValue) && children.writeToArchive(archive) && archive.getStatus() == 0;
}

// Also serves as a plain visitor when the test answers false throughout. The pointer returned
// carries no reference of its own.
template<class Test>
AutoBrowseEntry* AutoBrowseFolderEntry::firstChildThat(Test test) const
{
    AutoBrowseChildIterator it(children.newIterator());
    while (!it->isDone())
    {
        AutoBrowseEntry* child = cmCast<AutoBrowseEntry>(it->next());
        if (child && test(*child))
            return child;
    }
    return nullptr;
}

// An empty folder changes nothing here, as no number is above kNoMinimum or below kNoMaximum.
void AutoBrowseFolderEntry::widenRange(int32_t& minimum, int32_t& maximum) const
{
    if (minValue < minimum)
        minimum = minValue;
    if (maxValue > maximum)
        maximum = maxValue;
}

// Recurses through subfolders and stops at the first match. The folder's own path is not tested,
// so an empty folder does not pass.
bool AutoBrowseFolderEntry::matchesFilter(const BrowserNodeFilter& filter) const
{
    return firstChildThat([&](const AutoBrowseEntry& child) { return child.matchesFilter(filter); }) != nullptr;
}

AutoBrowseEntry* AutoBrowseFolderEntry::findChild(const FPath& target) const
{
    return firstChildThat([&](const AutoBrowseEntry& child)
                          { return child.getPath() && child.getPath()->isEqual(target); });
}

void AutoBrowseFolderEntry::addChild(AutoBrowseEntry* entry)
{
    if (!entry)
        return;
    // Holds the caller's reference until the list has accepted the entry; if append fails, it is
    // released on return.
    CmRef<AutoBrowseEntry> adopted = CmRef<AutoBrowseEntry>::adopt(entry);
    if (!children.append(entry))
        return;
    (void)adopted.detach();  // the list holds it now
    entry->widenRange(minValue, maxValue);
}

bool AutoBrowseFolderEntry::removeChild(AutoBrowseEntry* entry)
{
    if (!children.removeObject(entry))
        return false;
    // A range cannot be narrowed from the removed value alone, so it starts again from the empty
    // state. Removing 9 from 1, 5 and 9 leaves 1 to 5.
    minValue = kNoMinimum;
    maxValue = kNoMaximum;
    firstChildThat(
        [this](const AutoBrowseEntry& child)
        {
            child.widenRange(minValue, maxValue);
            return false;
        });
    return true;
}
