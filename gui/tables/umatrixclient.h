#pragma once
// UMatrixClient: the cell view of a matrix view, the target of its scroll
// view. It draws rows and cells (backgrounds, stripes, selection, grid lines
// and the focus cell around the definition's drawCell), finds the cell under
// a point, keeps the focus cell (an index among the visible columns and the
// anchor row) and the range origin row that Shift extends from, turns
// clicks, drags and keys into selection and focus moves, hosts one in-place
// editor at a time, passes drops, "ContextMenu" and "MenuSelect" to the
// definition and serves type-ahead search (IKeySelector).
//
// The in-place editor is closed only through a posted "ResetEditControl"
// while it is busy with its own event, or directly from outside it (a click
// elsewhere, navigation keys, scrolling, a column change, the client taking
// the focus, the client's end).
//
// The colour table: 0 "listback" (background, also of the scroll client and
// of in-place editors), 1 "listfore" (dimmed columns), 2 "listselect"
// (selected rows), 3 "listselecttext", 4 "listfore" (cell text), 5
// "framebottom" (grid), 6 "frametop" (second line of the raised grid), 7
// "focus" (focus cell), 8 "framebottom" (odd rows with stripes).
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/drawing/ucolor.h"
#include "gui/keys/ikeyselector.h"
#include "gui/views/uview.h"

class UColumnList;
class UDrawPort;
class UKeySelector;
class UMatrixDef;
class UMatrixView;

class UMatrixClient : public UView, public IKeySelector
{
    CM_DECLARE_CLASS_COMMON(UMatrixClient, UView)
public:
    enum ColorIndex : int32_t
    {
        kBackColor = 0,
        kDimTextColor = 1,
        kSelectColor = 2,
        kSelectTextColor = 3,
        kTextColor = 4,
        kGridColor = 5,
        kGridLightColor = 6,
        kFocusColor = 7,
        kStripeColor = 8,
        kColorCount = 9,
    };
    // The drag selection scrolls at most one step per this many
    // milliseconds.
    static constexpr uint32_t kScrollInterval = 100;
    // Virtual keys of the toolkit's key table.
    static constexpr uint8_t kKeyTab = 2;
    static constexpr uint8_t kKeyReturn = 4;
    static constexpr uint8_t kKeyEscape = 6;
    static constexpr uint8_t kKeyEnd = 9;
    static constexpr uint8_t kKeyHome = 10;
    static constexpr uint8_t kKeyLeft = 11;
    static constexpr uint8_t kKeyUp = 12;
    static constexpr uint8_t kKeyRight = 13;
    static constexpr uint8_t kKeyDown = 14;
    static constexpr uint8_t kKeyPageUp = 15;
    static constexpr uint8_t kKeyPageDown = 16;
    static constexpr uint8_t kKeyEnter = 19;

    // Takes the keyboard focus (the matrix view may switch that off); no
    // focus cell, anchor or origin; colours from the current scheme; a key
    // selector with typeAhead.
    UMatrixClient(const FTypes::Rect& frame, UMatrixView* matrixView, bool typeAhead);
    UMatrixClient(const UMatrixClient&) = delete;
    UMatrixClient& operator=(const UMatrixClient&) = delete;
    // Closes the editor, releases the key selector and cancels the messages
    // posted to the client.
    ~UMatrixClient() override;

    // ----- the cells ------------------------------------------------------------------------
    // column out: the column number.
    virtual bool hitTest(const FTypes::Point& where, int32_t& column, int32_t& row, URect& cell);
    virtual void redrawRow(int32_t row);
    // Type-ahead: the first row searched (the first selected, else 0) and
    // its text, the next row (wrapping), and the choice of a row.
    virtual const char* getFirstItem(int32_t& index);
    virtual const char* getNextItem(int32_t& index);
    virtual void selectItem(int32_t index);
    bool getCellRect(int32_t columnIndex, int32_t row, URect& out);
    void scrollCellIntoView(int32_t columnIndex, int32_t row);
    // Removes an installed editor (running the pending idle work, so its
    // last change is delivered), then installs view (or none) as a child;
    // takeFocus gives it the keyboard focus.
    void setEditView(UView* view, bool takeFocus);
    UView* getEditView() const { return editView; }
    bool isEditing() const { return editing; }

    // ----- IKeySelector -----------------------------------------------------------------------
    const char* first(int32_t& position, int32_t& context) override;
    const char* next(int32_t& position, int32_t context) override;
    void select(int32_t position, int32_t context) override;

