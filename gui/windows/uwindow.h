#pragma once
// UWindow: the toolkit's top-level window, a root view that owns one native
// window of the headless window system and makes it behave like a view. Its
// frame rectangle is the native content bounds in global screen pixels, its
// size rectangle the client area; its own coordinates are window
// coordinates. It turns its style word into a native class and attributes,
// keeps its controller, child windows and close listeners, runs the close
// protocol, activation, minimising and maximising, places and sizes itself on
// the desktop and draws its view tree in update passes.
//
// The class is abstract: only the window classes derived from it are made,
// and the native window can be created only for document windows, dialogs,
// modal dialogs and panels (by the kind test).
//
// Ownership: the creator holds the first reference; close and dispose give
// it back. The window holds a reference of its controller (retain/release)
// and of its views; its child windows and close listeners are not counted
// while it lives. A window disposed while one of its own deliveries runs
// (a message, an input event) stays alive until that delivery returns.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "gui/drawing/ubrush.h"
#include "gui/windows/iwindow.h"
#include "gui/views/uview.h"

class IController;
class IMenuBar;
class IWindowShape;
class PlatformView;
class PlatformWindow;
class PlatformWindowGroup;
class UDrawDevice;

class UWindow : public UView, public IWindow
{
    CM_DECLARE_ABSTRACT_CLASS(UWindow, UView)
public:
    // Style bits.
    static constexpr uint32_t kSizable = 0x1;
    static constexpr uint32_t kMaximizeBox = 0x4;
    static constexpr uint32_t kMinimizeBox = 0x8;
    static constexpr uint32_t kCloseBox = 0x10;
    static constexpr uint32_t kMenu = 0x20;
    static constexpr uint32_t kTitle = 0x40;
    static constexpr uint32_t kNoFocus = 0x100;
    static constexpr uint32_t kNoErase = 0x200;
    static constexpr uint32_t kSizeGrip = 0x800;
    static constexpr uint32_t kRememberSize = 0x1000;
    static constexpr uint32_t kRememberPosition = 0x2000;
    static constexpr uint32_t kRememberViews = 0x4000;
    static constexpr uint32_t kClientMovable = 0x8000;
    static constexpr uint32_t kNoOffscreen = 0x10000;
    static constexpr uint32_t kThemeBackground = 0x40000;
    static constexpr uint32_t kNonCompositing = 0x80000;
    static constexpr uint32_t kNoFrame = 0x10000000;
    static constexpr uint32_t kFollowsParentActivation = 0x20000000;
    static constexpr uint32_t kTransparent = 0x40000000;
    // State bits.
    static constexpr uint32_t kDrawn = 0x1;
    static constexpr uint32_t kMinimized = 0x2;
    static constexpr uint32_t kMaximized = 0x4;
    static constexpr uint32_t kCollectsWindowItems = 0x8;
    static constexpr uint32_t kDrawingDeferred = 0x10;
    static constexpr uint32_t kPositioned = 0x20;
    static constexpr uint32_t kOwnBackground = 0x40;
    static constexpr uint32_t kUserFlag = 0x80;
    static constexpr uint32_t kShownOnce = 0x100;
    // Geometry.
    static constexpr int32_t kDesktopInset = 50;
    static constexpr int32_t kCascadeStepX = 12;
    static constexpr int32_t kCascadeStepY = 24;
    static constexpr int32_t kCascadeWrap = 24;
    static constexpr int32_t kTitleBarHeight = 20;
    // The help key: virtual key F1, alone or with shift, option and command.
    static constexpr uint8_t kHelpKey = 40;
    static constexpr uint8_t kHelpModifiers = 7;

    // A hidden window without a native window, drawing deferred; a
    // "sizable" style also gets "sizegrip".
    UWindow(const FTypes::Rect& frame, uint32_t style, const char* name);
    ~UWindow() override;

