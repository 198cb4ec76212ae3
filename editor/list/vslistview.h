#pragma once
// VsListView: the list page's custom view "listView", a scrolling outline of
// the sampler's 128 program slots. Every program (empty slots skipped) has a
// row; an expanded program or folder is followed by the rows of its
// sub-folders, each the same way, then one row per zone of its own. Rows are
// indented 8 pixels per depth and joined by connector lines; programs and
// folders with content carry an expander box.
//
// The view selects programs and zones (click, command, option, middle
// button and shift range selection from an anchor zone), opens the
// editor's program and zone context menus and rename commands, drags the
// selected zones of a patch as a VstSamplesPack, and accepts drops of
// dragged zones and of browser items (see ListViewDragFeedback).
//
// The scroll offset (0..1) places the first visible row between row 0 and
// the last row that still fills the view; the row zoom (0..1) chooses the
// row height and font. Every change of the offset made by the view itself
// and every expand or collapse is reported to the listener.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/crgbacolor.h"

class UTimer;
class VexoraEditor;
class VstSample;
class VstSampler;
class VstSamplerPatch;
class VstSamplesPack;

class VsListView : public CControl
{
public:
    // Pixels of indentation per depth level.
    static constexpr int32_t kIndent = 8;
    static constexpr int32_t kExpanderSize = 7;
    static constexpr int32_t kAutoScrollBand = 20;
    static constexpr int32_t kDragTimerId = 666;
    static constexpr uint32_t kDragTimerPeriodMs = 100;
    static constexpr double kWheelStep = 0.01;

    static constexpr CRgbaColor kTextColour1{166, 223, 234, 255};
    static constexpr CRgbaColor kTextColour2{212, 233, 255, 255};
    static constexpr CRgbaColor kTextColour3{69, 177, 214, 255};
    static constexpr CRgbaColor kTextColour4{69, 177, 214, 255};
    static constexpr CRgbaColor kZoneTextColour{255, 255, 255, 255};
    static constexpr CRgbaColor kSelectionColour{78, 107, 149, 255};
    // Half-way between the unfocused frame colour and white.
    static constexpr CRgbaColor kFocusFrameColour{169, 203, 223, 255};
    static constexpr CRgbaColor kFrameColour{84, 152, 191, 255};
    static constexpr CRgbaColor kBackgroundColour{20, 20, 30, 255};
    static constexpr CRgbaColor kLineColour{127, 127, 127, 255};

    // One row of the outline: a program or folder (zone -1) or a zone of
    // patch.
    struct Row
    {
        VstSamplerPatch* patch = nullptr;
        int32_t zone = -1;
        int32_t depth = 0;
    };

    // option is kept but not used; background may be null.
    VsListView(const CRect& rect, CControlListener* listener, int32_t tag, VstSampler* sampler, int32_t option,
               CBitmap* background);
    ~VsListView() override;
    VsListView(const VsListView&) = delete;
    VsListView& operator=(const VsListView&) = delete;

    // ----- the toolkit's side ----------------------------------------------------------
    // "Timer" of the drag timer runs the drag-over step at the mouse.
    int32_t handleMessage(FMessage* message) override;
    bool wantsFocus() override { return true; }
    void onFocus() override;
    void onLostFocus() override;
    bool onDragEnter(const FTypes::Point& where, UDragPack* drag) override;
    bool onDragLeave(const FTypes::Point& where, UDragPack* drag) override;
    // Auto-scroll near the top and bottom edges (where in view
    // coordinates); always true.
    bool onDragOver(const FTypes::Point& where, UDragPack* drag) override;
    // kDropTaken when the dragged region text or import items were taken
    // into the target row's program, kDropRefused otherwise.
    int32_t onDrop(const FTypes::Point& where, UDragPack* drag) override;
    void drawWithContext(CDrawContext* context) override;
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    bool handleWheel(CDrawContext* context, const UPoint& where, float distance) override;

