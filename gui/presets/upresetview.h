#pragma once
// UPresetView: a ready-made panel titled "Presets" with a preset option menu
// and the buttons "Store" and "Remove", either stacked (100 pixels wide) or
// compact in one row. The buttons store and remove presets of the option
// menu's preset list value.
//
// Size, with the current scheme's margin m, button height bh and data field
// height dh: stacked 100 x (dh + 2 bh + m + 34), compact (4 m + 248) x
// (bh + m + 20).
//
// GUI thread only.

#include <cstdint>

#include "gui/views/uview.h"

class CmObject;
class UPresetListValue;
class UPresetOptionMenu;

class UPresetView : public UView
{
    CM_DECLARE_CLASS_COMMON(UPresetView, UView)
public:
    static constexpr int32_t kStoreTag = 1000;
    static constexpr int32_t kRemoveTag = 1001;
    // The option menu's style.
    static constexpr uint32_t kMenuStyle = 0x10020;

    // Built around the value (the option menu holds it).
    UPresetView(const FTypes::Point& origin, UPresetListValue* value, bool compact);
    // Built around a value of its own: the target, the preset pool's
    // in-memory list of that name, object mode.
    UPresetView(const FTypes::Point& origin, CmObject* target, const char* listName, bool compact);
    // A new view at the same place around the same value.
    CmObject* clone() const override;

    // The size of a view of that layout in the current scheme.
    static FTypes::Point getViewSize(bool compact);

    // The "Store" and "Remove" buttons.
    void update(CmObject* subject, int32_t message) override;

    UPresetOptionMenu* getOptionMenu() const { return optionMenu; }
    bool isCompact() const { return compact; }

private:
    void build(UPresetListValue* value);

    UPresetOptionMenu* optionMenu = nullptr;
    bool compact = false;
};
