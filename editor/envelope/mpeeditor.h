#pragma once
// MPEEditor: the control that shows a multi-point envelope as a line over
// time and edits it with the mouse and the keys. MultiMPEEditor shows up to
// two envelopes of a zone in one control, one of them active.
//
// Geometry (view-local pixels, control w x h): the time area is the control
// inset by the margin (8) on every side, its left edge at 20 with the level
// scale (style kLevelScale) else at 8, its bottom 10 pixels higher while the
// envelope loops. Time t (units of 10 s) lies at left + p x (t - offset),
// p the pixels per unit; points after the sustain point move right by the
// release gap, which shows the held phase. A level v lies at
// areaBottom - areaHeight x cbrt(v), so quiet levels get room. Each point
// has a 16 x 16 handle centred on it; the sustain point's handle is widened
// to the right by the release gap.
//
// The zoom (0..1) sets how many units the width shows: zoom^3 x (n - 1 -
// 0.01) + 0.01 for n points, at most the n - 1 units the envelope can last.
//
// The envelope, the listener and the offset/zoom hook belong to the owner.
// While attached the control draws into an offscreen buffer of its size and
// copies it to the screen in one step. Mouse gestures run their own loops on
// the scripted input in tests (each loop has the tracking guard). GUI thread
// only.

#include <cstdint>
#include <functional>
#include <string>

#include "base/object/cmref.h"
#include "editor/envelope/envelopegrid.h"
#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/crect.h"
#include "plugin/adapters/crgbacolor.h"

class COffscreenContext;
class IOffsetZoomControl;
class MultiPointEnvelope;
struct EnvelopePoint;

// Colours and flags of one way of drawing an envelope.
struct MPEColourSet
{
    int32_t lineWidth = 1;
    // 0 none, 1 squares, 2 round (the sustain point square), 3 small squares
    // without numbers.
    int32_t handleStyle = 1;
    bool shadow = true;
    bool colourBySegment = false;
    CRgbaColor textColour = colorBlack;
    CRgbaColor handleFill{50, 230, 230, 255};
    CRgbaColor handleFrame = colorYellow;
    CRgbaColor selectedFrame = colorRed;
    CRgbaColor lineColour{0, 100, 200, 255};
    CRgbaColor shadowColour{150, 150, 250, 255};
    CRgbaColor guideColour{89, 149, 158, 255};
    CRgbaColor attackColour = colorRed;
    CRgbaColor decayColour = colorGreen;
    CRgbaColor releaseColour = colorBlue;
    CRgbaColor loopLineColour = colorGreen;
    CRgbaColor loopRegionColour{38, 55, 65, 255};
};

class MPEEditor : public CControl
{
public:
    enum Style : int32_t
    {
        kTimeRuler = 1,       // ruler, hover guide lines, a taller bottom strip
        kPhaseMarkers = 2,    // attack, sustain and release marker lines
        kLevelScale = 4,      // level scale in a 20-pixel left margin
        kMultiSelect = 8,     // several points can be selected
        kHandlesOnFocus = 16  // MultiMPEEditor: handles only while focused
    };
    // What the listener is being told (getLastChange during the call).
    enum Change : int32_t
    {
        kNoChange = 0,
        kDragBegins = 1,
        kLoopStartMoved = 2,
        kLoopEndMoved = 3,
        kCurvesChanged = 4,
        kFirstDurationChanged = 5,
        kSecondDurationChanged = 6,
        kLastDurationChanged = 7,
        kSustainLevelChanged = 8,
    };
    static constexpr int32_t kMargin = 8;
    static constexpr int32_t kHandleSize = 16;
    static constexpr int32_t kLevelScaleMargin = 20;
    static constexpr int32_t kLoopStrip = 10;
    static constexpr int32_t kRulerStrip = 8;
    static constexpr uint32_t kDoubleClickMs = 299;
    static constexpr int32_t kMaxHandles = 32;
    static constexpr double kMinimumSpan = 0.01;
    static constexpr int32_t kReadoutWidth = 70;

    // Cursor ids of the adapter layer.
    static constexpr int32_t kArrowCursor = 0;
    static constexpr int32_t kHorizontalCursor = 5;
    static constexpr int32_t kVerticalCursor = 6;

    MPEEditor(const CRect& rect, CControlListener* listener, int32_t tag, MultiPointEnvelope* envelope,
              CBitmap* background, int32_t style);
    ~MPEEditor() override;

