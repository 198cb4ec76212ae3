#pragma once
// KeyZonesView: the key-zone map: the zones of the sampler's current
// program as rectangles on a key x velocity plane. The horizontal axis is
// the MIDI key in the stripe layout of the shared keyboard geometry (every
// key of an octave has a column of its own), the vertical axis the velocity
// 0..127, 0 at the bottom.
//
// The page's navigation drives it (setNavigation): the x offset and zoom
// choose the first visible key and the key zoom (snapped to 0.25, 0.5 or 1
// unless the view is the macro variant), the y offset the lowest velocity
// shown (offsets 0.1..1.0; 1.0 puts velocity 0 at the bottom) and the y
// zoom the height of a velocity row (25 pixels at 0, 2.95 at 1). When the
// pointer or a key scrolls the view itself (autoScroll) it sends the new
// state to the editor, which passes it through the navigation back here.
//
// Velocity v lies at y = height - (v - first velocity) x pixels per velocity;
// a position y shows velocity (height - y) x velocities per pixel + first
// velocity. Positions given to the operations are in the view's own
// coordinates.
//
// The hover cursor (arrow 0, left-right 5, up-down 6, cross 7, move 9) is
// set on the enclosing frame; the read-out (tool tip) names the key and
// velocity under the pointer and the zone there. Arrow keys and the wheel
// scroll by one auto-scroll step; up and down arrows walk the zones.
//
// Main thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/ftypesstring.h"
#include "editor/controls/ceditor.h"
#include "engine/zones/keyvelocityrange.h"
#include "product/keyboard/keyboardgeometry.h"

class CBitmap;
class VstSample;
class VstSamplerPatch;

class KeyZonesView : public CEditor, public KeyPitch
{
    CM_DECLARE_CLASS_COMMON(KeyZonesView, CView)
public:
    // Adapter bitmaps of the keyboard strip at zoom <= 0.25, <= 0.5 and above.
    static constexpr int32_t kFirstKeyboardBitmap = 136;
    static constexpr int32_t kKeyboardBitmapCount = 3;
    // Cursor ids.
    static constexpr int32_t kArrowCursor = 0;
    static constexpr int32_t kHorizontalCursor = 5;
    static constexpr int32_t kVerticalCursor = 6;
    static constexpr int32_t kCrossCursor = 7;
    static constexpr int32_t kMoveCursor = 9;
    // What the read-out describes.
    enum Operation : int32_t
    {
        kNoOperation = 0,
        kMoving = 1,
        kResizing = 2,
        kSelecting = 3,
    };

    // macro: bit 0 makes the macro variant (continuous key zoom, velocity
    // rows fitted to the height). Starts at the state (0.25, 1.0, 0.5, 1.0).
    KeyZonesView(const CRect& rect, CControlListener* listener, VstSampler* sampler, int32_t macro);
    // Tells the dependents it goes away (UView::kDestroyed) while it is
    // still whole, so that they may read its flags.
    ~KeyZonesView() override;
    KeyZonesView(const KeyZonesView&) = delete;
    KeyZonesView& operator=(const KeyZonesView&) = delete;
    CmObject* clone() const override { return nullptr; }

    // ----- navigation and geometry ---------------------------------------------------
    void setNavigation(const NavigationState& state);
    // The rectangle of a zone: its last pixel column and row belong to it.
    void getSampleRect(CRect& out, const VstSample* zone) const;
    // The rectangle of a key and velocity range, one pixel wider and taller
    // than getSampleRect's (right and bottom are the next cell's edges).
    void getCellRect(CRect& out, const KeyVelocityRange& range) const;
    // The velocity shown at y (fraction dropped, not limited).
    int32_t velocityAtY(int32_t y) const;
    // Scrolls when point lies beyond an edge and has not moved back towards
    // the view since the last call; true when any edge scrolled.
    bool autoScroll(const UPoint& point);
    // The edge trackers as at the start of a mouse gesture.
    void resetScrollTracker();
    // The first zone of patch whose ranges hold key and velocity, else of
    // its unlocked folders in order, depth first; patch is left at the
    // folder searched last (the zone's folder on success).
    VstSample* findSampleAt(VstSamplerPatch*& patch, int32_t key, int32_t velocity) const;

