#pragma once
// PlatformNativeControl: the record of a native control of the headless
// window system (a push button, a native scroll bar) as the toolkit's dialog
// controls drive it: its frame in the coordinates of its window's content
// view, its title, whether it is active, whether it was asked to redisplay,
// and the content view it sits in. The window system draws nothing for it;
// tests read the record.
//
// Keyboard focus is kept per window: at most one native control of a window
// holds it, with the focus part it was given.
//
// GUI thread only.

#include <cstdint>
#include <string>

class PlatformWindow;

struct PlatformFloatRect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const PlatformFloatRect& other) const = default;
};

class PlatformNativeControl
{
public:
    // A control in the content view of window (may be null: not placed), at
    // frame; active, titled as given.
    static PlatformNativeControl* create(PlatformWindow* window, const PlatformFloatRect& frame,
                                         const char* title = nullptr);
    // Takes the control out of its content view (and its window's focus) and
    // frees it; null is ignored.
    static void dispose(PlatformNativeControl* control);

    // The window whose content view holds the control; null once removed.
    PlatformWindow* getParent() const { return parent; }
    // Takes the control out of its content view (the record lives on); the
    // window's focus leaves it.
    void removeFromParent();

    const PlatformFloatRect& getFrame() const { return frame; }
    void setFrame(const PlatformFloatRect& rect);
    int32_t getFrameChanges() const { return frameChanges; }

    const std::string& getTitle() const { return title; }
    void setTitle(const char* text) { title = text ? text : ""; }

    bool isActive() const { return active; }
    void activate() { active = true; }
    void deactivate() { active = false; }

    // Redisplay requests: the flag stays set until the test clears it; the
    // count tells how many came.
    void setNeedsDisplay(bool state);
    bool needsDisplay() const { return needsDisplayFlag; }
    int32_t getDisplayRequests() const { return displayRequests; }
    void clearNeedsDisplay() { needsDisplayFlag = false; }

    // ----- per-window keyboard focus ----------------------------------------------
    // Gives the window's focus to the control (which must sit in that
    // window); false otherwise.
    static bool setKeyboardFocus(PlatformWindow* window, PlatformNativeControl* control, int32_t part);
    static void clearKeyboardFocus(PlatformWindow* window);
    // The focused control of the window, or null; part receives its part.
    static PlatformNativeControl* getKeyboardFocus(PlatformWindow* window, int32_t* part = nullptr);

private:
    PlatformNativeControl(PlatformWindow* window, const PlatformFloatRect& frame, const char* title)
        : parent(window), frame(frame), title(title ? title : "")
    {
    }
    ~PlatformNativeControl() = default;

    PlatformWindow* parent;
    PlatformFloatRect frame;
    std::string title;
    bool active = true;
    bool needsDisplayFlag = false;
    int32_t displayRequests = 0;
    int32_t frameChanges = 0;
};
