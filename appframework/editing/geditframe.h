#pragma once
// GEditFrame: the container view of an edit unit inside the edit
// controller's content view. A press or a "ContextMenu" in it makes its unit
// the current unit before the press goes on to the children or the request
// on to the parents. Viewers attached inside find their unit through it.
//
// The unit is not counted; the unit holds its frame and makes the frame
// forget it when the unit goes. GUI thread only.

#include "appframework/viewers/ieditunit.h"
#include "gui/views/uview.h"

class GEditController;
class GEditUnitController;

class GEditFrame : public UView, public IEditUnitOwner
{
    CM_DECLARE_CLASS_COMMON(GEditFrame, UView)
public:
    // A frame without a unit.
    GEditFrame() = default;
    // A view on rect without a name; a non-null unit takes the frame as its
    // frame.
    GEditFrame(const FTypes::Rect& rect, GEditUnitController* unit);
    // The view part and the unit pointer.
    GEditFrame(const GEditFrame& other);
    GEditFrame& operator=(const GEditFrame&) = delete;
    ~GEditFrame() override;
    CmObject* clone() const override { return copiesOwnClass(this) ? new GEditFrame(*this) : nullptr; }

    // "ContextMenu" makes the unit current; every message then answers 0, so
    // a context-menu request goes on to the parents.
    int32_t handleMessage(FMessage* message) override;
    // The unit becomes current, then the children get the press.
    bool onMouseDown(const FTypes::Point& where) override;

    GEditUnitController* getUnit() const { return unit; }
    // Only forgets or replaces the pointer; the unit is not told.
    void setUnit(GEditUnitController* newUnit) { unit = newUnit; }
    // The unit's edit controller, or null.
    GEditController* getEditController() const;

    // ----- IEditUnitOwner -------------------------------------------------------------
    IEditUnit* getEditUnit() override;

private:
    GEditUnitController* unit = nullptr;
};
