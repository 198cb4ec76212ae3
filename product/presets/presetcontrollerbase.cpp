/*
 * Keeps the current index, the shown name and the displayed list in step while presets of one
 * category are chosen, applied, stored and removed. Applying and storing ask the target first and
 * move the index only once it has agreed; presetListChanged then lets the derived class show the
 * result.
 */
#include "product/presets/presetcontrollerbase.h"

#include <cstring>

#include "product/presets/presetlist.h"
#include "product/presets/presettable.h"
#include "product/presets/presettarget.h"

CPresetControllerBase::CPresetControllerBase(PresetTable& table, int32_t row, IPresetTarget* target, int32_t categoryId)
    : CPresetControllerBase(new CPresetCategoryList(table, row), target, categoryId)
{
}

// The deleter sends the last release through the list's own destroy instead of a plain delete.
CPresetControllerBase::CPresetControllerBase(IPresetList* list, IPresetTarget* target, int32_t categoryId)
    : list(list, &destroyPresetList), target(target), categoryId(categoryId)
{
}

CPresetControllerBase::~CPresetControllerBase() = default;

void CPresetControllerBase::selectPreset(int32_t index)
{
    if (index == -1)
    {
        // Stops a needless refresh; the -2 that setCategory leaves in current passes this test on
        // purpose.
        if (current == -1)
            return;
        setPresetName(kNoPresetName);
        current = -1;
    }
    else
    {
        const PresetEntry* entry = getPreset(index);
        if (!entry)
            return;
        current = index;
        setPresetName(entry->getName());
    }
    presetListChanged();
}

void CPresetControllerBase::setCategory(int32_t id)
{
    if (list)
        list->setCategoryId(id);
    // Not -1, so that the selection below always shows "-", even when the
    // index that was current is current in the new category too.
    current = -2;
    selectPreset(-1);
}

int32_t CPresetControllerBase::getPresetCount() const
{
    return list ? list->getCount() : 0;
}

PresetEntry* CPresetControllerBase::getPreset(int32_t index) const
{
    return list ? list->getPreset(index) : nullptr;
}

bool CPresetControllerBase::applyPreset(int32_t index)
{
    PresetEntry* entry = getPreset(index);
    if (!entry || !target || !target->handlePreset(IPresetTarget::kApply, entry, categoryId))
        return false;
    current = index;
    setPresetName(entry->getName());
    presetListChanged();
    return true;
}

void CPresetControllerBase::storePreset()
{
    if (!target || !list)
        return;
    // Zero-filled, and closed again after the call, so the text ends within the buffer even if
    // getPresetName writes all of it.
    char name[kNameSize] = {};
    getPresetName(name);
    name[kNameSize - 1] = 0;
    sanitizePresetName(name);
    if (name[0] == 0 || std::strcmp(name, kNoPresetName) == 0)
        return;

    int32_t index = list->findPreset(name);
    PresetEntry* entry = nullptr;
    const bool appended = index < 0;
    if (appended)
    {
        // Taken before the append, the count is the index the new entry will get: with 3 entries
        // (0 to 2) it lands at 3. The same index takes it out again if the target fails to store.
        index = list->getCount();
        entry = list->addPreset(name, nullptr);
    }
    else
    {
        entry = list->getPreset(index);
        // Factory presets are never overwritten.
        if (entry && entry->isFactory())
            entry = nullptr;
        else if (entry)
            list->setModified();
    }

    if (entry)
    {
        if (target->handlePreset(IPresetTarget::kStore, entry, categoryId))
        {
            current = index;
            // The name as stored: cleaned and cut.
            setPresetName(entry->getName());
        }
        else if (appended)
        {
            list->removePreset(index);
        }
    }
    presetListChanged();
}

bool CPresetControllerBase::removeCurrentPreset()
{
    PresetEntry* entry = current >= 0 ? getPreset(current) : nullptr;
    if (!entry || entry->isFactory())
        return false;
    // The target hears of the removal while the entry still exists; its answer is not used and
    // cannot stop the removal.
    if (target)
        target->handlePreset(IPresetTarget::kAboutToRemove, entry, categoryId);
    // Using list unchecked relies on getPreset, which yields an entry only when there is a list.
    list->removePreset(current);
    selectPreset(-1);
    return true;
}
