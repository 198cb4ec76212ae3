#pragma once
// GSizeManipulator: sizes one object, or every selected object, by dragging
// its edges. Feedback bands follow the mouse; at the end an undoable
// Edit/"Size" action with the new and the old rectangle goes to the view.
//
// The moving edges come from the size flags (the size tool's handle mask).
// Snapping and the "Common Position" placement follow the user's edit
// modifiers of the group "Size Objects".

#include <vector>

#include "appframework/tools/gmanipulator.h"
#include "base/object/cmref.h"
#include "gui/overlays/urubberband.h"

class GSizeManipulator : public GManipulator
{
    CM_DECLARE_CLASS_COMMON(GSizeManipulator, GManipulator)
public:
    enum SizeFlags : int32_t
    {
        kLeft = 0x1,
        kTop = 0x2,
        // Ignored when kLeft is set.
        kRight = 0x4,
        // Ignored when kTop is set.
        kBottom = 0x8,
        kSizeSelection = 0x10,
        // Only passed on to the action ("Alternative").
        kAlternative = 0x20,
        kNoSnapping = 0x40,
        // Write the moving edges after snapping and limiting, not before.
        kWriteAfterSnap = 0x80,
        kCancelable = 0x100,
    };

    // object is borrowed and may be null; the alternative limit starts as
    // limitRect.
    GSizeManipulator(UView* view, const FTypes::Point& point, int32_t sizeFlags, const FTypes::Rect& objectRect,
                     const FTypes::Rect& limitRect, CmObject* object);
    // The manipulator's copy with the same rectangles, limits and borrowed
    // objects, and no feedback bands: the bands belong to the gesture that
    // shows them.
    GSizeManipulator(const GSizeManipulator& other);
    CmObject* clone() const override { return new GSizeManipulator(*this); }

    // False when the user cancelled (only with kCancelable).
    bool track() override;
    // True also when nothing changed (then no action is sent).
    bool perform() override;
    bool isSnappingEnabled() const override;

    // Borrowed; passed on to the action as "Additional Objects".
    void addAdditionalObject(CmObject* object);
    // The limit used while "Common Position" is held.
    void setAlternativeLimit(const FTypes::Rect& rect) { alternativeLimit = rect; }
    // The moving edge's travel: left (kLeft) else right (kRight), else 0;
    // likewise top and bottom.
    int32_t getDeltaX() const;
    int32_t getDeltaY() const;
    void getRect(FTypes::Rect& out) const { out = currentRect; }
    void getStartRect(FTypes::Rect& out) const { out = startRect; }
    int32_t getSizeFlags() const { return sizeFlags; }
    // The feedback bands while track runs, the primary object's first;
    // none before and after.
    int32_t getBandCount() const { return int32_t(bands.size()); }
    // A band's rectangle; false outside the bands.
    bool getBandRect(int32_t index, FTypes::Rect& out) const;

private:
    struct Band
    {
        CmRef<URubberBand> band;
        // Distance of this band's moving horizontal edge from the primary
        // one.
        int32_t offsetX = 0;
    };

    void showBands();
    void hideBands();
    // Writes the point into the moving edges of the current rectangle.
    void writeEdges(const FTypes::Point& point);
    // The band mode of the moving edges.
    uint16_t getBandMode() const;

    int32_t sizeFlags;
    UPoint sizeStart;
    URect startRect;
    URect currentRect;
    URect limit;
    URect alternativeLimit;
    CmObject* object;
    CmArray additionalObjects{0, 10};
    std::vector<Band> bands;
};
