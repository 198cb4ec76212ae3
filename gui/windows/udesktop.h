#pragma once
// UDesktop: the toolkit's model of the screen. Its frame is the union of
// every display seen since start-up (it grows, never shrinks); its five
// children are the window planes, searched in index order and each front to
// back:
//   0 pop-up windows, 1 the modal window, 2 panels, 3 full-screen windows,
//   4 document windows and dialogs (the top plane).
// Display 0 is the main display. The desktop is made by the platform
// controller and reached through get() while it exists.
//
// The desktop is a window without a native window: it arranges the windows
// of its top plane (tile, cascade), asks its own close before closing every
// window, and is never disposed. A native window's user data is the toolkit
// window that owns it.
//
// GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/text/ftypesstring.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowplane.h"

class CmContainer;
class IController;
class IDesktop2;
class IStringResult;
class IValue;
class IWindow;
class PlatformWindow;
class UValue;

class UDesktop : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UDesktop, UWindow)
public:
    static constexpr int32_t kPlaneCount = 5;
    static constexpr int32_t kPopupPlane = 0;
    static constexpr int32_t kModalPlane = 1;
    static constexpr int32_t kPanelPlane = 2;
    static constexpr int32_t kFullScreenPlane = 3;
    static constexpr int32_t kTopPlane = 4;
    static constexpr int32_t kMaxClassDisposals = 1000;

    // Disposes a window (takes it off the screen and out of its plane).
    using WindowDispose = void (*)(UView* window);
    // The application's side of a package dragged onto the desktop: over
    // it, whether the application opens any item taken as a path ("FPath");
    // dropped, each such item offered to the application (true when any
    // opened).
    using DocumentDrag = bool (*)(UDragPack* drag, bool drop);
    // What the desktop asks of a view of class "UControl" under the mouse
    // (the controls sit above the windows and register it): its value (never
    // null for a control) and whether a person may change it.
    using ControlProbe = UValue* (*)(UView* control, bool& adjustable);
    // What a drop of documents that the application opened answers.
    static constexpr int32_t kDocumentsOpened = 2;

    UDesktop();
    ~UDesktop() override;
    // A desktop of the same frame and settings with empty planes of its own;
    // it does not become the process's desktop.
    CmObject* clone() const override;

    static UDesktop* get() { return current; }

    // ----- geometry -------------------------------------------------------------
    // Unites the frame with every display's bounds.
    bool updateFromPlatform() override;
    // The frame after updateFromPlatform.
    FTypes::Rect getDesktopRect();
    // False for an index not below the count. available: the display's work
    // area instead of its bounds.
    bool getDisplayBounds(int32_t index, FTypes::Rect& out, bool available);
    FTypes::Rect getMainAvailableBounds();
    // The main work area, intersected with display 0 when several displays
    // exist (the plain work area when that is empty).
    FTypes::Rect getMainWorkArea();
    FTypes::Rect& centerOnMainDisplay(FTypes::Rect& rect);
    // 0 while the count last stored is below 2; otherwise the first display
    // holding the point, 0 when none does.
    int32_t getDisplayIndexAt(const FTypes::Point& where);
    // Moves the rectangle inside the first display holding the point, inset
    // by inset; false when no display holds it.
    bool moveInsideDisplay(const FTypes::Point& where, FTypes::Rect& rect, int32_t inset);
    int32_t countDisplays();

    // ----- planes -------------------------------------------------------------------
    UWindowPlane* getPlane(int32_t index) const;
    UWindowPlane* getPopupPlane() const { return getPlane(kPopupPlane); }
    UWindowPlane* getModalPlane() const { return getPlane(kModalPlane); }
    UWindowPlane* getPanelPlane() const { return getPlane(kPanelPlane); }
    UWindowPlane* getFullScreenPlane() const { return getPlane(kFullScreenPlane); }
    UWindowPlane* getTopPlane() const { return getPlane(kTopPlane); }
    UView* getFrontModalWindow() const { return getPlane(kModalPlane)->getFrontWindow(); }
    UView* getFrontPanel() const { return getPlane(kPanelPlane)->getFrontWindow(); }
    UView* getFrontFullScreenWindow() const { return getPlane(kFullScreenPlane)->getFrontWindow(); }
    UView* getFrontWindowOfTopPlane() const { return getPlane(kTopPlane)->getFrontWindow(); }
    // The front window of the plane at the index; null for an empty plane or
    // an index out of range.
    UView* getFrontWindowOfPlane(int32_t index) const
    {
        UWindowPlane* plane = getPlane(index);
        return plane ? plane->getFrontWindow() : nullptr;
    }
    // The plane holding the window, or null.
    UWindowPlane* findPlaneOf(const UView* window) const;

    // ----- searches --------------------------------------------------------------
    UView* findWindowByNativeWindow(const PlatformWindow* native) const;
    // Null means the empty name.
    UView* findWindowByName(const char* name) const;
    // The accessory window of a running file dialog wraps the dialog's own
    // native window and is in no plane: it answers first for that window.
    // Otherwise null over no window, the desk or the menu bar.
    UView* findWindowAt(const FTypes::Point& where) const;
    // At most one added window exists; null clears it.
    static void setAddedWindow(UWindow* window) { addedWindow = window; }
    static UWindow* getAddedWindow() { return addedWindow; }
    // The window whose controller is the one given; null for none.
    UWindow* findWindowByController(const IController* controller) const;
    // Without a model: the first window of the class, or whose content view
    // (first child) is. With one: the first window (of the class, when given)
    // answering 1 to "ModelCompare" with the object "Model".
    UView* findWindowByModel(const char* className, CmObject* model) const;
    UView* findWindowByNameAndModel(const char* name, CmObject* model) const;
    // As findWindowByModel with the object "Models".
    UView* findWindowByModels(const char* className, CmObject* models) const;
    // Every window, or every window of the class, added to the container.
    void collectWindows(const char* className, CmContainer* container) const;
    void collectWindowsByModel(const char* className, CmContainer* container, CmObject* model) const;
    // As collectWindowsByModel with the object "Models".
    void collectWindowsByModels(const char* className, CmContainer* container, CmObject* models) const;
    // Every window whose controller has an object (of the class, when
    // given).
    void collectWindowsWithController(const char* className, CmContainer* container) const;
    int32_t countWindows() const;

    // ----- arranging, closing and messages ------------------------------------------------
    // The window's arrangements over the given windows, by default the
    // windows of the top plane.
    void tileWindows(int32_t flag, const std::vector<UWindow*>* windows) override;
    void cascadeWindows(const std::vector<UWindow*>* windows, const std::vector<UWindow*>* excluded) override;
    // The windows of the top plane, front to back.
    std::vector<UWindow*> getTopPlaneWindows() const;
    // Asks the desktop's own close first (refused: false); then disposes
    // the front window of each plane until it is empty. True.
    bool closeAllWindows();
    // Disposes windows of the class, at most kMaxClassDisposals; true when
    // any was disposed.
    bool closeWindowsOfClass(const char* className);
    // Hands the message to every window of every plane; a window that an
    // earlier delivery closed is skipped. Answers 1.
    int32_t handleMessage(FMessage* message) override;
    // The desktop is never disposed as a window is.
    void dispose() override {}

    static WindowDispose setWindowDispose(WindowDispose dispose);

    // ----- documents dragged onto the desktop -----------------------------------------
    // The event layer installs the application's side; answers the previous
    // one. Without one nothing is accepted.
    static DocumentDrag setDocumentDrag(DocumentDrag drag);
    bool onDragEnter(const FTypes::Point& where, UDragPack* drag) override;
    bool onDragLeave(const FTypes::Point& where, UDragPack* drag) override;
    bool onDragOver(const FTypes::Point& where, UDragPack* drag) override;
    // kDocumentsOpened when the application opened any item, else 0.
    int32_t onDrop(const FTypes::Point& where, UDragPack* drag) override;

    // ----- the control under the mouse --------------------------------------------
    static ControlProbe setControlProbe(ControlProbe probe);
    // The deepest control in the window under the mouse. False when there is
    // none, or with adjustableOnly when a person may not change it. Else
    // value is its value (no reference) and text its name; a control without
    // a name takes the one its value's controller gives in answer to "Get
    // Value Name" (object "Value", string "String"), else its tool tip.
    bool findControlUnderMouse(UValue*& value, FTypes::String& text, bool adjustableOnly);

    // ----- the IDesktop2 face -------------------------------------------------------
    // The IDesktop and IDesktop2 identifiers give the uncounted IDesktop2 face.
    int32_t queryInterface(const FUID& iid, void** object) override;
    IDesktop2* getDesktopFace() const;
    // The host-class factory of IDesktop2's identifier: the face of the
    // desktop that exists, without a reference; null without a desktop.
    static FUnknown* getDesktopInterface();
    static void registerHostClass();
    IValue* getValueUnderMouse();
    IWindow* getFrontDocumentWindow() const;
    IWindow* getFrontPanelWindow() const;
    int32_t findValueUnderMouse(IValue** value, IStringResult* text);

private:
    class Face;

    UDesktop(const UDesktop& other);
    // The five planes, added in index order.
    void makePlanes();

    void disposeWindow(UView* window);
    // The first window for which test answers true, planes in order, front
    // to back.
    template<typename Test>
    UView* findFirst(Test test) const;
    // Adds every window for which test answers true, in the same order.
    template<typename Test>
    void collectMatching(CmContainer* container, Test test) const;

    static UDesktop* current;
    static UWindow* addedWindow;
    UWindowPlane* planes[kPlaneCount] = {};
    int32_t displayCount = 0;
    std::unique_ptr<Face> face;
};
