#pragma once
// CPresetController: the preset list controller as an editor page's skin
// sees it. Its value container offers
//   "presetList"   (tag 0, a text list): the names of the category's
//                  presets, the current one selected (-1: none);
//   "presetName"   (tag 1, a text): the current preset's name, or "-";
//   "addPreset"    (tag 2, a button): stores under the typed name;
//   "removePreset" (tag 3, a button): removes the current preset.
// Choosing in "presetList" applies that preset; a choice the page refuses
// snaps back to the current one. A name typed into "presetName" is stored
// when the edit is ended with Return or Enter, not when the field merely
// loses the focus. The buttons act whenever they are set to a value other
// than 0; they are not reset here.
//
// Class name "CPresetController", a kind of "CmObject". A clone shares the
// list (the last holder destroys it), keeps target, category id and current
// index, and has values of its own bound to the clone. The page owns the
// controller; views take no reference on it. Main thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/controllers/uvaluecontainer.h"
#include "product/presets/presetcontrollerbase.h"

class UStringListValue;
class UStringValue;

class CPresetController : public CmObject, public CPresetControllerBase, public UValueContainer
{
    CM_DECLARE_CLASS(CPresetController, CmObject)
public:
    enum Tags : int32_t
    {
        kPresetListTag = 0,
        kPresetNameTag = 1,
        kAddPresetTag = 2,
        kRemovePresetTag = 3,
    };

    CPresetController(PresetTable& table, int32_t row, IPresetTarget* target, int32_t categoryId);
    CPresetController(IPresetList* list, IPresetTarget* target, int32_t categoryId);
    CPresetController(const CPresetController& other);
    CPresetController& operator=(const CPresetController&) = delete;
    ~CPresetController() override;

    // ----- CPresetControllerBase -------------------------------------------------
    // Announced only when the text differs.
    void setPresetName(const char* text) override;
    // At most kNameSize - 1 bytes of the shown text.
    void getPresetName(char* buffer) override;
    // Lists every entry's name and selects the current one.
    void presetListChanged() override;

    // ----- CmObject and IController ----------------------------------------------
    // The change of one of the values (message 1), by tag.
    void update(CmObject* subject, int32_t message) override;
    using CmObject::release;
    CmObject* getObject() override { return this; }
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }

    UStringListValue* getPresetListValue() const;
    UStringValue* getPresetNameValue() const;

private:
    void addValues();
    // Selects the current index in names (-1: no selection).
    void selectCurrentInList(UStringListValue& names) const;
};
