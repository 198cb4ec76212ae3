#pragma once
// UPluginEditor: the toolkit side of a plug-in editor. It owns the editor's
// window view between open and close and turns the host's editor calls into
// toolkit operations: the idle pass (throttled to the controller's next idle
// time), keys through the controller's key routing, the mouse wheel as a
// "Wheel" message to the view under the mouse and its parents, drawing and
// clicks. Subclasses build their window in open.
//
// Host main thread only.

#include <cstdint>

#include "base/geometry/ftypesrect.h"
#include "base/object/cmobject.h"

class UKeyCode;
class UView;
class UWindow;

class UPluginEditor : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UPluginEditor, CmObject)
public:
    UPluginEditor() = default;
    // Shares the source's window view (with a reference of its own); only
    // the original closes it.
    UPluginEditor(const UPluginEditor& other);
    UPluginEditor& operator=(const UPluginEditor&) = delete;
    // Closes a window view that is still open.
    ~UPluginEditor() override;
    CmObject* clone() const override { return new UPluginEditor(*this); }

    // Base: (0, 0, 0, 0).
    virtual void getRect(FTypes::Rect& rect);
    // Base: false; subclasses build their window view in window (the
    // host's system window). The opaque pointer and the double distance of
    // onWheel keep these apart from the host-facing editor operations of
    // the same names in a class that has both faces.
    virtual bool open(void* window);
    virtual void close();
    // Runs the controller's idle pass (with the view's drawing deferred
    // meanwhile) when it is due within 5 ms; otherwise nothing.
    virtual void idle();
    virtual bool onKeyDown(const UKeyCode& key);
    virtual bool onKeyUp(const UKeyCode& key);
    // True when a view under the mouse or one of its parents took the
    // "Wheel" message ("Distance": distance truncated toward zero).
    virtual bool onWheel(double distance);
    virtual void draw(const FTypes::Rect& rect);
    // The window view's mouse-down handling; false without a view.
    virtual bool onMouseDown(const FTypes::Point& where);

    // Closes an open window view, reloads the skin description from its file
    // and opens the editor again in the same window; the reload's result.
    bool reloadSkin();

    UWindow* getWindowView() const { return windowView; }

protected:
    // Takes over the caller's reference to the view opened in window; the
    // previous view is closed.
    void setWindowView(UWindow* view, void* window);

    UWindow* windowView = nullptr;
    void* openedIn = nullptr;
    bool sharesWindow = false;
};

// The deepest visible view under point (in view's coordinates) that does
// not refuse "WantsWheel"; view itself when no child qualifies.
UView* findWheelTarget(UView* view, FTypes::Point point);
