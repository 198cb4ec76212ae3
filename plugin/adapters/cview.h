#pragma once
// CView: the view of the classic view classes, a toolkit view underneath.
// It turns the toolkit's events (draw, mouse down, key down, the "Wheel"
// message, file drops, attach and detach) into the classic operations and
// works in the coordinates of its parent: its CRect is the toolkit frame.
// Drawing, clicks and the wheel get a CDrawContext with font id 9.
//
// Attached views register with the nearest "CFrame" above them, whose idle
// pass redraws the visible ones marked dirty.
//
// GUI thread only.

#include <cstdint>

#include "gui/geometry/upoint.h"
#include "gui/views/uview.h"
#include "plugin/adapters/ckeycode.h"
#include "plugin/adapters/crect.h"

class CDrawContext;

class CView : public UView
{
    CM_DECLARE_CLASS_COMMON(CView, UView)
public:
    explicit CView(const CRect& rect);
    // Leaves the frame's attached list.
    ~CView() override;
    // Name, tool tip, rectangles, visibility, enabling and the dirty flag;
    // no children. A subclass without a clone of its own (the controls and
    // editors built on the adapter) answers null.
    CmObject* clone() const override;

    // ----- the toolkit's side ------------------------------------------------------
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onDragEnter(const FTypes::Point&, UDragPack*) override { return true; }
    bool onDragLeave(const FTypes::Point&, UDragPack*) override { return true; }
    // The drop's answer: kDropTaken when handleFileDrop took the paths of
    // the package, kDropRefused otherwise (also for a package without paths).
    int32_t onDrop(const FTypes::Point& where, UDragPack* drag) override;
    bool setRect(const FTypes::Rect& frame, bool redraw) override;
    bool onDetached(UView* parent) override;
    bool onAttached(UView* parent) override;

    // ----- the classic operations ---------------------------------------------------
    // Base: clears the dirty flag.
    virtual void drawWithContext(CDrawContext* context);
    virtual void handleMouseDown(CDrawContext* context, UPoint& where);
    virtual int32_t sendNotification(CView* sender, const char* message);
    // Above 0: handled; the base answers -1.
    virtual int32_t handleKey(const CKeyCode& key);
    virtual bool handleFileDrop(const char* const* names, int32_t count, int32_t type, const UPoint& where);
    virtual bool handleWheel(CDrawContext* context, const UPoint& where, float distance);
    virtual void markDirty(bool state) { dirty = state ? 1 : 0; }
    virtual void enableMouse(bool state) { enable(state); }
    virtual bool isMouseEnabled() { return !isDisabled(); }
    virtual bool containsPoint(const UPoint& point, int32_t buttons);
    virtual void applyRect(const CRect& rect) { setRect(rect, true); }
    virtual CRect& copyRect(CRect& out);
    virtual bool onAttachedTo(CView*) { return true; }
    virtual bool onRemovedFrom(CView*) { return true; }

    bool isDirty() const { return dirty != 0; }
    const CRect& getCRect() const { return rect; }
    // The mouse in parent coordinates when a context is given.
    static void queryMouseLocation(CDrawContext* context, UPoint& point);

protected:
    CRect rect;
    int32_t dirty = 0;
};
