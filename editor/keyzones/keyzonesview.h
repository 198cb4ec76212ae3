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
#include <vector>

#include "base/object/cmref.h"
#include "base/text/ftypesstring.h"
#include "editor/controls/ceditor.h"
#include "engine/zones/keyvelocityrange.h"
#include "plugin/adapters/crgbacolor.h"
#include "product/keyboard/keyboardgeometry.h"

class CBitmap;
class UDragPack;
class VexoraEditor;
class VstSample;
class VstSamplerPatch;

// One overlap or frame drawn in a pass: its key and velocity range and a
// flag (1 for overlaps, the selection bit for frames). An equal facet is
// not drawn twice in one pass, so identical zones cost one drawing.
struct OverlapSampleFacet
{
    int32_t lowKey = 0;
    int32_t highKey = 0;
    int32_t lowVelocity = 0;
    int32_t highVelocity = 0;
    int32_t flag = 0;

    bool operator==(const OverlapSampleFacet&) const = default;
};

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
    // Pixels of the velocity scale along the right edge, whose ticks and
    // labels are drawn over the zones there (not in the macro view).
    static constexpr int32_t kVelocityScaleWidth = 21;
    // Scrolls when point lies beyond an edge and has not moved back towards
    // the view since the last call; true when any edge scrolled.
    bool autoScroll(const UPoint& point);
    // The edge trackers as at the start of a mouse gesture.
    void resetScrollTracker();
    // The first zone of patch whose ranges hold key and velocity, else of
    // its shown (not hidden) folders in order, depth first; patch is left at the
    // folder searched last (the zone's folder on success).
    VstSample* findSampleAt(VstSamplerPatch*& patch, int32_t key, int32_t velocity) const;

    // ----- drawing (keyzonesviewdrawing.cpp) ------------------------------------------
    // Zone patches with this many zones of their own draw simple frames and
    // no overlaps.
    static constexpr int32_t kSimpleZoneCount = 100;
    // Background, grid, zones of the current program, velocity scale; only
    // while the keyboard bitmaps are loaded (attached).
    void drawWithContext(CDrawContext* context) override;
    void drawKeyboardStrip(CDrawContext* context);
    void drawGrid(CDrawContext* context);
    void drawSamples(CDrawContext* context, VstSamplerPatch* program);
    void drawVelocityScale(CDrawContext* context);
    // The pixel rectangles of the zones (one wider and taller), cut to the
    // view, muted zones apart; hidden folders are left out.
    void collectSampleRects(VstSamplerPatch* patch, std::vector<CRect>& normal, std::vector<CRect>& muted) const;
    // Joins r into the first rectangle that holds it or shares its columns
    // or rows edge to edge; else appends it.
    static void addRectToList(std::vector<CRect>& list, const CRect& r);
    // One pass of joining each rectangle with those after it.
    static void mergeRectList(std::vector<CRect>& list);
    // Merges until stable, then one fill per rectangle (banded: cut at the
    // velocity bands 32, 64 and 96); answers the merge passes run.
    int32_t fillRectList(CDrawContext* context, std::vector<CRect>& list, bool banded);
    void drawOverlaps(CDrawContext* context, VstSamplerPatch* patch);
    void drawOverlap(const VstSample* a, const VstSample* b, CDrawContext* context);
    void drawSampleFrames(CDrawContext* context, VstSamplerPatch* patch);
    void drawSampleFrame(const VstSample* zone, CDrawContext* context, bool simple);
    // Merge passes of the last draw (both lists).
    int32_t getLastMergePasses() const { return lastMergePasses; }
    // The facets drawn so far in the current pass (empty between draws).
    static const std::vector<OverlapSampleFacet>& getDrawnFacets();

    // ----- editing (keyzonesviewediting.cpp) ------------------------------------------
    // The adapter's button word of the gestures.
    static constexpr int32_t kSplitAtKeyButtons = 49;
    static constexpr int32_t kSplitAtVelocityButtons = 57;
    static constexpr uint16_t kRubberBandMode = 32808;
    // Drop types of handleFileDrop.
    static constexpr int32_t kDropFiles = 0;
    static constexpr int32_t kDropRegionText = 1;
    static constexpr int32_t kDropZones = 1000;
    static constexpr int32_t kDropZonesText = 1001;
    // Clicks: selection, context menus, rename, moves, edge and corner
    // resizes, splits and the rubber band (where in the parent's
    // coordinates).
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    // Files (type 0), region text (1, names[0]) and the sampler's zones
    // (1000, 1001) dropped at where (parent coordinates) onto the key there.
    bool handleFileDrop(const char* const* names, int32_t count, int32_t type, const UPoint& where) override;
    // The selected zones of patch's tree move by the deltas, shortened per
    // patch so that none leaves 0..127; under the engine's edit gate.
    void moveSelectedSamples(VstSamplerPatch* patch, int32_t keyDelta, int32_t velocityDelta, bool moveRootKeys);
    // One edge of each selected zone of patch's tree moves by its delta; a
    // low bound never passes its high bound.
    void resizeSelectedSamples(VstSamplerPatch* patch, int32_t lowKeyDelta, int32_t highKeyDelta,
                               int32_t lowVelocityDelta, int32_t highVelocityDelta);
    // Scrolls so that zone (null: patch's zones) is in the middle; false
    // when nothing was centred.
    bool centerOnSample(VstSamplerPatch* patch, VstSample* zone);

    // ----- browser drags (keyzonesdragfeedback.cpp) -------------------------------------
    bool onDragEnter(const FTypes::Point& where, UDragPack* drag) override;
    bool onDragLeave(const FTypes::Point& where, UDragPack* drag) override;
    // Browser items answer dropImport's answer; other drops are file drops
    // (CView).
    int32_t onDrop(const FTypes::Point& where, UDragPack* drag) override;
    // The import of the browser items a drop carries: kDropTaken when it was
    // posted, kDropRefused when there was nothing to import.
    int32_t dropImport(UDragPack* drag);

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

    // Drawing helpers.
    CRect toParent(const CRect& local) const;
    UPoint toParent(int32_t x, int32_t y) const;
    bool isVisibleRange(const KeyVelocityRange& range) const;
    // The zone's name across its box, or down a column when it is too wide.
    void drawZoneName(CDrawContext* context, const VstSample* zone, const CRect& box);
    void drawNameColumn(CDrawContext* context, const char* name, const CRect& text, int32_t height);
    void fillBands(CDrawContext* context, const CRect& box, const CRgbaColor* colours, bool muted);

    // Editing helpers.
    VexoraEditor* mainEditor() const;
    void takeUndoSnapshot(VstSamplerPatch* patch);
    int32_t velocityInRange(int32_t y) const;
    void clickZone(CDrawContext* context, VstSample* zone, VstSamplerPatch* patch, const UPoint& point,
                   int32_t buttons);
    void clickEmptySpot(CDrawContext* context, VstSamplerPatch* program, const UPoint& point, int32_t buttons);
    void moveZone(CDrawContext* context, VstSample* zone, const UPoint& point, int32_t buttons);
    // Bounds a resize drags.
    enum Grip : int32_t
    {
        kGripLowKey = 1,
        kGripHighKey = 2,
        kGripLowVelocity = 4,
        kGripHighVelocity = 8,
    };
    void resizeZone(CDrawContext* context, VstSample* zone, VstSamplerPatch* patch, const UPoint& point,
                    int32_t buttons, int32_t grip);
    void selectWithBand(CDrawContext* context, const UPoint& point, bool select, bool additive);
    // Polls the pointer (view coordinates) and the buttons after one pump.
    int32_t trackPointer(CDrawContext* context, UPoint& point);
    void moveZones(VstSamplerPatch* patch, int32_t keyDelta, int32_t velocityDelta, bool moveRootKeys);
    void resizeZones(VstSamplerPatch* patch, int32_t lowKeyDelta, int32_t highKeyDelta, int32_t lowVelocityDelta,
                     int32_t highVelocityDelta);
    void zoneEdited(const VstSample* zone);
    void sendKeyOffset(double offset);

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
    int32_t lastMergePasses = 0;
    // Folder depth while frames are drawn (0: the program's own zones).
    int32_t nestingDepth = 0;
    FTypes::String readout;
};
