#pragma once
// UPopupSlider: a small pop-up window holding one slider, opened at a screen
// point by a "popup" slider, a knob or a value box while the mouse button is
// down. popup hides the cursor, puts the pointer on the slider's handle and
// lets the slider track the drag until the button is released; then the
// pop-up closes, the pointer goes back where it was and the cursor shows
// again, on every way out of the loop (a release, the loop guard, the
// pop-up closed by someone else). At most one is open at a time.
//
// The slider comes from the skin template "PopupSliderHorizontal" or
// "PopupSliderVertical" (its view named "popupSlider"), else from the
// current scheme's slider.
//
// GUI thread only.

#include <cstdint>

#include "gui/overlays/upopupwindow.h"
#include "gui/values/interfaces/icontroller.h"

class UValue;

class UPopupSlider : public UPopupWindow, public IController
{
    CM_DECLARE_CLASS_COMMON(UPopupSlider, UPopupWindow)
public:
    static constexpr int32_t kLength = 150;
    static constexpr int32_t kThickness = 20;
    static constexpr const char* kSliderName = "popupSlider";

    // Options: bit 0x1 vertical, else horizontal.
    UPopupSlider(UValue* value, int32_t options);
    // The pop-up window's copy, bound to the same value with a reference of
    // its own; it has no slider and moved no pointer.
    UPopupSlider(const UPopupSlider& other);
    // Releases the value and moves the pointer back to where it was.
    ~UPopupSlider() override;
    CmObject* clone() const override { return copiesOwnClass(this) ? new UPopupSlider(*this) : nullptr; }

    // Shows a pop-up slider for value at point (screen pixels) and runs it
    // until the mouse button is released. A pop-up slider still open is
    // closed first.
    static void popup(UView* caller, const FTypes::Point& point, UValue* value, int32_t options);
    // Makes sliders and knobs open this pop-up (start-up hook). True.
    static bool registerPopupHandler();

    // ----- IController --------------------------------------------------------------
    UValue* getValue(const char* name) override;
    UView* viewCreated(UView* view, FViewNode* node) override;

    // ----- CmObject and UWindow -----------------------------------------------------
    // A value of tag 1 closes the pop-up after telling its dependents 2.
    void update(CmObject* subject, int32_t message) override;
    void dispose() override;

    UView* getSlider() const { return slider; }
    bool isDisposed() const { return disposedFlag; }

private:
    // Saves the pointer and warps it onto the slider's handle.
    void placeMouseOnHandle();
    // Moves the pointer back to the saved position, once.
    void restorePointer();

    UView* slider = nullptr;
    UValue* value = nullptr;
    FTypes::Point savedMouse;
    bool disposedFlag = false;
    bool pointerMoved = false;
};