    // ----- FUnknown: the IWindow face ----------------------------------------------
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- UView ----------------------------------------------------------------------
    // First match: "MenuSelect" brings the window to front (1) for one of
    // its own window items (negative command, this window as target), else
    // -1; "Activate" brings to front, "closeWindow" closes, "redrawWindow"
    // redraws (1 each); a non-zero answer of the focus controller; the
    // controller's answer; without a controller "ContextMenu" is 0 and
    // other messages go to a single content base view. The window stays
    // alive while it handles a message.
    int32_t handleMessage(FMessage* message) override;
    // The window state: "Position" and "Size" ("H", "V" sub-trees; "Size"
    // only for "sizable"), "Minimized" and "Maximized" (1 when so),
    // "Opacity" ("transparent" and "menu"), "NumStorageViews" and
    // "SubViews" ("rememberviews" with children). True.
    bool writeToAttributes(FAttributes& attributes) override;
    // Maximised and minimised first (with those styles; missing counts as
    // 0), then position and size unless the window is hidden in one of
    // those states, the opacity, the sub-view states. Sizes pass the size
    // limits and the desktop. True.
    bool readFromAttributes(FAttributes& attributes) override;
    bool drawBackground(const FTypes::Rect& update) override;
    bool setHilite(bool state) override;
    bool activate(bool state) override;
    bool invalidateRect(const FTypes::Rect& rect) override;
    bool updateRect(const FTypes::Rect& rect) override;
    bool isDrawingDeferred() override { return (state & kDrawingDeferred) != 0; }
    bool isVisible() override { return isShown(); }
    // Sets state 0x100; a window already visible stays as it is. The first
    // show (state 0x20 clear) applies the remembered size, position,
    // opacity and sub-view states of the window's defaults group; then
    // state 0x30, "Before Open" to the controller, the views attach, the
    // position is checked, the native window shows, a pending maximise is
    // applied and the window becomes active (not while a layout is being
    // restored). False without a native window.
    bool show() override;
    bool hide() override;
    UBrush* getBackground() override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseUp(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode& key) override;
    void onLostFocus() override {}
    void setName(const char* name) override;
    bool setRect(const FTypes::Rect& frame, bool redraw) override;
    bool onMoved() override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool updateFromPlatform() override;
    void updateSize() override;
    UView* getWindow() override { return this; }
    bool isAttached() override { return native != nullptr; }
    CmObject* getDrawDevice(FTypes::Point& offset) override;
    bool getWindowOffset(FTypes::Point&) override { return true; }