    // ----- the view's side ---------------------------------------------------------
    void drawWithContext(CDrawContext* context) override;
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    int32_t handleKey(const CKeyCode& key) override;
    bool onAttachedTo(CView* parent) override;
    bool onRemovedFrom(CView* parent) override;
    // Hovering sets the cursor for what a press would do (where relative to
    // the control); leaving sets the arrow.
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point&) override { return true; }
    bool onMouseLeave(const FTypes::Point& where) override;
    // A text that changes with the mouse: getTooltipText.
    bool getTooltip(FTypes::String& out, const FTypes::Point& where) override;
    bool hasTooltip() override { return true; }

    // ----- the envelope editor's operations -----------------------------------------
    virtual void setEnvelope(MultiPointEnvelope* newEnvelope) { envelope = newEnvelope; }
    virtual MultiPointEnvelope* getEnvelope() const { return envelope; }
    virtual void setZoom(double newZoom);
    virtual double getZoom() const { return zoom; }
    virtual void setOffset(double newOffset);
    virtual double getOffset() const { return offset; }
    // Views per unit: 1 / the units the width shows; 100 without points.
    virtual double getScale() const;
    virtual int32_t getPointCount() const;
    virtual int32_t getSelectedPoint() const { return selectedPoint; }
    // Inserts up to n points at the selected point (limited to 1..n - 2)
    // with its level and a fitting duration; keeps the pixels per unit.
    virtual void fillPoints(int32_t n);
    virtual const MPEColourSet& getColourSet() const { return colours; }
    // Segment i ends at point i: the line colour, or by phase.
    virtual CRgbaColor getSegmentColour(int32_t i) const;
    virtual bool isPointSelected(int32_t i) const;
    virtual void layoutHandles();
    virtual void drawReadout(CDrawContext* context);
    virtual void drawEnvelope(CDrawContext* context, bool withHandles);
    virtual void editWithMouse(CDrawContext* context, const UPoint& where);
    virtual void drawSyncGrid(CDrawContext* context);
    virtual void drawGridLine(CDrawContext* context, int32_t x, int32_t index);
    virtual void drawMarkers(CDrawContext* context);
    virtual void drawTimeRuler(CDrawContext* context);
    virtual void drawLevelScale(CDrawContext* context);
    virtual void layoutLoopMarkers();
    virtual void drawLoopMarkers(CDrawContext* context);
    virtual void drawLoopRegion(CDrawContext* context);
    // True when the press (relative to the control) was a loop-marker drag
    // or fell in the bottom strip.
    virtual bool trackLoopMarker(CDrawContext* context, const UPoint& where);

    // Draws the whole control into context with the control's top-left
    // corner at origin (the buffer draws at (0, 0), a plain context at the
    // control's place in its parent).
    void paint(CDrawContext* context, const UPoint& origin);

    // ----- geometry -------------------------------------------------------------------
    // Left edge of the time area: 20 with the level scale, else 8.
    int32_t getLeftEdge() const { return (style & kLevelScale) != 0 ? kLevelScaleMargin : kMargin; }
    // The time area (view-local) as the handles use it.
    CRect getTimeArea() const;
    double getPixelsPerUnit() const;
    // Sets the zoom that gives p pixels per unit (within 0..1), updates the
    // grid and marks the control dirty.
    void setPixelsPerUnit(double p);
    // x of time 0 (view-local), at least 0.
    int32_t getStartX() const;
    const CRect& getHandle(int32_t i) const { return handles[i & (kMaxHandles - 1)]; }
    const CRect& getLoopMarker(int32_t which) const { return loopMarkers[which & 1]; }
    UPoint handleCentre(int32_t i) const;
    // A level's text: "%2.3f dB", "-<infinity> dB" for 0 (program text).
    static std::string levelText(double level);
    // The read-out's texts of point i (empty where a box shows nothing).
    std::string readoutLevelText(int32_t i) const;
    std::string readoutTimeText(int32_t i) const;
    std::string getTooltipText() const;

    // ----- grid -----------------------------------------------------------------------
    void updateGrid();
    void setGridDenominator(int32_t n);
    const EnvelopeGrid& getGrid() const { return grid; }
    // Snaps point i's segment end onto the grid.
    void snapDuration(int32_t i);
    // Point i's duration += delta, point i + 1 keeps the following times.
    void moveDuration(int32_t i, double delta);

    // ----- state ----------------------------------------------------------------------
    int32_t getStyle() const { return style; }
    int32_t getMode() const { return mode; }
    // 0 normal, 1 restricted.
    void setMode(int32_t newMode) { mode = newMode; }
    int32_t getHoveredPoint() const { return hoveredPoint; }
    void setSelectedPoint(int32_t i) { selectedPoint = i; }
    int32_t getLastChange() const { return lastChange; }
    // Read and cleared by the owner.
    bool getDragEnded() const { return dragEnded; }
    void clearDragEnded() { dragEnded = false; }
    int32_t getReleaseGap() const { return releaseGap; }
    void setReleaseGap(int32_t gap) { releaseGap = gap; }
    void setOffsetZoomHook(IOffsetZoomControl* hook) { offsetZoom = hook; }
    IOffsetZoomControl* getOffsetZoomHook() const { return offsetZoom; }
    void setKeepFollowingTimes(int32_t state) { keepFollowingTimes = state; }
    void setRestrictedLimits(double firstSegment, double release)
    {
        firstSegmentLimit = firstSegment;
        releaseLimit = release;
    }
    // The selection flags (style kMultiSelect).
    bool isFlagged(int32_t i) const { return i >= 0 && i < kMaxHandles && selection[i] != 0; }
    void setFlagged(int32_t i, bool state);
    // Only point i flagged.
    void selectOnly(int32_t i);
    MPEColourSet& editColourSet() { return colours; }
    COffscreenContext* getBuffer() const { return buffer.get(); }

