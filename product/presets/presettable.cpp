/*
 * Holds the presets of all categories in a fixed set of rows and owns the entries, which in turn
 * own their objects. A row needs its name and create function before the parser can find it and
 * fill it. An entry is addressed by its position in the row, so an index or entry pointer kept
 * elsewhere can go stale when something is removed. Adding and removing mark the table modified.
 */
#include "product/presets/presettable.h"

#include <cstring>
#include <new>

#include "effects/base/vseffectpreset.h"
#include "engine/presets/cpresetobject.h"

namespace
{

// Copies text (null: empty) into a buffer of size bytes, cut to size - 1.
void copyName(char* destination, const char* text, size_t size)
{
    // The length is bounded before copying, so there is always room for the final zero: 300 bytes
    // into a buffer of 256 leave 255 and the zero at index 255. memmove permits a text that
    // already lies in the destination.
    const size_t length = text ? strnlen(text, size - 1) : 0;
    if (length)
        std::memmove(destination, text, length);
    destination[length] = 0;
}

}  // namespace

void sanitizePresetName(char* name)
{
    if (!name)
        return;
    // One byte replaces one byte, so the length stays: a<b> becomes a_b_.
    for (char* c = name; *c; ++c)
        if (*c == '"' || *c == '<' || *c == '>')
            *c = '_';
}

PresetEntry::PresetEntry(const char* text, CPresetObject* object, int32_t flags) : object(object), flags(flags)
{
    setName(text);
}

PresetEntry::~PresetEntry()
{
    delete object;
}

void PresetEntry::setName(const char* text)
{
    copyName(name, text, sizeof name);
}

void PresetEntry::setObject(CPresetObject* newObject)
{
    // Without this test, setting the same object again would delete it and keep a dangling
    // pointer.
    if (newObject == object)
        return;
    delete object;
    object = newObject;
}

const VsEffectPreset* PresetEntry::getEffectPreset() const
{
    // The cast gives null both for an entry without an object and for an object of another class.
    return dynamic_cast<const VsEffectPreset*>(object);
}

void setPresetTargetObject(PresetEntry* entry, CPresetObject* object)
{
    if (entry)
        entry->setObject(object);
}

PresetTable::PresetTable()
{
    setRootName("PresetRoot");
}

PresetTable::~PresetTable()
{
    clear();
}

PresetTable& PresetTable::instance()
{
    static PresetTable table;
    return table;
}

void PresetTable::setRootName(const char* name)
{
    copyName(rootName, name, sizeof rootName);
}

bool PresetTable::setCategory(int32_t row, const char* name, PresetCreateFunction create)
{
    if (!isRow(row))
        return false;
    copyName(rows[row].name, name, sizeof rows[row].name);
    rows[row].create = create;
    return true;
}

int32_t PresetTable::findFreeCategory() const
{
    for (int32_t row = 0; row < kRowCount; ++row)
        if (!rows[row].create)
            return row;
    return -1;
}

int32_t PresetTable::findCategory(const char* name) const
{
    if (!name)
        return -1;
    for (int32_t row = 0; row < kRowCount; ++row)
        if (std::strcmp(rows[row].name, name) == 0)
            return row;
    return -1;
}

const char* PresetTable::getCategoryName(int32_t row) const
{
    return isRow(row) ? rows[row].name : "";
}

int32_t PresetTable::getPresetCount(int32_t row) const
{
    return isRow(row) ? int32_t(rows[row].entries.size()) : 0;
}

PresetEntry* PresetTable::getPreset(int32_t row, int32_t index) const
{
    if (!isRow(row) || index < 0 || index >= int32_t(rows[row].entries.size()))
        return nullptr;
    return rows[row].entries[size_t(index)];
}

int32_t PresetTable::findPreset(int32_t row, const char* name) const
{
    if (!isRow(row) || !name)
        return -1;
    const std::vector<PresetEntry*>& entries = rows[row].entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (std::strcmp(entries[i]->getName(), name) == 0)
            return int32_t(i);
    return -1;
}

CPresetObject* PresetTable::createPresetObject(int32_t row, const char* typeName) const
{
    if (!isRow(row) || !rows[row].create)
        return nullptr;
    return rows[row].create(typeName);
}

PresetEntry* PresetTable::addPreset(int32_t row, const char* name, CPresetObject* object)
{
    // The object belongs to the table from the call on, even when adding fails, so each failing
    // path has to delete it and the caller must not.
    if (!isRow(row))
    {
        delete object;
        return nullptr;
    }
    std::vector<PresetEntry*>& entries = rows[row].entries;
    auto* entry = new (std::nothrow) PresetEntry(name, object, readingFactory ? PresetEntry::kFactory : 0);
    if (!entry)
    {
        delete object;
        return nullptr;
    }
    try
    {
        // The first entry reserves 10 slots, and the 11th raises that to at least 20. With room
        // reserved, push_back does not allocate, so a failure leaves the row's entries as they
        // were.
        if (entries.size() == entries.capacity())
            entries.reserve(entries.size() + kGrowth);
        entries.push_back(entry);
    }
    catch (const std::bad_alloc&)
    {
        // The entry's destructor deletes the object as well; deleting it here too would free it
        // twice.
        delete entry;
        return nullptr;
    }
    modified = true;
    return entry;
}

void PresetTable::removePreset(int32_t row, int32_t index)
{
    if (!isRow(row) || index < 0 || index >= int32_t(rows[row].entries.size()))
        return;
    std::vector<PresetEntry*>& entries = rows[row].entries;
    // The vector holds plain pointers, so erase alone would leak the entry. Removing index 1 of 4
    // turns the entries at 2 and 3 into 1 and 2.
    delete entries[size_t(index)];
    entries.erase(entries.begin() + index);
    modified = true;
}

void PresetTable::clear()
{
    for (PresetCategory& category : rows)
    {
        for (PresetEntry* entry : category.entries)
            delete entry;
        // Releases the slots as well as the entries, whereas clear would keep the capacity.
        std::vector<PresetEntry*>().swap(category.entries);
        // With no name and no create function the row is free again, and setCategory has to
        // register it before presets can be read into it.
        category.name[0] = 0;
        category.create = nullptr;
    }
}
