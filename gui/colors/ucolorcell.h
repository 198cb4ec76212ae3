#pragma once
// UColorCell: a control that shows the colour of its bound colour value
// (0xRRGGBB) with optional frame styles, and reports presses to the value's
// controller as the message "ColorCell Selected". Skins make it through the
// control class "colorcell". The mouse wheel never changes a cell.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"
#include "gui/drawing/ucolor.h"

class FViewNode;
class IController;
class UDrawPort;

class UColorCell : public UControl
{
    CM_DECLARE_CLASS_COMMON(UColorCell, UControl)
public:
    // Option bits.
    static constexpr uint32_t kOffscreen = 0x01;    // redraws at once go through an offscreen
    static constexpr uint32_t kBorder = 0x02;       // two-pixel sunken bevel
    static constexpr uint32_t kOutline = 0x04;      // one-pixel black frame
    static constexpr uint32_t kSelection = 0x08;    // selection background, black frame when selected
    static constexpr uint32_t kClick = 0x10;        // recorded only
    static constexpr uint32_t kDoubleClick = 0x20;  // the press message carries "Dbl Click"

    static constexpr const char* kSkinClass = "colorcell";
    static constexpr const char* kSelectedMessage = "ColorCell Selected";

    // Bound to value (a colour value, with a reference of the cell's own).
    UColorCell(const FTypes::Rect& frame, UValue* value, uint32_t options);
    // With a colour value of the cell's own, set to color.
    static UColorCell* UColorCellFromColor(const FTypes::Rect& frame, const UColor& color, uint32_t options);
    UColorCell();
    // Shares the bound value; copies the options and the selection state.
    CmObject* clone() const override;

    // A plain set of the value: dependents hear of it, the controller not.
    void setColor(const UColor& color);
    UColor getColor() const;
    // Redraws the cell at once when the state changes; nothing otherwise.
    void setSelected(bool state);
    bool isSelected() const { return selected; }
    uint32_t getOptions() const { return options; }

    // The option bits named by the words of a skin's "style".
    static uint32_t optionsFromStyle(const char* style);
    // The "colorcell" creator: "style" words, the node's name as the value
    // (or, with "schemelookup", as a colour of the main scheme). Null when
    // the value or colour is missing or the value is not a colour value.
    static UView* createFromSkin(FViewNode* node, IController* controller);
    // Registers "colorcell" with the skin builder and takes the skin's
    // "dialogback" colour as the selection background. True.
    static bool installSkinClass();

    // The selection background shared by all cells; Black until a skin gives
    // "dialogback".
    static const UColor& getSelectionBackground();
    static void setSelectionBackground(const UColor& color);

    // ----- UView and UControl ------------------------------------------------------
    bool draw(const FTypes::Rect& update) override;
    // Not visible: nothing. Deferred drawing: an invalidation. Otherwise the
    // cell draws at once, through an offscreen with kOffscreen.
    bool redrawRect(const FTypes::Rect& rect) override;
    // Sends "ColorCell Selected" to the value's controller when it has one;
    // always handled.
    bool onMouseDown(const FTypes::Point& where) override;
    // "Wheel" is refused with -1; the rest as the control handles it.
    int32_t handleMessage(FMessage* message) override;
    bool isValuePickable() override { return false; }

    void drawCell(UDrawPort& port);

private:
    uint32_t options = 0;
    bool selected = false;
};
