#pragma once
// What an editing view asks of the edit unit it belongs to and of that
// unit's edit controller. The edit-unit and edit-controller classes
// implement them; an edit frame view (class "GEditFrame") hands out its unit
// through IEditUnitOwner.
//
// Points are in the asking viewer's coordinates. GUI thread only.

#include "base/geometry/ftypespoint.h"

class CmObject;
class GActionProcessorBase;
class GViewer;
class UDataPackage;
class UView;

class IEditController
{
public:
    virtual ~IEditController() = default;
    // A gesture (manipulation or drag) begins or ends.
    virtual void setTracking(bool tracking) = 0;
    // The controller's "SuspendAutoScroll" message: a drag scrolled the view.
    virtual void suspendAutoScroll() = 0;
    // The processor that runs the unit's undoable edits; null: the
    // program's default processor.
    virtual GActionProcessorBase* getActionProcessor() { return nullptr; }
};

class IEditUnit
{
public:
    virtual ~IEditUnit() = default;
    // Registers the viewer: the unit calls its setEditUnit and may give it a
    // copy of the current tool.
    virtual void addViewer(GViewer* viewer) = 0;
    // Unregisters it (calls setEditUnit (null) when it was registered).
    virtual void removeViewer(GViewer* viewer) = 0;
    // The unit becomes its edit controller's current unit.
    virtual void activate() = 0;
    virtual void makeCurrentViewer(GViewer* viewer) = 0;
    virtual IEditController* getEditController() = 0;
    // Mirror the cross-hair of viewer in every other viewer of the unit.
    virtual void showCrossHairInOthers(const FTypes::Point& point, UDataPackage* package, GViewer* viewer) = 0;
    virtual void moveCrossHairInOthers(const FTypes::Point& point, UDataPackage* package, GViewer* viewer) = 0;
    virtual void hideCrossHairInOthers(GViewer* viewer) = 0;
};

class IEditUnitOwner
{
public:
    // The class name of edit frames.
    static constexpr const char* kEditFrameClassName = "GEditFrame";

    virtual ~IEditUnitOwner() = default;
    virtual IEditUnit* getEditUnit() = 0;

    // The owner behind a view of class "GEditFrame", or null.
    static IEditUnitOwner* fromView(UView* view);
};
