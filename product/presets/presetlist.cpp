/*
 * Passes each call on to the table row the list currently names and keeps no entries itself, so
 * lists over the same row see each other's changes at once.
 */
#include "product/presets/presetlist.h"

#include "product/presets/presettable.h"

// A shared_ptr built with a deleter calls it for a null pointer too, hence the test.
void destroyPresetList(IPresetList* list)
{
    if (list)
        list->destroy();
}

int32_t CPresetCategoryList::getCount() const
{
    return table.getPresetCount(row);
}

PresetEntry* CPresetCategoryList::getPreset(int32_t index) const
{
    return table.getPreset(row, index);
}

int32_t CPresetCategoryList::findPreset(const char* name) const
{
    return table.findPreset(row, name);
}

PresetEntry* CPresetCategoryList::addPreset(const char* name, CPresetObject* object)
{
    return table.addPreset(row, name, object);
}

void CPresetCategoryList::removePreset(int32_t index)
{
    table.removePreset(row, index);
}

void CPresetCategoryList::setModified()
{
    table.setModified(true);
}
