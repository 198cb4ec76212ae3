#pragma once
// UTextButton: the standard push button of dialogs and panels. It draws the
// platform's themed push button with its name as a centred caption, tracks
// a click like a native button and sets its value to the maximum (with
// notification) when released inside, or when Return is pressed while it
// has the focus. The value is not reset: whoever hears the change acts on
// it. The default button (setDefaultButton) pulses: while attached it owns
// a 100 ms timer whose ticks redraw it; other buttons ignore the ticks.
//
// The face's kind follows its height in device pixels: the normal push
// button from theme metric 19 up, else the mini face below theme metric 35,
// else the small one. The caption is the standard font at 13 points, 11
// below the scheme's "buttonheight", never more than the height - 2.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/udialogcontrol.h"
#include "platform/theme/platformtheme.h"

class UKeyCode;
class UTimer;

class UTextButton : public UDialogControl
{
    CM_DECLARE_CLASS_COMMON(UTextButton, UDialogControl)
public:
    // The scheme's control kind that makes a text button.
    static constexpr int32_t kControlKind = 0;
    // Pixels of the face inside the view on every side.
    static constexpr int32_t kFaceInset = 3;
    // Caption widths grow by this to give the button's width.
    static constexpr int32_t kCaptionPadding = 28;
    static constexpr uint32_t kPulsePeriodMs = 100;

    UTextButton(const FTypes::Rect& frame, int32_t options, UValue* value, const char* title);
    // An integer value 0..100, no options.
    UTextButton();
    ~UTextButton() override;
    // Geometry, caption, value (a reference of the copy's own), options and
    // the default flag; the copy is detached, without a timer.
    CmObject* clone() const override;

    // ----- CmObject and UView ---------------------------------------------------------
    // "Timer" redraws a default button (1); "Wheel" is not handled (0).
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    bool activate(bool state) override;
    bool invalidateRect(const FTypes::Rect& rect) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    // Return sets the maximum; not handled (false) with a disabled value, so
    // that a disabled OK button cannot accept a dialog.
    bool onKeyDown(const UKeyCode& key) override;
    void onFocus() override;
    void onLostFocus() override;
    void setName(const char* text) override;
    // Invalidates the old face's drawn area (shadow, focus ring) first.
    bool setRect(const FTypes::Rect& frame, bool redraw) override;
    bool onSizeChanged(const FTypes::Rect&) override { return true; }
    // Widens the button to its caption width + 28 when narrower, by its
    // attachment: left only keeps the left edge, right only the right edge,
    // otherwise centred.
    bool sizeToFit(int32_t marginX = 0, int32_t marginY = 0) override;
    bool onAttached(UView* parent) override;
    bool onDetached(UView* parent) override;
    void setDefaultButton(bool state) override { isDefault = state; }

    bool isDefaultButton() const { return isDefault; }
    int32_t getOptions() const { return options; }
    bool hasTimer() const { return pulseTimer != nullptr; }
    double getPulseStart() const { return pulseStart; }

    // What the face is drawn with at a face height of deviceHeight pixels.
    PlatformTheme::PushButtonDrawInfo getDrawInfo(int32_t deviceHeight);
    // The caption's size in points.
    int32_t getCaptionSize();
    // Reads the theme's push-button heights again (they are read once, when
    // the first button is made).
    static void reloadThemeMetrics();

    // Makes the scheme's control factory build this class for its kind; the
    // start-up hook "UTextButton" runs it. True.
    static bool registerControlCreator();

private:
    void redrawAll() { redrawRect(getClientRect()); }
    void stopTimer();

    bool isDefault = false;
    int32_t options = 0;
    bool active = true;
    double pulseStart = 0;
    UTimer* pulseTimer = nullptr;
};
