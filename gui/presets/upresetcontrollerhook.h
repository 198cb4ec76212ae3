#pragma once
// UPresetControllerHook: the preset value hook that adds the commands "Store
// Preset", "Remove Preset" and "Rename Preset" behind the presets of the
// value it serves (which holds the hook; the hook does not hold the value).

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/presets/ipresetvaluehook.h"

class UPresetListValue;

class UPresetControllerHook : public CmObject, public IPresetValueHook
{
    CM_DECLARE_CLASS(UPresetControllerHook, CmObject)
public:
    explicit UPresetControllerHook(UPresetListValue* value = nullptr) : value(value) {}
    UPresetControllerHook(const UPresetControllerHook& other) : CmObject(other), IPresetValueHook(), value(other.value)
    {
    }
    UPresetControllerHook& operator=(const UPresetControllerHook&) = delete;

    // IPresetValueHook with a reference; others as CmObject answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    int32_t getEntryCount() override { return 3; }
    const char* getEntryName(int32_t index) override;
    // 0 stores (no title), 1 removes, 2 renames; false without a value.
    bool selectEntry(int32_t index, CmObject* subject, IPresetStorage* storage) override;

    UPresetListValue* getPresetValue() const { return value; }
    void setPresetValue(UPresetListValue* served) { value = served; }

private:
    UPresetListValue* value;
};
