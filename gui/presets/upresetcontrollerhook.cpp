/*
 * Supplies three translated command entries for a list of presets and forwards a chosen one to the
 * list value, whose setValue() passes an index counted from the entry after the separator.
 */
#include "gui/presets/upresetcontrollerhook.h"

#include "base/text/ulanguageinfo.h"
#include "gui/presets/upresetlistvalue.h"

CM_DEFINE_CLASS(UPresetControllerHook, CmObject)

namespace
{

UTranslatableText storeText = {"Store Preset"};
UTranslatableText removeText = {"Remove Preset"};
UTranslatableText renamePresetText = {"Rename Preset"};

}  // namespace

int32_t UPresetControllerHook::queryInterface(const FUID& iid, void** object)
{
    if (object != nullptr && iid == IPresetValueHook::iid)
    {
        // The reference belongs to the caller; the cast selects the IPresetValueHook part, whose
        // address can differ from the object's own.
        addRef();
        *object = static_cast<IPresetValueHook*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

const char* UPresetControllerHook::getEntryName(int32_t index)
{
    switch (index)
    {
        case 0:
            return getTranslatedText(storeText);
        case 1:
            return getTranslatedText(removeText);
        case 2:
            return getTranslatedText(renamePresetText);
        default:
            return nullptr;
    }
}

bool UPresetControllerHook::selectEntry(int32_t index, CmObject*, IPresetStorage*)
{
    if (!value)
        return false;
    // The separator arrives as -1, matches no command and still counts as handled.
    if (index == 0)
        value->store(nullptr);
    else if (index == 1)
        value->remove();
    else if (index == 2)
        value->rename();
    return true;
}
