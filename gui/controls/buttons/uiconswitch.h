#pragma once
// UIconSwitch: a film-strip switch with an icon drawn centred over its
// frame. The strip is drawn as it is also for a disabled value; the icon is
// then greyed. The tool buttons of the application framework derive from it.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/controls/buttons/uswitch.h"

class UIconSwitch : public USwitch
{
    CM_DECLARE_CLASS_COMMON(UIconSwitch, USwitch)
public:
    UIconSwitch() = default;
    // The icon is shared (a reference taken; null allowed); sized to the
    // bitmap.
    UIconSwitch(const FTypes::Rect& frame, UBitmap* bitmap, UBitmap* icon, uint32_t style, UValue* value);
    // Bound to a new boolean value.
    UIconSwitch(const FTypes::Rect& frame, UBitmap* bitmap, UBitmap* icon, uint32_t style);
    CmObject* clone() const override;

    // Replaces the icon and, when the switch is shown, draws it at once.
    virtual void setIcon(UBitmap* newIcon);
    virtual UBitmap* getIcon() const { return icon.get(); }

    // The strip's frame, then the icon centred; no focus frame.
    bool draw(const FTypes::Rect& update) override;

private:
    CmRef<UBitmap> icon;
};
