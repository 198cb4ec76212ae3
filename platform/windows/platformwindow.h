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
class PlatformView;
class PlatformWindowGroup;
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
    static constexpr uint32_t kUtilityClass = 8;
    static constexpr uint32_t kSimpleClass = 18;
    // Height of the title bar above the content of a framed window.
    static constexpr int32_t kTitleBarHeight = 22;

    // Window attributes; a class offers only some of them.
    static constexpr uint32_t kCloseBoxAttribute = 0x1;
    static constexpr uint32_t kHorizontalZoomAttribute = 0x2;
    static constexpr uint32_t kVerticalZoomAttribute = 0x4;
    static constexpr uint32_t kCollapseBoxAttribute = 0x8;
    static constexpr uint32_t kResizableAttribute = 0x10;
    static constexpr uint32_t kNoTitleBarAttribute = 0x200;
    static constexpr uint32_t kCompositingAttribute = 0x80000;
    static constexpr uint32_t kAsyncDragAttribute = 0x800000;
    static constexpr uint32_t kHideOnSuspendAttribute = 0x1000000;
    static constexpr uint32_t kLiveResizeAttribute = 0x10000000;
    // Overlay attributes: clicks pass through, the window never activates
    // and is skipped when windows are cycled.
    static constexpr uint32_t kDoesNotCycleAttribute = 0x8000;
    static constexpr uint32_t kNoActivatesAttribute = 0x20000;
    static constexpr uint32_t kIgnoreClicksAttribute = 0x20000000;

    // Activation scopes: whether selecting the window takes activation from
    // the other windows.
    enum ActivationScope : int32_t
    {
        kActivationNone = 0,
        kActivationIndependent = 1,
        kActivationAll = 2,
    };

    // The window events sent to the window's event target.
    static constexpr uint32_t kEventClassWindow = platformFourCC("wind");
    static constexpr uint32_t kEventZoom = 75;
    static constexpr uint32_t kEventBoundsChanged = 27;
    // Sent by setCollapsed: collapsing before the window collapses, expanded
    // after it expanded.
    static constexpr uint32_t kEventCollapsing = 86;
    static constexpr uint32_t kEventExpanded = 70;
    // Parameters: the bounds before and after (PlatformRect, type kTypeRect)
    // and which of them changed (uint32_t, type kTypeUInt32).
    static constexpr uint32_t kParamPreviousBounds = platformFourCC("prev");
    static constexpr uint32_t kParamCurrentBounds = platformFourCC("crct");
    static constexpr uint32_t kParamBoundsChange = platformFourCC("attr");
    // The zoom's part code (uint32_t): kZoomIn to the user state, kZoomOut to
    // the standard state.
    static constexpr uint32_t kParamZoomPart = platformFourCC("part");
    static constexpr uint32_t kTypeRect = platformFourCC("qdrt");
    static constexpr uint32_t kTypeUInt32 = platformFourCC("magn");
    static constexpr uint32_t kBoundsOriginChanged = 0x1;
    static constexpr uint32_t kBoundsSizeChanged = 0x4;
    static constexpr uint32_t kZoomIn = 7;
    static constexpr uint32_t kZoomOut = 8;

    // What lies under a screen point.
    enum Part : int32_t
    {
        kInDesk = 0,
        kInMenuBar = 1,
        kInContent = 3,
        kInTitleBar = 4,
    };

    // A hidden window in front of the others; the content bounds are global
    // screen pixels. The attributes are reduced to those the class offers.
    // Null for an unknown class or when the surface cannot be made.
    static PlatformWindow* create(uint32_t windowClass, uint32_t attributes, const PlatformRect& contentBounds);
    // The attributes the class offers; 0 for an unknown class.
    static uint32_t getAvailableAttributes(uint32_t windowClass);
    // Takes the window out of the list and frees it (once no event is being
    // delivered: the event being delivered may be its own).
    static void dispose(PlatformWindow* window);

    // The windows front to back.
    static const std::vector<PlatformWindow*>& all();
    // The part under the point and, for a window part, the visible window
    // (windows that ignore clicks are passed through); the menu bar covers
    // the windows under it.
    static Part findWindowAt(int32_t x, int32_t y, PlatformWindow** window);

    uint32_t getClass() const { return windowClass; }
    uint32_t getAttributes() const { return attributes; }
    void setAttributes(uint32_t value) { attributes = value; }

    const PlatformRect& getContentBounds() const { return content; }
    // Resizes the surface (its pixels are cleared) when the size changes.
    bool setContentBounds(const PlatformRect& bounds);
    // The content plus the title bar of a framed class (plain and overlay
    // windows and windows with kNoTitleBarAttribute have none).
    PlatformRect getStructureBounds() const;
    // Moves or resizes the content and, when anything changed, sends
    // kEventBoundsChanged to the window's event target. False when the
    // surface cannot be resized (nothing changes then).
    bool setBounds(const PlatformRect& bounds);
    // The same for the structure: the content follows with the title bar
    // kept above it.
    bool setStructureBounds(const PlatformRect& structure);

    // Zooming between the user state and the standard state. The standard
    // state is the main display's work area less the title bar; the user
    // state is the ideal user state when one was set, else the bounds the
    // window had when it zoomed out.
    void setIdealUserState(const PlatformRect& rect) { idealUserState = rect; }
    const PlatformRect& getIdealUserState() const { return idealUserState; }
    PlatformRect getStandardState() const;
    bool isInStandardState() const { return content == getStandardState(); }
    // Through setBounds; false when already there.
    bool zoom(bool toStandard);

    // The update: visible <- the invalid region's bounds within the content
    // (empty for a hidden window), which count as valid from now on.
    void beginUpdate(PlatformRect& visible);
    void endUpdate() { updating = false; }
    bool isUpdating() const { return updating; }

    // The file the window stands for (its proxy); empty when none.
    const std::string& getProxyPath() const { return proxyPath; }
    void setProxyPath(const char* path) { proxyPath = path ? path : ""; }
    bool isModified() const { return modified; }
    void setModified(bool state) { modified = state; }
    bool isHilited() const { return hilited; }
    void setHilited(bool state) { hilited = state; }
    const std::string& getTitle() const { return title; }
    void setTitle(const char* text) { title = text ? text : ""; }
    float getAlpha() const { return alpha; }
    void setAlpha(float value) { alpha = value < 0 ? 0 : value > 1 ? 1 : value; }
    bool isVisible() const { return visible; }
    void setVisible(bool state) { visible = state; }
    bool isCollapsed() const { return collapsed; }
    // A change sends kEventCollapsing or kEventExpanded to the window's target.
    void setCollapsed(bool state);
    bool isZoomed() const { return zoomed; }
    void setZoomed(bool state) { zoomed = state; }
    // The group the window is in, with one reference held by the window; a
    // new window is in its class group. Null leaves the window in none.
    PlatformWindowGroup* getGroup() const { return group; }
    void setGroup(PlatformWindowGroup* value);
    ActivationScope getActivationScope() const { return activationScope; }
    void setActivationScope(ActivationScope scope) { activationScope = scope; }

    // Screen updates off and on: a counter, updates show while it is 0.
    static void disableScreenUpdates() { ++screenUpdatesDisabled; }
    static void enableScreenUpdates()
    {
        if (screenUpdatesDisabled > 0)
            --screenUpdatesDisabled;
    }
    static int32_t getScreenUpdatesDisabled() { return screenUpdatesDisabled; }

    // The invalid region, kept as its bounding rectangle (content-local).
    void invalidate(const PlatformRect& rect);
    void validate() { invalid = {}; }
    // Validates the rectangle; the region is a bounding rectangle, so it
    // shrinks only when the rectangle covers it whole.
    void validate(const PlatformRect& rect);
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
    // The same with the window's visible overlays (overlay-class windows in
    // its group) drawn over the content at their place on the screen, back
    // to front.
    bool writeCompositePng(const char* path) const;

    // The view covering the content, made visible on first use; it keeps
    // the content's size, and views added to it draw and take clicks in the
    // window. A non-compositing window has a root control in its place,
    // made only when asked for (create) and null otherwise. Both go with
    // the window.
    PlatformView* getContentView();
    PlatformView* getRootControl(bool create);
    // The view that has the keyboard focus inside the window (a native
    // text control, say); null when none. Forgotten when the view goes.
    PlatformView* getFocusControl() const { return focusControl; }
    void setFocusControl(PlatformView* view) { focusControl = view; }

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
    PlatformWindowGroup* group = nullptr;
    ActivationScope activationScope = kActivationAll;
    static int32_t screenUpdatesDisabled;
    bool updating = false;
    bool modified = false;
    bool hilited = false;
    PlatformRect idealUserState;
    PlatformRect userState;
    std::string proxyPath;
    _cairo_surface* surface = nullptr;
    PlatformEventTarget target;
    PlatformView* contentView = nullptr;
    PlatformView* rootControl = nullptr;
    PlatformView* focusControl = nullptr;
    void* userData = nullptr;
};