    // ----- the window's own operations ----------------------------------------------
    void setModified(bool state);
    uint32_t getStyle() const { return style; }
    uint32_t getState() const { return state; }
    // The update pass now.
    virtual void redraw(bool flag = true);
    virtual bool close();
    // False while a modal window runs and closing in a modal loop is off.
    virtual bool canClose();
    virtual void dispose();
    virtual bool makeActive();
    virtual bool makeInactive();
    virtual bool onMinimized(bool minimized);
    virtual bool onMaximized(bool maximized);
    // Position and size in global screen pixels.
    virtual void setPosition(const FTypes::Point& where);
    void getPosition(FTypes::Point& out) const { out = FTypes::Point(getRect().left, getRect().top); }
    virtual void setSize(const FTypes::Point& size);
    void getSize(FTypes::Point& out) const { out = FTypes::Point(getWidth(), getHeight()); }
    // (minimum width, minimum height, maximum width, maximum height); values
    // of 0 or less keep the stored limit.
    virtual void setSizeLimits(const FTypes::Rect& limits);
    void getSizeLimits(FTypes::Rect& out) const { out = sizeLimits; }
    virtual void setIdealRect(const FTypes::Rect& rect);
    void getIdealRect(FTypes::Rect& out) const { out = idealRect; }
    void setIdealRectToDesktop();
    virtual void center();
    void onSizeStart();
    void onSizeEnd();
    virtual void minimize(bool state);
    virtual void maximize(bool state);
    // Restores a window minimised without native collapse, then asks the
    // platform controller to select it. The view's child form stays visible.
    using UView::bringToFront;
    virtual void bringToFront();
    // The window is the front window of its plane.
    bool isActive();
    PlatformWindow* getNativeWindow() const { return native; }
    // The window's own menu bar; null for most windows.
    IMenuBar* getMenuBar() const { return menuBar; }
    // The old bar's native menus go and the window lets it go; the new one
    // is installed for the window. A bar that is a counted object is held
    // with a reference while the window has it.
    void setMenuBar(IMenuBar* bar);
    // The native view that hosts the window's tree (null for a window with
    // its own handler); it goes with the native window.
    PlatformView* getRootView() const { return rootView; }
    void setRootView(PlatformView* view) { rootView = view; }
    // The reference of the event layer's own handler on the native window
    // (0 for a window hosted in a root view).
    uint64_t getOwnHandler() const { return ownHandler; }
    void setOwnHandler(uint64_t handler) { ownHandler = handler; }
    void setBackground(const UBrush& brush);
    void setOpacity(float value);
    float getOpacity() const { return opacity; }
    // Null once the key view has left the window's tree (it is forgotten).
    UView* getKeyView();
    void setKeyView(UView* view) { keyView = view; }
    // The child's entry comes to (goes from) the window menus that list
    // this window's children: in the controller's mode 1 the menu bars of
    // this window and of its ancestors with state 0x8, else the
    // application's menu bar.
    void addChildWindow(UWindow* child);
    void removeChildWindow(UWindow* child);
    UWindow* getParentWindow() const { return parentWindow; }
    const std::vector<UWindow*>& getChildWindows() const { return childWindows; }
    // Tiles the windows (flag 1: the other way); a window arranges nothing
    // this way, the desktop hands its top plane's windows here.
    virtual void tileWindows(int32_t flag, const std::vector<UWindow*>* windows)
    {
        (void)flag;
        (void)windows;
    }
    // Places the windows (the child windows by default) down and right of
    // this one, last first, skipping the excluded ones.
    virtual void cascadeWindows(const std::vector<UWindow*>* windows, const std::vector<UWindow*>* excluded);
    void setHelpTopic(const char* topic) { helpTopic = topic; }
    const FTypes::String& getHelpTopic() const { return helpTopic; }
    // Records the file the window stands for on the native window; null
    // removes it. No file is made or touched.
    void setProxyFile(const char* path);
    // Sets state 0x1, erases the background and draws the views.
    bool drawRect(const FTypes::Rect& rect);
    // out <- the bounds of the area to draw (empty when none); a draw
    // device exists until endUpdate.
    void beginUpdate(FTypes::Rect& out);
    void endUpdate();
    // Creates the native window for the window's class and style.
    virtual bool createNativeWindow();
    // Releases the old shape; a new one is retained and applied. Dropping a
    // shape applies a plain one (which changes nothing). Every size change
    // tells the shape.
    void setShape(IWindowShape* newShape);
    IWindowShape* getShape() const { return shape; }

    // ----- overlays ---------------------------------------------------------------
    // The overlays over views of this window share one window group, whose
    // parent is the group the window was in; the window keeps one reference
    // of it while overlays use it. The overlay count is the number of
    // overlays in it.
    PlatformWindowGroup* getOverlayGroup() const { return overlayGroup; }
    // Takes over the caller's reference (null drops the group).
    void setOverlayGroup(PlatformWindowGroup* group);
    int32_t getOverlayCount() const { return int32_t(overlays.size()); }
    // The overlay joins or leaves the count; a window that goes tells each
    // overlay still counted (onOwnerWindowGone) before anything else.
    void addOverlay(UWindow* overlay);
    void removeOverlay(UWindow* overlay);
    int32_t getTitleBarHeight() const { return kTitleBarHeight; }
    bool isNativeWindow(const PlatformWindow* window) const { return window && window == native; }
    bool isKindOfWindowOrContent(const char* className);
    bool containsScreenPoint(const FTypes::Point& where);
    bool hasName(const char* text) const;
    bool isMinimized() const;
    bool isMaximized() const { return (state & kMaximized) != 0; }
    void setDeferDrawing(bool deferred) { setStateBit(kDrawingDeferred, deferred); }
    // Marks the window as placed already (state 0x20): its first show applies
    // no remembered size or position and a modal dialog is not centred.
    void setPositioned(bool positioned = true) { setStateBit(kPositioned, positioned); }
    void setZoomable(bool zoomable);
    void setUserFlag(bool value) { setStateBit(kUserFlag, value); }
    // Posts "closeWindow" to the window; it closes on a later pass. True.
    bool postClose();

