#pragma once
// UNativeProgressBar: a progress bar shown by the platform's native progress
// bar. Its value (a UProgressIntValue, 0..1 when built, owned by the bar
// alone) gives the position; the native bar runs over a fixed range of
// 0..kNativeRange, so it resolves 1/10000 of the value's range.
//
// The native bar exists only while the bar is part of a shown window. It is
// as thick as the platform's large bar when the view is at least that high,
// else as the normal bar, and centred in the view by the inset
// (height - thickness) / 2 - 1 (integer division toward zero) taken from
// the top and the bottom; a view lower than the bar gets a native bar
// taller than itself.
//
// Options: kIndeterminate shows an animated bar without a position. The
// title is kept (and redrawn) but not shown by the native bar.
//
// UProgressBar is the name under which skins and dialogs make the bar.
//
// GUI thread only.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/controls/udialogcontrol.h"

class PlatformProgressBar;

class UNativeProgressBar : public UDialogControl
{
    CM_DECLARE_CLASS_COMMON(UNativeProgressBar, UDialogControl)
public:
    static constexpr uint32_t kIndeterminate = 0x4;
    static constexpr int32_t kNativeRange = 10000;
    // The message announced to the bar's dependents once its native bar
    // exists.
    static constexpr int32_t kNativeCreated = 1;

    UNativeProgressBar(const FTypes::Rect& frame = FTypes::Rect(0, 0, 0, 0), uint32_t options = 0);
    ~UNativeProgressBar() override;
    // Same frame, options, title and value range and position; detached.
    CmObject* clone() const override;

    // ----- CmObject and UView ---------------------------------------------------------
    // Value changes move the native bar (its position x kNativeRange,
    // truncated) and invalidate the bar when the native value changes;
    // without a native bar, and for a value going away, the control's own
    // handling.
    void update(CmObject* subject, int32_t message) override;
    // The native bar displays itself. True.
    bool draw(const FTypes::Rect& update) override;
    bool invalidateRect(const FTypes::Rect& rect) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onAttached(UView* parent) override;
    bool onDetached(UView* parent) override;
    bool onMoved() override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    // With a native bar: active over 0..kNativeRange, or inactive over 0..0.
    bool enable(bool state) override;

    // ----- own operations ------------------------------------------------------------------
    // Each stores the options, applies kIndeterminate to the native bar and
    // invalidates the bar.
    void setOptions(uint32_t bits);
    void addOptions(uint32_t bits) { setOptions(options | bits); }
    void removeOptions(uint32_t bits) { setOptions(options & ~bits); }
    uint32_t getOptions() const { return options; }
    // Stores the text and redraws a bar in a shown window; null stores ""
    // without a redraw.
    void setTitle(const char* text);
    const char* getTitle() const { return title.text() ? title.text() : ""; }

    PlatformProgressBar* getNativeBar() const { return nativeBar; }

private:
    // The native bar's frame for the view's place in its window.
    void placeNativeBar();

    uint32_t options = 0;
    FString title;
    PlatformProgressBar* nativeBar = nullptr;
};

class UProgressBar : public UNativeProgressBar
{
    CM_DECLARE_CLASS_COMMON(UProgressBar, UNativeProgressBar)
public:
    UProgressBar(const FTypes::Rect& frame = FTypes::Rect(0, 0, 0, 0), uint32_t options = 0)
        : UNativeProgressBar(frame, options)
    {
    }
    CmObject* clone() const override;
};
