#pragma once
// UScrollBar: the scroll bar of the default scheme, backed by the platform's
// native scroll bar. It shows and edits its bound value, normally a
// UScrollValue whose view size, line step and page step it uses (another
// kind of value scrolls by 1 per line and 5 per page with view size 1).
//
// The bar is as thick as the scheme's "scrollbarwidth" metric; the native
// bar exists only while the bar is attached to a shown window. A press in
// the native bar tells the window "HorizontalScroll" or "VerticalScroll",
// moves the value through the action routine for every step and ends with
// "ScrollDone". The native bar finds this view through a control property
// holding a full pointer; the action routine does nothing when the property
// is missing or shorter than a pointer.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/udialogcontrol.h"
#include "platform/controls/platformscrollbar.h"

class FMessage;
class UKeyCode;

class UScrollBar : public UDialogControl
{
    CM_DECLARE_CLASS_COMMON(UScrollBar, UDialogControl)
public:
    static constexpr int16_t kHorizontal = 0;
    static constexpr int16_t kVertical = 1;
    // The kind the scheme's control factory makes a scroll bar for.
    static constexpr int32_t kControlKind = 4;
    // The control property holding the back pointer to the bar.
    static constexpr uint32_t kPropertyCreator = 0x4D727664;  // 'Mrvd'
    static constexpr uint32_t kPropertyTag = 0x43745266;      // 'CtRf'

    // Binds value, or a new UScrollValue that the bar alone holds, and takes
    // the scheme's thickness across the bar.
    UScrollBar(const FTypes::Rect& frame = FTypes::Rect(0, 0, 0, 0), int16_t orientation = kHorizontal,
               UValue* value = nullptr);
    ~UScrollBar() override;
    // Same frame, name, tool tip, value and orientation; detached.
    CmObject* clone() const override;

    // ----- CmObject and UView ----------------------------------------------------
    // Message 2 rebinds (the control's handling); others bring the native bar
    // in step with the value.
    void update(CmObject* subject, int32_t message) override;
    // "Wheel" on the bar's own axis scrolls; everything else is the control's.
    int32_t handleMessage(FMessage* message) override;
    // Has the native bar redisplay itself.
    bool draw(const FTypes::Rect& update) override;
    // Marks the native bar for display. True.
    bool drawImmediate();
    bool activate(bool state) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode& key) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool onAttached(UView* parent) override;
    bool onDetached(UView* parent) override;

    // ----- own operations --------------------------------------------------------------
    // The scroll value's (1, 1 and 5 for another value).
    int32_t getViewSize();
    int32_t getLineStep();
    int32_t getPageStep();
    int16_t getOrientation() const { return orientation; }
    PlatformScrollBar* getNativeBar() const { return nativeBar; }

    // The native bar's action for a part pressed: moves the value of the bar
    // the control property names.
    static void trackAction(PlatformScrollBar* bar, int32_t part);
    // Makes the scheme's factory build a scroll bar for kControlKind (the
    // orientation as its options). True.
    static bool registerControlCreator();
    // The theme's scroll-bar width, read on the first attach of any bar.
    static int32_t getCachedThemeWidth();

private:
    static bool handleNativeEvent(PlatformScrollBar* bar, PlatformScrollBar::Event& event, void* userData);
    void synchronize();
    void chooseSizeVariant();
    void sendToWindow(const char* name);
    const char* trackMessageName() const { return orientation == kVertical ? "VerticalScroll" : "HorizontalScroll"; }

    PlatformScrollBar* nativeBar = nullptr;
    int16_t orientation;
};