    // ----- state kept between runs ---------------------------------------------------
    // The defaults group name: one set before; else the class name of a
    // first child that is a content base view (for a plain "UBaseView" the
    // class of the controller's object); else the window's class name. The
    // name found is kept.
    const char* getStorageName();
    void setStorageName(const char* name) { storageName = name ? name : ""; }
    // The id of the defaults group within its name (0 unless set).
    int32_t getStorageId() const { return storageId; }
    void setStorageId(int32_t id) { storageId = id; }
    // A second line of text the window shows under its title ("" without).
    const char* getSecondaryText() const { return secondaryText.text() ? secondaryText.text() : ""; }
    void setSecondaryText(const char* text) { secondaryText = text ? text : ""; }
    // "Before Close" to the controller (a content base view gets it when
    // the controller answers 0 or there is none), then "Size", "Location",
    // "Subviews" (removed while maximised or minimised) and "Opacity" into
    // the defaults group, each as the style asks. Run by dispose for a
    // window that was shown.
    void saveStateToDefaults();
    // The storable sub-views (view flag 0x1000), breadth first: each child
    // list first to last, lists in the order they were met.
    void collectStorableViews(std::vector<UView*>& out) const;
    // "NumStorageViews" and one "SubViews" entry per storable view; nothing
    // without children. True.
    bool writeSubviewStates(FAttributes& attributes);
    // The n-th "SubViews" entry goes to the n-th storable view; views past
    // the list's end stay as they are, entries past the views are not read.
    bool readSubviewStates(FAttributes& attributes);
    static bool canCloseTree(UWindow* window);

    IController* getController() const { return controller; }
    void setController(IController* newController);
    IController* getFocusController() const { return focusController; }
    // The window's own controller counts as null.
    void setFocusController(IController* newController);

    // ----- IWindow ------------------------------------------------------------------
    void attachToDesktop() override;
    void setParentWindow(FUnknown* parent) override;
    void showWindow(bool visible) override;
    void setState(int32_t value) override;
    void selectWindow() override { bringToFront(); }
    const char* getTitle() override;
    void setTitle(const char* title) override { setName(title); }
    bool closeWindow() override { return close(); }
    void redrawWindow(bool flag) override { redraw(flag); }
    void addCloseListener(ICloseWindowNotification* listener) override;
    void removeCloseListener(ICloseWindowNotification* listener) override;
    IValue* getValueInterface(const char* name) override;

    // The colour a skin names for the window system to leave see-through.
    // This platform's windows have no such colour: the window only keeps
    // it, and getTransparencyColor answers it (false before any was set).
    void setTransparencyColor(const UColor& color)
    {
        transparencyColor = color;
        hasTransparencyColor = true;
    }
    bool getTransparencyColor(UColor& out) const
    {
        if (hasTransparencyColor)
            out = transparencyColor;
        return hasTransparencyColor;
    }

    // ----- class-wide switches -------------------------------------------------------
    static bool getLiveResize() { return liveResize; }
    static void setLiveResize(bool state);
    static bool getAllowCloseInModal() { return allowCloseInModal; }
    static void setAllowCloseInModal(bool state) { allowCloseInModal = state; }
    static bool getNoConstrain() { return noConstrain; }
    static void setNoConstrain(bool state) { noConstrain = state; }
    static bool getMinimizeChildrenAlways() { return minimizeChildrenAlways; }
    static void setMinimizeChildrenAlways(bool state) { minimizeChildrenAlways = state; }
    static UWindow* getExclusiveDrawWindow() { return exclusiveDrawWindow; }
    // Clearing it invalidates every other window and posts one
    // "redrawWindow" to the desktop.
    static void setExclusiveDrawWindow(UWindow* window);
    // The active window (popup and full-screen windows are never recorded).
    static UWindow* getActiveWindow() { return activeWindow; }
    // Makes the window the active window, or (inactive) forgets it when it
    // is; pop-up and full-screen windows are never the active window.
    static void recordActiveWindow(UWindow* window, bool active);

protected:
    // The settings of the other window: its view settings, style, ideal
    // rectangle, size limits, background, help topic, storage name, opacity
    // and the state bits that are settings (minimised, maximised, placed,
    // own background, user flag, collects window items). The copy is a
    // hidden window with drawing deferred and without native window,
    // controllers, menu bar, shape, views, child or parent windows and close
    // listeners.
    UWindow(const UWindow& other);

