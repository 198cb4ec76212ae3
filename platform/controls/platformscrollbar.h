#pragma once
// PlatformScrollBar: the native scroll bar of the headless window system. It
// keeps a 32-bit value, minimum, maximum and view size, a size variant, a
// property store (data by creator and tag, as the toolkit keeps its back
// pointer to the view that owns the bar), an action routine and one event
// handler. The record of its place in the window is a PlatformNativeControl.
//
// Input is scripted: track presses a part and holds it for a number of
// action calls (the thumb moves to a given value first, live tracking), wheel
// delivers a wheel event. Both go to the installed handler first, which may
// run the standard behaviour itself (trackStandard); without a handler the
// standard behaviour runs directly.
//
// Parts: 20 up (left) arrow, 21 down (right) arrow, 22 page up, 23 page
// down, 129 thumb. The arrows are as long as the bar is thick.
//
// GUI thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/controls/platformnativecontrol.h"

class PlatformGraphicsContext;
class PlatformWindow;

class PlatformScrollBar
{
public:
    enum Part : int32_t
    {
        kPartNone = 0,
        kPartUpArrow = 20,
        kPartDownArrow = 21,
        kPartPageUp = 22,
        kPartPageDown = 23,
        kPartThumb = 129,
    };
    enum SizeVariant : int32_t
    {
        kSizeNormal = 0,
        kSizeSmall = 1,
    };
    enum EventKind : int32_t
    {
        kEventTrack,
        kEventDraw,
        kEventClickActivation,
        kEventWheel,
    };
    // Wheel axes of the events.
    static constexpr int32_t kAxisY = 1;
    static constexpr int32_t kAxisX = 2;
    // The click-activation answer: activate the window and handle the click.
    static constexpr int32_t kActivateAndHandleClick = 3;
    // The theme's scroll-bar width when the theme names none.
    static constexpr int32_t kDefaultThemeWidth = 15;

    struct Event
    {
        EventKind kind = kEventTrack;
        int32_t part = kPartNone;                    // track
        int32_t thumbValue = 0;                      // track of the thumb: where it is dragged to
        int32_t repeats = 1;                         // track: action calls while held
        int32_t axis = kAxisY;                       // wheel
        int32_t delta = 0;                           // wheel
        PlatformGraphicsContext* context = nullptr;  // draw
        int32_t activation = 0;                      // click activation: the answer
    };

    using ActionRoutine = void (*)(PlatformScrollBar* bar, int32_t part);
    // True when the event was handled.
    using EventHandler = bool (*)(PlatformScrollBar* bar, Event& event, void* userData);

    // A bar in the content view of window (may be null: not placed) at
    // frame; null for a frame of negative size.
    static PlatformScrollBar* create(PlatformWindow* window, const PlatformFloatRect& frame, int32_t value,
                                     int32_t minimum, int32_t maximum, int32_t viewSize, bool liveTracking,
                                     ActionRoutine action);
    // Frees the bar and its control record; null is ignored.
    static void dispose(PlatformScrollBar* bar);
    // The theme's scroll-bar width in pixels.
    static int32_t getThemeWidth();

    PlatformNativeControl* getControl() const { return control; }

    int32_t getValue() const { return value; }
    int32_t getMinimum() const { return minimum; }
    int32_t getMaximum() const { return maximum; }
    int32_t getViewSize() const { return viewSize; }
    // Each keeps minimum <= maximum and the value inside the range.
    void setValue(int32_t number);
    void setMinimum(int32_t number);
    void setMaximum(int32_t number);
    void setViewSize(int32_t number) { viewSize = number; }
    bool isLiveTracking() const { return liveTracking; }

    SizeVariant getSizeVariant() const { return sizeVariant; }
    void setSizeVariant(SizeVariant variant);
    int32_t getSizeVariantChanges() const { return sizeVariantChanges; }

    // ----- properties ------------------------------------------------------------------
    void setProperty(uint32_t creator, uint32_t tag, const void* data, size_t size);
    // Copies up to capacity bytes into out; actual receives the stored size.
    // False when there is no such property.
    bool getProperty(uint32_t creator, uint32_t tag, void* out, size_t capacity, size_t& actual) const;
    void removeProperty(uint32_t creator, uint32_t tag);

    // ----- events and scripted input -------------------------------------------------------
    void installEventHandler(EventHandler handler, void* userData);
    // The part under a point of the content view; kPartNone outside.
    int32_t partAt(float x, float y) const;
    // Presses part: the handler gets the track event, or the standard
    // tracking runs. Answers whether it was handled.
    bool track(int32_t part, int32_t thumbValue = 0, int32_t repeats = 1);
    // The standard tracking: the thumb takes thumbValue (live tracking), then
    // the action routine runs repeats times with the part, which stays
    // highlighted meanwhile.
    bool trackStandard(int32_t part, int32_t thumbValue, int32_t repeats);
    int32_t getHighlightedPart() const { return highlighted; }
    void setHighlightedPart(int32_t part) { highlighted = part; }
    bool wheel(int32_t axis, int32_t delta);
    // Click activation: the handler's answer, else 0.
    int32_t getClickActivation();

    // ----- drawing ------------------------------------------------------------------------
    // The flat look over the frame in the context's content-view space:
    // arrows, the track and a thumb sized by the view size.
    void drawStandard(PlatformGraphicsContext& context) const;
    // A redisplay: the handler's draw event (or the standard drawing) into
    // the window's content surface. Counted for the tests.
    void display();
    int32_t getDisplayCount() const { return displays; }
    // The thumb as (start, length) along the bar, in frame-relative pixels.
    std::pair<float, float> thumbSpan() const;

private:
    PlatformScrollBar(PlatformNativeControl* control, bool liveTracking, ActionRoutine action)
        : control(control), liveTracking(liveTracking), action(action)
    {
    }
    ~PlatformScrollBar() = default;
    bool isVertical() const;
    bool deliver(Event& event);

    PlatformNativeControl* control;
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t viewSize = 0;
    bool liveTracking;
    ActionRoutine action;
    SizeVariant sizeVariant = kSizeNormal;
    int32_t sizeVariantChanges = 0;
    int32_t highlighted = kPartNone;
    int32_t displays = 0;
    EventHandler handler = nullptr;
    void* userData = nullptr;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> properties;
};