    // ----- CmObject and UView -------------------------------------------------------------------
    bool draw(const FTypes::Rect& update) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point&) override { return true; }
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode& key) override;
    void onFocus() override;
    void showFocus(bool focused) override;
    bool onDragEnter(const FTypes::Point& where, UDragPack* drag) override;
    bool onDragLeave(const FTypes::Point& where, UDragPack* drag) override;
    bool onDragOver(const FTypes::Point& where, UDragPack* drag) override;
    // With kAcceptDrops the definition takes the drop (-1, -1 outside the
    // cells) and the answer is kDropTaken; without it, kDropRefused.
    int32_t onDrop(const FTypes::Point& where, UDragPack* drag) override;
    bool onMoved() override;
    bool onAttached(UView* parent) override;
    // A window that remembers the client as its key view forgets it.
    bool onDetached(UView* parent) override;

    // ----- state --------------------------------------------------------------------------------
    const UColor& getColor(int32_t index) const;
    void setColor(int32_t index, const UColor& color);
    // Index among the visible columns; -1 none.
    int32_t getFocusColumn() const { return focusColumn; }
    void setFocusColumn(int32_t index) { focusColumn = index; }
    int32_t getAnchorRow() const { return anchorRow; }
    void setAnchorRow(int32_t row) { anchorRow = row; }
    int32_t getRangeOrigin() const { return rangeOrigin; }
    void setRangeOrigin(int32_t row) { rangeOrigin = row; }
    UKeySelector* getKeySelector() const { return keySelector.get(); }
    // Cuts the view's link before the view goes.
    void detachFromView() { matrixView = nullptr; }

private:
    struct ColumnSpan
    {
        int32_t left = 0;
        int32_t right = 0;
        int32_t number = -1;
        bool extended = false;
    };
    UMatrixDef* definition() const;
    UColumnList* columnList() const;
    uint32_t options() const;
    int32_t rowCount() const;
    bool isCellFocusMode() const;
    // The visible columns' spans in order (the last one reaches the client's
    // width when extended); stops once a span passes the client's width.
    int32_t collectSpans(ColumnSpan* spans, int32_t capacity) const;
    int32_t visibleColumnCount() const;
    int32_t numberOfIndex(int32_t index) const;
    int32_t indexOfNumber(int32_t number) const;
    void rowRect(int32_t row, URect& out) const;
    // The right edge that the matrix view's vertical bar leaves visible, in
    // client coordinates.
    int32_t visibleRightLimit() const;
    int32_t pageRows() const;
    // The part of the client the scroll view shows, in client coordinates.
    void getShownRect(FTypes::Rect& out) const;
    // Scrolls the matrix view until rect is in view; true when it moved.
    bool bringIntoView(const URect& rect);
    int32_t firstVisibleRow() const;

    // Row, grid lines and cells of one row, on the background already laid.
    // The row's horizontal grid lines; the row rect loses its last line.
    void drawRowGrid(UDrawPort& port, URect& row);
    void drawRowContent(UDrawPort& port, const URect& row, int32_t index, const FTypes::Rect& update);
    void drawVerticalLines(UDrawPort& port, int32_t bottom, const FTypes::Rect& update, const URect* clip);

    // The cell under a drag; -1, -1 beside every cell.
    void findDropCell(const FTypes::Point& where, int32_t& column, int32_t& row);
    void closeEditor() { setEditView(nullptr, true); }
    // "ResetEditControl" to the client after the current event.
    void postReset();
    void answerDialog(int32_t tag);
    void trackSelection(int32_t startRow, const URect& startCell, bool shift, bool inSelection);
    bool navigateWhileEditing(const UKeyCode& key);
    bool navigateSelection(const UKeyCode& key, bool& handled);
    bool navigateFocus(const UKeyCode& key);
    // One step of key from (index, row); false when it makes no progress.
    bool stepCell(const UKeyCode& key, int32_t& index, int32_t& row) const;

    UMatrixView* matrixView = nullptr;
    UView* editView = nullptr;
    CmRef<UKeySelector> keySelector;
    bool dropAccepted = false;
    bool editing = false;
    int32_t focusColumn = -1;
    int32_t anchorRow = -1;
    int32_t rangeOrigin = -1;
    // The row the last drag selection ended on.
    int32_t lastTrackedRow = -1;
    UColor colors[kColorCount];
};