    // The top plane of the desktop takes the window as its front window,
    // highlighted; the previous front window loses its highlight. Nothing
    // without a desktop.
    void joinTopPlaneInFront();
    // Called on each overlay still counted when its owner window goes; the
    // overlay must not touch the owner afterwards.
    virtual void onOwnerWindowGone(UWindow* owner) { (void)owner; }
    // Makes a native window created by a subclass the window's own: it wraps
    // the window, follows its bounds and zoom events and, with
    // eventHandlers, gets the event layer's handlers. False for null.
    bool adoptNativeWindow(PlatformWindow* made, bool eventHandlers);
    // Draws in and hears the events of a native window that somebody else
    // owns (a host's window): the window keeps its pointer in the native
    // window's user data but never titles, hides or disposes it. False for
    // null or when the window has a native window already.
    bool borrowNativeWindow(PlatformWindow* borrowed);
    // Gives a borrowed native window back as it was found: the root view
    // and the layer's own handler leave it, the window's screen forgets it
    // and its user data is restored. Nothing for an own native window.
    void releaseBorrowedNativeWindow();
    bool isNativeWindowBorrowed() const { return borrowedNative; }
    // Style bits the window finds out about its native window itself.
    void addStyleBits(uint32_t bits) { style |= bits; }
    void setStateBit(uint32_t bit, bool value)
    {
        if (value)
            state |= bit;
        else
            state &= ~bit;
    }
    // The only child when it is the content base view, else null.
    UView* getBaseViewChild() const;

private:
    // Which window menus list a child of parent (null: the desktop), see
    // addChildWindow; with parentOnly, in mode 1 only the parent's own bar.
    static void changeWindowItem(UWindow* parent, UWindow* child, void (IMenuBar::*change)(UWindow*), bool parentOnly);
    // The window leaves its parent window or, as a top-level window, the
    // desktop's window menu.
    void leaveParent();
    static int32_t onNativeEvent(class PlatformHandlerCall& call, class PlatformEvent& event, void* window);
    bool dispatchSecondaryClick(const FTypes::Point& where, bool& handled);
    bool moverMouseDown();
    // The first show's remembered values from the defaults group.
    void applyRememberedState();
    bool isOwnMenuItem(FMessage* message);
    void sendToController(const char* name, const char* key = nullptr, CmObject* object = nullptr);

    IController* controller = nullptr;
    IController* focusController = nullptr;
    PlatformWindow* native = nullptr;
    UColor transparencyColor;
    bool hasTransparencyColor = false;
    // Set while native is a borrowed window, with the user data it had.
    bool borrowedNative = false;
    void* borrowedUserData = nullptr;
    IMenuBar* menuBar = nullptr;
    PlatformView* rootView = nullptr;
    uint64_t ownHandler = 0;
    uint64_t nativeHandler = 0;
    FTypes::Rect idealRect;
    FTypes::Rect sizeLimits{80, 20, 10000, 10000};
    UBrush background;
    FTypes::String helpTopic;
    FTypes::String storageName;
    FTypes::String secondaryText;
    int32_t storageId = 0;
    uint32_t style;
    float opacity = 1.0f;
    UView* keyView = nullptr;
    uint32_t state = kDrawingDeferred;
    std::vector<UWindow*> childWindows;
    UWindow* parentWindow = nullptr;
    // Attached to the desktop, which lists its top-level windows in the
    // application's window menu.
    bool desktopChild = false;
    std::vector<ICloseWindowNotification*> closeListeners;
    // The device an update pass draws on, with the pass's reference.
    UDrawDevice* updateDevice = nullptr;
    bool disposed = false;
    IWindowShape* shape = nullptr;
    PlatformWindowGroup* overlayGroup = nullptr;
    std::vector<UWindow*> overlays;

    static bool liveResize;
    static bool allowCloseInModal;
    static bool noConstrain;
    static bool minimizeChildrenAlways;
    static bool sizing;
    static UWindow* exclusiveDrawWindow;
    static UWindow* activeWindow;
};
