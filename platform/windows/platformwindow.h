#pragma once
// PlatformWindow: a native window of the headless window system, an
// in-memory record whose content is a cairo ARGB32 image surface of the
// content size. The window system keeps every window in one front-to-back
// list, answers which window lies under a screen point, and gives each window
// an event target whose parent is the application target.
//
// GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events/platformeventtarget.h"
#include "platform/windows/platformscreens.h"

class PlatformGraphicsContext;
struct _cairo_surface;

class PlatformWindow
{
public:
    // Window classes.
    static constexpr uint32_t kDocumentClass = 6;
    static constexpr uint32_t kFloatingClass = 5;
    static constexpr uint32_t kMovableModalClass = 4;
    static constexpr uint32_t kPlainClass = 13;
    static constexpr uint32_t kOverlayClass = 14;
    // Height of the title bar above the content of a framed window.
    static constexpr int32_t kTitleBarHeight = 22;

    // What lies under a screen point.
    enum Part : int32_t
    {
        kInDesk = 0,
        kInMenuBar = 1,
        kInContent = 3,
        kInTitleBar = 4,
    };

    // A hidden window in front of the others; the content bounds are global
    // screen pixels. Null when the surface cannot be made.
    static PlatformWindow* create(uint32_t windowClass, uint32_t attributes, const PlatformRect& contentBounds);
    // Takes the window out of the list and frees it.
    static void dispose(PlatformWindow* window);

    // The windows front to back.
    static const std::vector<PlatformWindow*>& all();
    // The part under the point and, for a window part, the visible window;
    // the menu bar covers the windows under it.
    static Part findWindowAt(int32_t x, int32_t y, PlatformWindow** window);

    uint32_t getClass() const { return windowClass; }
    uint32_t getAttributes() const { return attributes; }
    void setAttributes(uint32_t value) { attributes = value; }

    const PlatformRect& getContentBounds() const { return content; }
    // Resizes the surface (its pixels are cleared) when the size changes.
    bool setContentBounds(const PlatformRect& bounds);
    // The content plus the title bar of a framed class (plain and overlay
    // windows have none).
    PlatformRect getStructureBounds() const;

    const std::string& getTitle() const { return title; }
    void setTitle(const char* text) { title = text ? text : ""; }
    float getAlpha() const { return alpha; }
    void setAlpha(float value) { alpha = value < 0 ? 0 : value > 1 ? 1 : value; }
    bool isVisible() const { return visible; }
    void setVisible(bool state) { visible = state; }
    bool isCollapsed() const { return collapsed; }
    void setCollapsed(bool state) { collapsed = state; }
    bool isZoomed() const { return zoomed; }
    void setZoomed(bool state) { zoomed = state; }
    uint32_t getGroup() const { return group; }
    void setGroup(uint32_t value) { group = value; }

    // The invalid region, kept as its bounding rectangle (content-local).
    void invalidate(const PlatformRect& rect);
    void validate() { invalid = {}; }
    const PlatformRect& getInvalidBounds() const { return invalid; }

    // Moves the window to the front or the back of the window list.
    void bringToFront();
    void sendToBack();

    // A drawing context on the content surface, flipped so that y grows
    // downward from the content's top-left corner; null when it cannot be
    // made. Give it back with endDrawing before the surface changes size.
    PlatformGraphicsContext* beginDrawing();
    // Makes what was drawn visible in the surface and frees the context.
    void endDrawing(PlatformGraphicsContext* context);
    // Moves the pixels inside rect (content-local) by (dx, dy), keeping them
    // inside rect, and invalidates the strip the move uncovered (the whole
    // rectangle when the move is as large as it).
    void scrollPixels(const PlatformRect& rect, int32_t dx, int32_t dy);

    _cairo_surface* getSurface() const { return surface; }
    // Writes the content surface as a PNG; false on a failed write.
    bool writePng(const char* path) const;

    PlatformEventTarget& getEventTarget() { return target; }
    // A pointer the owner of the window keeps here (the toolkit's window).
    void* getUserData() const { return userData; }
    void setUserData(void* data) { userData = data; }

private:
    PlatformWindow(uint32_t windowClass, uint32_t attributes, const PlatformRect& contentBounds);
    ~PlatformWindow();
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;
    bool makeSurface();

    uint32_t windowClass;
    uint32_t attributes;
    PlatformRect content;
    PlatformRect invalid;
    std::string title;
    float alpha = 1.0f;
    bool visible = false;
    bool collapsed = false;
    bool zoomed = false;
    uint32_t group = 0;
    _cairo_surface* surface = nullptr;
    PlatformEventTarget target;
    void* userData = nullptr;
};
