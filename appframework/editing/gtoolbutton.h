#pragma once
// GToolButton: the button of one editing tool in a toolbar or the tool
// pop-up, an icon switch that shows the tool's icon (or its current
// option's) on a strip of four frames, with the tool's display name as tool
// tip. Pressing the selected button of a tool with options opens a menu of
// the options; a chosen option becomes the tool's and is reported to the
// controller of the button's value, else to that of its parent control's
// value (the radio group of a toolbar, whose value is the edit controller's
// tool index).
//
// The button holds a reference to its tool and, for a tool with options, is
// one of the tool's dependents, so an option change redraws the icon.
// GUI thread only.

#include <cstdint>

#include "appframework/tools/gtool.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/uiconswitch.h"

class GToolButton : public UIconSwitch
{
    CM_DECLARE_CLASS_COMMON(GToolButton, UIconSwitch)
public:
    // Style bits every tool button adds: a switch that goes on at the press.
    static constexpr uint32_t kToolButtonStyle = 0x102;
    // The skin's strips of toolbar buttons without and with options.
    static constexpr const char* kStripName = "bmToolButton";
    static constexpr const char* kOptionStripName = "bmOptionToolButton";
    // The cell of a toolbar without a strip.
    static constexpr int32_t kDefaultCellSize = 30;

    // No tool (the class registry's creation).
    GToolButton() = default;
    // An icon switch on rect with the strip (null allowed) and the tool's
    // icon; a reference of tool is taken.
    GToolButton(const FTypes::Rect& rect, UBitmap* strip, GTool* tool, uint32_t style, const char* name);
    // The switch part and the tool (a reference of the copy's own).
    GToolButton(const GToolButton& other);
    GToolButton& operator=(const GToolButton&) = delete;
    ~GToolButton() override;
    CmObject* clone() const override { return copiesOwnClass(this) ? new GToolButton(*this) : nullptr; }

    // The tool: the current option's icon, else the tool's. Anything else:
    // the switch's own update.
    void update(CmObject* subject, int32_t message) override;
    // The switch's press, or the option menu for the selected button of a
    // tool with options.
    bool onMouseDown(const FTypes::Point& where) override;

    GTool* getTool() const { return tool.get(); }

    // (0, 0, strip width, strip height / 4); (0, 0, 30, 30) without a strip.
    static void toolButtonCellRect(UBitmap* strip, FTypes::Rect& out);
    // The bitmap of that name in the current skin, or null.
    static UBitmap* findSkinBitmap(const char* name);

private:
    bool hasOptions() const { return tool && tool->getOptionCount() > 0; }
    // The option menu below the button; true.
    bool chooseOption();
    void reportToolChange();

    CmRef<GTool> tool;
};