    // ----- the view's own operations ---------------------------------------------------
    // Scroll offset by distance x 0.01 (positive distances go up); false
    // when the offset stays.
    bool onWheel(float distance);
    // Redraws when called without a control.
    using CControl::update;
    void update(CControl* control);
    // y offset and y zoom become scroll offset and row zoom.
    void setOffsetZoom(double xOffset, double yOffset, double xZoom, double yZoom);
    // View height / (rows x row height); 0 without rows.
    double getVisibleFraction();
    // Scrolls so that patch's program shows, unless some of its rows already
    // do.
    void scrollToProgram(VstSamplerPatch* patch);
    int32_t countRows();
    // The row's program or folder (zone -1) or zone; patch null beyond the
    // outline.
    Row rowToItem(int32_t row);
    // The patch of the row under where (view coordinates), rows below the
    // last clamped to it; rect, when given, gets the row's rectangle (view
    // coordinates). Null without rows.
    VstSamplerPatch* itemAtPoint(const UPoint& where, CRect* rect);
    // The row under where, not clamped (may be count or more); -1 above.
    int32_t rowAtPoint(const UPoint& where);

    // Row metrics of the row zoom: 10, 11, 12, 13 or 16 pixels and the
    // adapter font id 12, 11, 10, 9 or 8.
    int32_t getRowHeight() const;
    int32_t getFontId() const;
    // Rows that fit the view, at least 1.
    int32_t getVisibleRows();
    // The first row drawn at the current offset.
    int32_t computeFirstRow();
    // The label of a program at position (0-based) among the programs.
    static void formatProgramLabel(int32_t position, const char* name, char* out, int32_t size);
    // The selected zones of patch, in zone order, as a new pack (one
    // reference for the caller; the pack does not own them).
    static VstSamplesPack* packSelectedZones(VstSamplerPatch* patch);

    double getScrollOffset() const { return scrollOffset; }
    double getRowZoom() const { return rowZoom; }
    int32_t getAnchor() const { return anchor; }
    void setAnchor(int32_t zone) { anchor = zone; }
    bool hasFocus() const { return focus; }
    int32_t getOption() const { return option; }
    int32_t getFirstVisibleRow() const { return firstVisibleRow; }
    VstSampler* getSampler() const { return sampler; }
    UTimer* getDragTimer() const { return dragTimer; }

protected:
    // Runs the zone drag with pack from this view; the drop's answer.
    virtual int32_t runZoneDrag(VstSamplesPack* pack);
    // The sampler's editor when it is the main editor; null otherwise.
    VexoraEditor* getEditor() const;

private:
    // Every row of the outline; programs, when given, gets the filled
    // program slots in order.
    void collectRows(std::vector<Row>& rows, std::vector<VstSamplerPatch*>* programs) const;
    void notifyListener();
    void stopDragTimer();
    void clickProgramRow(VstSamplerPatch* patch, int32_t buttons);
    void clickZoneRow(VstSamplerPatch* patch, int32_t index, int32_t buttons, VstSample* previous, bool wasCurrent);
    // position: the program's place among the filled slots (program rows).
    void drawRow(CDrawContext* context, const Row& row, int32_t top, int32_t rowHeight, int32_t position);
    void drawConnectors(CDrawContext* context, const Row& row, int32_t top, int32_t rowHeight);

    CRgbaColor textColour1 = kTextColour1;
    CRgbaColor textColour2 = kTextColour2;
    CRgbaColor textColour3 = kTextColour3;
    CRgbaColor textColour4 = kTextColour4;
    CRgbaColor zoneTextColour = kZoneTextColour;
    CRgbaColor selectionColour = kSelectionColour;
    CRgbaColor focusFrameColour = kFocusFrameColour;
    double scrollOffset = 0.0;
    double rowZoom = 0.5;
    VstSampler* sampler;  // not owned
    int32_t option;
    int32_t firstVisibleRow = 0;
    int32_t anchor = -1;
    bool focus = false;
    UTimer* dragTimer = nullptr;
};
