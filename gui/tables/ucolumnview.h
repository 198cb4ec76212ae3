#pragma once
// UColumnView: the column header that a scroll view places above a table's
// cells. It draws one header cell per visible column of its column list
// (with the sort marker on the sorting column), resizes a column by dragging
// the 7-pixel zone around its right divider, moves a movable column by
// dragging its header (a sprite shows the header on the way) and makes a
// sortable column the sorting column with a click (a second click reverses
// the order).
//
// The header depends on its list (a change redraws it) and on its owner, the
// view whose width it follows (a size change of the owner gives the header
// the owner's width, 30 pixels more while at most one column is visible).
// It holds a reference to both. Lists with fewer than two columns, or
// without the "size" option, leave the mouse alone.
//
// GUI thread only; the tracking loops pump the platform's events while the
// button is held.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/fonts/ufont.h"
#include "gui/views/uview.h"

class UColumn;
class UColumnList;
class UDrawDevice;
class UDrawPort;
class USprite;

class UColumnView : public UView
{
    CM_DECLARE_CLASS_COMMON(UColumnView, UView)
public:
    // Pixels on either side of a divider that grab it.
    static constexpr int32_t kDividerZone = 3;
    static constexpr int32_t kResizeCursor = 8;
    static constexpr int32_t kMoveCursor = 5;
    // Extra width over the owner's while at most one column is visible.
    static constexpr int32_t kSingleColumnExtra = 30;
    static constexpr int32_t kTextInset = 5;
    // State bit: a mouse press is being handled.
    static constexpr uint32_t kPressing = 0x1;
    // Pixels the pointer must travel before a press on a header becomes a
    // drag.
    static constexpr int32_t kDragThreshold = 3;

    // No list, no owner, empty frame.
    UColumnView();
    // Takes a reference to the list and the owner and depends on both; the
    // font is the view's scheme's "column" font.
    UColumnView(const FTypes::Rect& rect, UColumnList* list, UView* owner);
    ~UColumnView() override;
    // The same frame, list, owner and font, with references of its own.
    CmObject* clone() const override;

    UColumnList* getColumnList() const { return list.get(); }
    // Nothing for the same list; else swaps lists and refreshes when attached.
    void setColumnList(UColumnList* newList);
    UView* getOwner() const { return owner.get(); }
    // Stops following the old owner; null follows none.
    void setOwner(UView* newOwner);
    const UFont& getFont() const { return font; }
    void setFont(const UFont& newFont) { font = newFont; }
    // Invalidates, and draws at once unless drawing is deferred or hidden.
    void refresh();

    UColumn* getResizeColumn() const { return resizeColumn; }
    UColumn* getHoverColumn() const { return hoverColumn; }
    uint32_t getState() const { return state; }

    // ----- CmObject and UView -------------------------------------------------------
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage*) override { return 0; }
    bool draw(const FTypes::Rect& update) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;

    // ----- the header look --------------------------------------------------------------
    // A raised cell in the frame colours of the current scheme; state 1
    // pressed.
    static void drawHeaderCell(UDrawDevice& device, const URect& rect, int32_t state);
    // Left-aligned 5 pixels in, vertically centred.
    static void drawHeaderText(UDrawDevice& device, const URect& rect, const char* text);
    // An 8-pixel triangle at the rectangle's top-left + 1, up unless
    // reversed.
    static void drawSortMarker(UDrawDevice& device, const URect& rect, bool reversed);
    // The sprite of a dragged header: the column (the sprite's data) framed
    // in black over the window's background.
    static void drawDragHeader(UDrawPort& port, USprite& sprite);

private:
    void trackResize();
    void trackDrag(const FTypes::Point& where);
    // True once the pointer leaves the press point by kDragThreshold with the
    // button held; false when the button goes up first.
    bool detectDrag(const FTypes::Point& where);
    // Scrolls the enclosing scroll view sideways until the point (local) is
    // in view; true when it moved.
    bool scrollToShow(const FTypes::Point& point);
    // Redraws the window at once after a list change made while dragging.
    void announceWhileDeferred();
    void resetCursor();

    CmRef<UView> owner;
    UColumn* resizeColumn = nullptr;
    UColumn* hoverColumn = nullptr;
    CmRef<UColumnList> list;
    UFont font;
    uint32_t state = 0;
};
