#pragma once
// IViewerServices: what manipulators, their hooks and the drag feedback ask
// of the editing view they work on. The viewer class implements it; code in
// this folder reaches a viewer only through it, so that the viewer can build
// on the manipulators without an include cycle.
//
// A viewer is recognised by its class: a view whose class is or derives from
// "GViewer" and that implements this interface.
//
// Coordinates are integer pixels in the viewer's own coordinates. GUI thread
// only.

#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "base/geometry/ftypesrect.h"
#include "base/text/ftypesstring.h"

class CmContainer;
class CmObject;
class GManipulator;
class GSelection;
class UDataPackage;
class UDragPack;
class UView;

class IViewerServices
{
public:
    // The viewer flag that lets the drag offset correct the vertical
    // coordinate too (drops and drag feedback); without it only x is
    // corrected.
    static constexpr uint32_t kKeepsVerticalDragOffset = 0x2;
    // The class name viewers answer to.
    static constexpr const char* kViewerClassName = "GViewer";

    virtual ~IViewerServices() = default;

    // The viewer as a view (the object implementing this interface).
    virtual UView* getViewerView() = 0;
    virtual uint32_t getViewerFlags() const = 0;
    // The viewer's selection, created on demand; may be null.
    virtual GSelection* getSelection() = 0;

    // ----- manipulation ------------------------------------------------------
    // A manipulator's state changed; object is what it works on, or null.
    virtual void manipulatorMoved(GManipulator* manipulator, CmObject* object) = 0;
    // Around a selection change made by a manipulator.
    virtual void selectionWillChange(GSelection* selection) = 0;
    virtual void selectionDidChange(GSelection* selection) = 0;
    // A manipulator selected exactly this object.
    virtual void showObject(CmObject* object) = 0;
    // Moves the point onto the viewer's grid; context is the manipulator or
    // the drag package asking. True when the point may be used.
    virtual bool snapPoint(FTypes::Point& point, CmObject* context) = 0;
    // The rectangle an object covers; false when the viewer shows no such
    // object.
    virtual bool getObjectRect(CmObject* object, FTypes::Rect& out);
    // The topmost object at point, or null.
    virtual CmObject* findObjectAt(const FTypes::Point& point);
    // Adds to out (not owning) every object that lies in rect; false when
    // there is none.
    virtual bool collectObjectsInRect(const FTypes::Rect& rect, CmContainer& out);
    // A direct manipulation reached point (phase in the manipulator).
    virtual void onDirectManipulation(GManipulator* manipulator, const FTypes::Point& point);

    // ----- the press being handled ----------------------------------------------
    // The press is the second click of a double click (the click count of
    // the mouse event the event layer read last).
    virtual bool isDoubleClick();
    // The mouse, still held after the press, is dragged for longer than the
    // drag delay; false when the button goes up (or is pressed again) first.
    // May wait for the next mouse event.
    virtual bool isDragStarting();

    // ----- dragging ----------------------------------------------------------
    // The rectangle the selection covers; false when the viewer cannot tell.
    virtual bool getSelectionBounds(GSelection* selection, FTypes::Rect& out) = 0;
    // The correction from the dragged items' top-left corner at point to
    // the outline's top-left corner (out is left as it is when there is
    // none).
    virtual void getDragOffset(const FTypes::Point& point, UDragPack* pack, FTypes::Point& out) = 0;
    // The rectangle of a drag that started elsewhere; false when unknown.
    virtual bool getDragBounds(UDragPack* pack, FTypes::Rect& out) = 0;
    // The label shown next to the mouse at the position; false for none.
    virtual bool getDragText(const FTypes::Point& position, UDragPack* pack, FTypes::String& out) = 0;

    // ----- the cross-hair cursor ----------------------------------------------
    virtual void showCrossHair(const FTypes::Point& point, UDataPackage* package, bool verticalOnly,
                               bool keepOthers) = 0;
    virtual void moveCrossHair(const FTypes::Point& point, UDataPackage* package, bool keepOthers) = 0;
    virtual void hideCrossHair(bool keepOthers) = 0;
    // False while no cross-hair is shown.
    virtual bool getCrossHairPosition(FTypes::Point& out) = 0;

    // The viewer behind a view: null unless the view is a "GViewer" that
    // implements this interface.
    static IViewerServices* fromView(UView* view);
    // The nearest ancestor of view (not view itself) that is a viewer, or
    // null.
    static IViewerServices* findEnclosingViewer(UView* view);
};