protected:
    // Points of the shown envelope (0 without one), at most 32.
    int32_t shownPoints() const;
    // Sends message to the parent view (a CView), with this as sender.
    void notifyParent(const char* message);
    void tellListener();
    void setCursorId(int32_t id);
    // The point at index i with a new duration or level (then normalised).
    void storeDuration(int32_t i, double duration);
    void storeLevel(int32_t i, double level);
    // A point in the context's coordinates from a view-local one.
    UPoint at(int32_t x, int32_t y) const { return UPoint(origin.x + x, origin.y + y); }
    CRect at(const CRect& local) const;
    // Level u of a view-local y (0 at the time area's bottom).
    double levelPosition(int32_t y) const;
    // Time (units) of a view-local x, minus the release gap after the
    // sustain point when afterSustain.
    double timeAt(int32_t x, bool afterSustain) const;
    // Bottom of the grid and ruler lines: height - 8, or - 18 while looping.
    int32_t guideBottom() const;
    int32_t baseline() const;
    bool isSynced() const;
    // Guide colour, width 1, the small font, the level scale (style
    // kLevelScale) and the baseline of the ruler and the grid.
    void drawGuideBase(CDrawContext* context);
    // One label of the time ruler or the sync grid, under x, from top.
    void drawRulerLabel(CDrawContext* context, const char* text, int32_t x, int32_t top);
    // Calls visit with the x and index of each tick step units apart that
    // lies on the control: from time 0 to the sustain point, then from 0
    // again after the release gap.
    void forEachTick(double step, const std::function<void(int32_t x, int64_t index)>& visit) const;
    bool isLooping() const;
    // Background: the bitmap or the plain fill.
    virtual void paintBackground(CDrawContext* context);
    // Between the loop region and the grid; nothing here.
    virtual void drawBehind(CDrawContext*) {}
    // The envelope line and handles of the whole control (MultiMPEEditor
    // draws its inactive envelope first).
    virtual void drawEnvelopes(CDrawContext* context);
    // After everything else; nothing here.
    virtual void drawOverlay(CDrawContext*) {}
    // A handle press in a point drag.
    void dragPoint(CDrawContext* context, int32_t point, const UPoint& press, int32_t buttons);
    void bendSegment(CDrawContext* context, const UPoint& press, int32_t buttons);
    void dragView(CDrawContext* context, const UPoint& press);
    void insertAt(const UPoint& press);
    bool deletePoint(int32_t i);
    void drawHandles(CDrawContext* context);
    // One segment at the current pen: one piece per pixel column through
    // the curve's shape table, or a straight line when its ends lie within
    // 3 pixels of each other in either direction.
    void strokeSegment(CDrawContext* context, const UPoint& from, const UPoint& to, double curve);

    double zoom = 0.55;
    double offset = 0;
    double firstSegmentLimit = 1.0;
    double releaseLimit = 1.0;
    int32_t style;
    int32_t releaseGap;
    int32_t selectedPoint = 0;
    int32_t hoveredPoint = -1;
    uint32_t lastClickTime = 0;
    bool hasLastClick = false;
    int32_t mode = 0;
    int32_t margin = kMargin;
    bool dragEnded = false;
    MPEColourSet colours;
    CRect handles[kMaxHandles];
    CRect loopMarkers[2];
    MultiPointEnvelope* envelope;  // not owned
    CmRef<COffscreenContext> buffer;
    IOffsetZoomControl* offsetZoom = nullptr;  // not owned
    int32_t keepFollowingTimes = 0;
    int32_t lastChange = kNoChange;
    EnvelopeGrid grid;
    uint8_t selection[kMaxHandles] = {};
    std::string tooltipText;
    // Where drawing puts the control's top-left corner.
    UPoint origin;
};
