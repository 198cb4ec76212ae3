#pragma once
// UJoyPad: the two-dimensional control. A square handle moves inside the
// pad; its horizontal position shows and edits the x value, its vertical
// position the y value (0 at the top unless the value's reversal hint says
// otherwise). The control's own value plays no part: the pad is a
// dependent of both values (holding no reference) and redraws when either
// changes.
//
// Drags: the handle follows the mouse (a click beside it makes its centre
// jump there); shift alone moves one tenth as fast; option keeps y, shift
// and option keep x. Command-click restores the home position (the middle).
// The "Wheel" message moves x (vertical wheel) or y (horizontal wheel) by 1 %
// of the range per unit, 0.2 % with shift.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"

class FViewNode;
class IController;
class UDrawPort;
class URect;

class UJoyPad : public UControl
{
    CM_DECLARE_CLASS_COMMON(UJoyPad, UControl)
public:
    // Style bits.
    static constexpr uint32_t kTransparent = 0x100;
    static constexpr uint32_t kNotUseXReversed = 0x200;
    static constexpr uint32_t kNotUseYReversed = 0x400;
    static constexpr uint32_t kBorder = 0x8000;
    static constexpr int32_t kDefaultHandleSize = 16;
    static constexpr const char* kClassName = "UJoyPad";
    // Wheel steps, as shares of the range per unit.
    static constexpr float kWheelStep = 0.01f;
    static constexpr float kFineWheelStep = 0.002f;

    UJoyPad(const FTypes::Rect& frame, UValue* xValue, UValue* yValue, uint32_t style);
    UJoyPad();
    // Leaves both values' dependents.
    ~UJoyPad() override;
    CmObject* clone() const override;

    // Registers the skin control class "UJoyPad" unless a class of that name
    // is registered already; the application calls it at start-up. True.
    static bool registerControlClass();
    // The skin builder's creator: "xvalue", "yvalue", "style", "background",
    // "handle", "offset".
    static UView* createFromSkin(FViewNode* node, IController* controller);
    // The style bits of the skin's "style" words.
    static uint32_t styleFromText(const char* text);

    // ----- own operations ------------------------------------------------------------
    virtual int32_t getHandleSize() { return handleSize; }
    virtual void setHandleSize(int32_t size) { handleSize = size; }
    // Handle size 16, size rectangle, keyboard focus on.
    virtual void resetHandleSize();
    virtual void drawBackground(UDrawPort& port, const URect& rect, bool whole);
    virtual void drawHandle(UDrawPort& port, const URect& handle, bool whole);
    // The handle rectangle for normalized positions (after reversal).
    virtual void getHandleRect(URect& out, float nx, float ny);

    void setHome(float nx, float ny);
    // Home from values in the two values' units (an axis with an empty range
    // is left as it is).
    void setHomeValues(int32_t x, int32_t y);

    // ----- UView, UControl, CmObject ---------------------------------------------------
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    // With the border option: the frame area in the background brush and
    // the scheme's inactive list frame.
    bool drawBackground(const FTypes::Rect& update) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    void updateSize() override;

    UValue* getXValue() const { return xValue; }
    UValue* getYValue() const { return yValue; }
    uint32_t getStyle() const { return style; }
    float getHomeX() const { return homeX; }
    float getHomeY() const { return homeY; }

protected:
    // The values' normalized positions, reversed as configured (0 for a
    // missing value).
    float shownX();
    float shownY();
    bool xReversed();
    bool yReversed();

private:
    void forget(UValue*& value);
    void wheel(UValue* value, float delta);
    void drag(const FTypes::Point& where, int32_t modifiers);

    uint32_t style = 0;
    int32_t handleSize = kDefaultHandleSize;
    float homeX = 0.5f;
    float homeY = 0.5f;
    float drawnX = 0.0f;
    float drawnY = 0.0f;
    UValue* xValue = nullptr;
    UValue* yValue = nullptr;
};