    // ----- the toolkit's side --------------------------------------------------------
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point&) override { return true; }
    bool onMouseLeave(const FTypes::Point& where) override;
    bool getTooltip(FTypes::String& out, const FTypes::Point& where) override;
    bool hasTooltip() override { return true; }
    // Arrow keys (virtual keys 11..14); 1 when handled, else -1.
    int32_t handleKey(const CKeyCode& key) override;
    // One scroll step; without a context the modifier keys are not read
    // (keys scroll). False with mouse input off.
    bool handleWheel(CDrawContext* context, const UPoint& where, float distance) override;
    // Resizes, then applies the stored key zoom and offset again.
    bool setRect(const FTypes::Rect& frame, bool redraw) override;
    bool onAttachedTo(CView* parent) override;
    bool onRemovedFrom(CView* parent) override;
    void valueChanged(CControl*) override {}

    // ----- state ----------------------------------------------------------------------
    bool isMacro() const { return (macro & 1) != 0; }
    double getPixelsPerVelocity() const { return pixelsPerVelocity; }
    double getVelocitiesPerPixel() const { return velocitiesPerPixel; }
    double getYOffset() const { return yOffset; }
    double getYZoom() const { return yZoom; }
    int32_t getFirstVelocity() const { return firstVelocity; }
    int32_t getLastVisibleKey() const { return lastVisibleKey; }
    // The navigation state the view shows.
    NavigationState getState() const;
    CBitmap* getKeyboardBitmap() const { return keyboardBitmap; }
    // Which of the three strips is in use (0..2), -1 for none.
    int32_t getKeyboardBitmapIndex() const { return keyboardBitmapIndex; }
    bool isLocked() const { return locked; }
    void setLocked(bool state) { locked = state; }
    bool isPatternFill() const { return patternFill; }
    void setPatternFill(bool state) { patternFill = state; }
    int32_t getOperation() const { return operation; }
    // The read-out's values during a move or a rubber band.
    void setOperation(int32_t mode, int32_t newFromKey, int32_t newFromVelocity, int32_t newToKey,
                      int32_t newToVelocity);
    bool hasUndoSnapshot() const { return undoSnapshotTaken; }
    void setUndoSnapshotTaken(bool state) { undoSnapshotTaken = state; }
    const CRect& getScrollTracker() const { return scrollTracker; }
    // The cursor id last set (the sink shows some ids alike).
    int32_t getCursorId() const { return cursorId; }

private:
    int32_t viewWidth() const { return rect.right - rect.left; }
    int32_t viewHeight() const { return rect.bottom - rect.top; }
    void chooseKeyboardBitmap();
    void releaseKeyboardBitmaps();
    // Sends state to the editor, which passes it back through the page's
    // navigation.
    void sendState(const NavigationState& state);
    bool scrollKeys(int32_t x);
    bool scrollVelocities(int32_t y);
    void setCursorId(int32_t id);
    // Walks to the previous or next zone of the edit zone's folder.
    void selectNeighbourZone(bool next, bool extend);
    void formatReadout(int32_t key, int32_t velocity, const FTypes::Point& where);

    int32_t macro;
    double pixelsPerVelocity = 1.0;
    double velocitiesPerPixel = 1.0;
    double yOffset = 0.5;
    double yZoom = 0.5;
    double storedWidth;
    // The last pointer beyond each edge: left x, top y, right x, bottom y.
    CRect scrollTracker;
    int32_t fromKey = 0;
    int32_t fromVelocity = 0;
    int32_t toKey = 0;
    int32_t toVelocity = 0;
    CBitmap* keyboardBitmap = nullptr;
    CmRef<CBitmap> keyboardBitmaps[kKeyboardBitmapCount];
    int32_t keyboardBitmapIndex = -1;
    int32_t firstVelocity = 0;
    int32_t lastVisibleKey = 0;
    int32_t operation = kNoOperation;
    int32_t cursorId = kArrowCursor;
    bool undoSnapshotTaken = false;
    bool scrolling = false;
    bool locked = false;
    bool patternFill = true;
    FTypes::String readout;
};
