#pragma once
// PlatformProgressBar: the record of a native progress bar of the headless
// window system: its range and position, whether it is indeterminate (an
// animated bar without a position), its control size, whether it is active,
// and its frame in the coordinates of its window's content view. Tests read
// the record; the bar paints itself with the theme's flat progress-bar
// painter when asked to display.
//
// GUI thread only.

#include <cstdint>

#include "platform/controls/platformnativecontrol.h"

class PlatformGraphicsContext;
class PlatformWindow;

class PlatformProgressBar
{
public:
    // The bar's thickness in pixels for each control size.
    static constexpr int32_t kNormalThickness = 14;
    static constexpr int32_t kLargeThickness = 18;

    enum ControlSize : int32_t
    {
        kSizeNormal = 0,
        kSizeLarge = 1,
    };

    // A bar in the content view of window at frame; null without a window
    // (there is nothing to place it in) or with a frame of negative size.
    static PlatformProgressBar* create(PlatformWindow* window, const PlatformFloatRect& frame, int32_t value,
                                       int32_t minimum, int32_t maximum, bool indeterminate);
    // Frees the bar; null is ignored.
    static void dispose(PlatformProgressBar* bar);

    PlatformWindow* getParent() const { return parent; }
    const PlatformFloatRect& getFrame() const { return frame; }
    void setFrame(const PlatformFloatRect& rect) { frame = rect; }

    int32_t getValue() const { return value; }
    // Kept inside the range.
    void setValue(int32_t number);
    int32_t getMinimum() const { return minimum; }
    int32_t getMaximum() const { return maximum; }
    // Each keeps minimum <= maximum (the other bound follows) and the value
    // inside the range.
    void setMinimum(int32_t number);
    void setMaximum(int32_t number);
    bool isIndeterminate() const { return indeterminate; }
    void setIndeterminate(bool state) { indeterminate = state; }
    ControlSize getControlSize() const { return size; }
    void setControlSize(ControlSize newSize) { size = newSize; }

    bool isActive() const { return active; }
    void activate() { active = true; }
    void deactivate() { active = false; }

    // The filled share of the bar, 0..1 (0 for an empty range).
    float getFraction() const;

    // Paints the bar over its frame in the context's content-view space:
    // dimmed while inactive; an indeterminate bar shows full and dimmed.
    void draw(PlatformGraphicsContext& context) const;
    // A redisplay request: the bar paints itself into its window's content
    // surface at once. Counted for the tests.
    void display();
    int32_t getDisplayCount() const { return displays; }

private:
    PlatformProgressBar(PlatformWindow* window, const PlatformFloatRect& frame, bool indeterminate)
        : parent(window), frame(frame), indeterminate(indeterminate)
    {
    }
    ~PlatformProgressBar() = default;

    PlatformWindow* parent;
    PlatformFloatRect frame;
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    bool indeterminate;
    bool active = true;
    ControlSize size = kSizeNormal;
    int32_t displays = 0;
};
