/*
 * Connects a preset list to four GUI values: the name, the add and remove buttons and the list of
 * names. Edits arrive in update, which picks the preset operation by the value's tag. In the other
 * direction presetListChanged rebuilds the shown names from the presets and selects the current
 * one. The values are found by tag on each use, and a missing one is skipped.
 */
#include "product/presets/presetcontroller.h"

#include <cstring>

#include "base/object/cmcast.h"
#include "gui/text/utexteditcell.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "product/presets/presetlist.h"
#include "product/presets/presettable.h"

CM_DEFINE_CLASS_RECORD(CPresetController, CmObject, nullptr, 0)

CPresetController::CPresetController(PresetTable& table, int32_t row, IPresetTarget* target, int32_t categoryId)
    : CPresetControllerBase(table, row, target, categoryId)
{
    addValues();
}

CPresetController::CPresetController(IPresetList* list, IPresetTarget* target, int32_t categoryId)
    : CPresetControllerBase(list, target, categoryId)
{
    addValues();
}

CPresetController::CPresetController(const CPresetController& other)
    : CmObject(other), CPresetControllerBase(other), UValueContainer(other)
{
    // The copied values still name the original as their controller: the
    // clone's edits belong to the clone, and the original may go first.
    for (int32_t i = 0; i < getCount(); ++i)
        if (UValue* value = getValueAt(i); value && value->getController() == &other)
            value->setController(this, value->getTag(), false);
}

CPresetController::~CPresetController() = default;

// The list value has to exist before presetListChanged runs, which otherwise returns without
// filling in any names.
void CPresetController::addValues()
{
    if (UValue* name = addStringValue(this, kPresetNameTag, "presetName"))
        cmCast<UStringValue>(name)->setString(kNoPresetName);
    addBoolValue(this, kAddPresetTag, "addPreset");
    addBoolValue(this, kRemovePresetTag, "removePreset");
    addStringListValue(this, kPresetListTag, "presetList");
    presetListChanged();
}

UStringListValue* CPresetController::getPresetListValue() const
{
    return cmCast<UStringListValue>(findValueByTag(kPresetListTag));
}

UStringValue* CPresetController::getPresetNameValue() const
{
    return cmCast<UStringValue>(findValueByTag(kPresetNameTag));
}

void CPresetController::setPresetName(const char* text)
{
    if (UStringValue* name = getPresetNameValue())
        name->setString(text);
}

// The buffer must have room for kNameSize bytes. A longer name is cut to kNameSize - 1 bytes and
// the terminating zero, and when there is no name value or text the buffer holds an empty string.
void CPresetController::getPresetName(char* buffer)
{
    if (!buffer)
        return;
    buffer[0] = 0;
    UStringValue* name = getPresetNameValue();
    const char* text = name ? name->getString().text() : nullptr;
    if (!text)
        return;
    const size_t length = strnlen(text, kNameSize - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
}

void CPresetController::presetListChanged()
{
    UStringListValue* names = getPresetListValue();
    if (!names)
        return;
    // The list is emptied and filled anew, so the selection has to be set again once the names are
    // in.
    names->removeAll();
    const int32_t count = getPresetCount();
    for (int32_t i = 0; i < count; ++i)
        if (const PresetEntry* entry = getPreset(i))
            names->addString(entry->getName());
    selectCurrentInList(*names);
}

// Serves both a rebuilt list and a choice just made, so the list shows the preset that is really
// current and not merely the row that was clicked.
void CPresetController::selectCurrentInList(UStringListValue& names) const
{
    // The list's range starts at 0 once it holds a text; no current preset
    // shows as no selection.
    const int32_t index = getCurrentIndex();
    if (index < 0)
        names.setMin(-1);
    names.setValue(index < 0 ? -1 : index);
}

// Values are told apart by tag alone, and messages other than kChanged are ignored.
void CPresetController::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    if (!value || message != UValue::kChanged)
        return;
    switch (value->getTag())
    {
        case kPresetListTag:
            // A choice the page refuses snaps back to the current preset.
            applyPreset(value->getIntValue());
            if (UStringListValue* names = cmCast<UStringListValue>(value))
                selectCurrentInList(*names);
            break;
        case kPresetNameTag:
            // A name is stored when its edit ends with Return or Enter, not
            // when the field merely loses the focus.
            if (UTextEditCell::isCommittingByKey())
                storePreset();
            break;
        // The two buttons are on/off values, so only the change to on acts; the change back to 0
        // must not store or remove a second time.
        case kAddPresetTag:
            if (value->getIntValue() != 0)
                storePreset();
            break;
        case kRemovePresetTag:
            if (value->getIntValue() != 0)
                removeCurrentPreset();
            break;
        default:
            break;
    }
}
