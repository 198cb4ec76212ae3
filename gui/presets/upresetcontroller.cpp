/*
 * Connects a preset list value with the names, views and commands of a skin. getValue() creates
 * command values on demand and registers the controller with them, so that switching one on comes
 * back through update() and runs store, remove or rename on the list value. createView() binds a
 * menu to that same list value, so menu and commands work on one selection.
 */
#include "gui/presets/upresetcontroller.h"

#include <cstring>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"

#include "gui/presets/upresetlistvalue.h"
#include "gui/presets/upresetoptionmenu.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(UPresetController, FController)

UPresetController::UPresetController(UPresetListValue* value) : value(value) {}

UPresetController::UPresetController(const UPresetController& other) : FController(other), value(other.value)
{
    if (value)
        value->addRef();
}

UPresetController::~UPresetController()
{
    for (UValue* command : {storeValue, removeValue, renameValue})
        if (command)
        {
            // A command value can outlive this controller while someone else holds it, so its link
            // back is cut before the reference goes.
            command->setController(nullptr, 0, false);
            command->release();
        }
    if (value)
        value->release();
}

UValue* UPresetController::commandValue(UValue*& slot)
{
    if (!slot)
    {
        // The reference from new stays with the slot until the destructor; the pointer handed out
        // carries none of its own.
        slot = new UValue;
        slot->setController(this, 0, false);
    }
    return slot;
}

UValue* UPresetController::getValue(const char* name)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "store preset") == 0)
        return commandValue(storeValue);
    if (std::strcmp(name, "remove preset") == 0)
        return commandValue(removeValue);
    if (std::strcmp(name, "rename preset") == 0)
        return commandValue(renameValue);
    if (std::strcmp(name, "preset list") == 0)
        return value;
    return nullptr;
}

UView* UPresetController::createView(FViewNode* node, UIDescription*)
{
    if (!node || FString(node->getName()).compareCString("preset control", 0) != 0)
        return nullptr;
    uint32_t style = kDefaultMenuStyle;
    // A missing or empty attribute keeps the default; given words replace it entirely.
    if (FControlNode* control = dynamic_cast<FControlNode*>(node))
        if (const char* words = control->getAttributeText("style"); words && *words)
            style = parseOptionWords(words, kTextEditingWords);
    return new UPresetOptionMenu(node->getRect(), style, value);
}

void UPresetController::update(CmObject* subject, int32_t message)
{
    UValue* command = cmCast<UValue>(subject);
    if (!command || !value || (command != storeValue && command != removeValue && command != renameValue))
    {
        CmObject::update(subject, message);
        return;
    }
    // Setting a command back to 0 must not run it.
    if (command->getValue() == 0)
        return;
    // The command may end in anything, also in this controller going.
    CmRef<UPresetController> self = CmRef<UPresetController>::retain(this);
    CmRef<UPresetListValue> served = CmRef<UPresetListValue>::retain(value);
    if (command == storeValue)
        served->store(nullptr);
    else if (command == removeValue)
        served->remove();
    else
        served->rename();
}
