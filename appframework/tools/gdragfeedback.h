#pragma once
// GDragFeedback: what a viewer shows while something is dragged over it: a
// dashed outline of the dragged items at the snapped drop position, an
// optional label supplied by the viewer above and right of the mouse, and
// optionally the viewer's cross-hair. Everything is drawn on a transparent
// overlay over the viewer's window, so the viewer's contents are never
// redrawn for it.
//
// It also computes the grab offset (the mouse minus the outline's top-left
// corner at the start of the drag), which the viewer's drop handling
// subtracts from the drag's start and drop points.
//
// For a drag that started in this viewer, placement is the correction from
// the items' top-left corner to the outline's; for a drag from elsewhere it
// is the dragged item's width and height. Points handed to move and the
// package's mouse position are screen coordinates; everything kept here is
// in the viewer's coordinates.
//
// The drag package owns the feedback once it is handed over. GUI thread
// only.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/dataexchange/idragfeedback.h"
#include "gui/geometry/urect.h"
#include "gui/overlays/uoverlaydrawing.h"

class IViewerServices;
class UDrawPort;

class GDragFeedback : public IDragFeedback
{
public:
    // Flag: drive the viewer's cross-hair during the drag.
    static constexpr uint8_t kShowCrossHair = 0x1;
    // The scheme font of the label.
    static constexpr int32_t kLabelFont = 5;
    // The pen's dash value for the outline.
    static constexpr int16_t kOutlineDash = 10;

    // Computes grab offset, placement and position for the pack.
    GDragFeedback(IViewerServices* viewer, UDragPack* pack);
    GDragFeedback(const GDragFeedback&) = delete;
    GDragFeedback& operator=(const GDragFeedback&) = delete;
    ~GDragFeedback() override;

    void show(UDragPack* pack, UView* view) override;
    void hide(UDragPack* pack, UView* view) override;
    void move(UDragPack* pack, UView* view, const FTypes::Point& where) override;

    // out <- the outline at the current position (drawn when draw is true).
    virtual void computeOutline(UDragPack* pack, FTypes::Rect& out, bool draw);
    // out <- the snapped position for the mouse (screen coordinates); true
    // when it differs from the current position.
    virtual bool computePosition(UDragPack* pack, const FTypes::Point& mouse, FTypes::Point& out);

    // The label's box; false without label text.
    bool getLabelRect(FTypes::Rect& out) const;

    void setFlags(uint8_t value) { flags = value; }
    uint8_t getFlags() const { return flags; }
    const FTypes::Point& getGrabOffset() const { return grab; }
    const FTypes::Point& getPlacement() const { return placement; }
    const FTypes::Point& getPosition() const { return position; }
    const URect& getDrawnArea() const { return drawnArea; }
    const FString& getLabelText() const { return labelText; }
    UOverlayDrawing& getOverlay() { return *overlay; }

private:
    bool isOwnDrag(UDragPack* pack) const;
    bool keepsVerticalOffset() const;
    UView* viewerView() const;
    // Asks the viewer for the label at the current position; the text is
    // cleared when it has none.
    bool fetchLabel(UDragPack* pack);
    void drawOutline(UDrawPort& port, const FTypes::Rect& rect);
    void drawLabel(UDrawPort& port);
    // The drawn area grows by the label and is limited to the visible
    // rectangle.
    void finishDrawnArea();

    IViewerServices* viewer = nullptr;
    FTypes::Point grab;
    FTypes::Point placement;
    FTypes::Point position;
    FTypes::Point labelPoint;
    URect drawnArea;
    FString labelText;
    uint8_t flags = 0;
    UOverlayDrawing* overlay = nullptr;
};
