#pragma once
// UPopupSelector: lets a view that shows cells (a string list, a colour set)
// be shown in a pop-up window and answer the cell the user picked. The
// selector is not reference counted: callers keep it on the stack, or a view
// carries it as a second base.
//
// popup runs a nested loop until the pick ends: a release inside the
// content, Return with a selection, Escape, a user cancel, a click outside
// or the window closing by any other path (a notice closing every pop-up,
// for one). At most one pick runs at a time.
//
// GUI thread only.

#include <cstdint>

#include "base/geometry/ftypespoint.h"

class IWindowShape;
class UPopupSelectorWindow;
class UView;

class UPopupSelector
{
public:
    // The content is not owned; the pop-up window holds a reference of its
    // own while it shows it. Build a fresh content view for every pop-up.
    explicit UPopupSelector(UView* content) : content(content) {}
    UPopupSelector(const UPopupSelector&) = delete;
    UPopupSelector& operator=(const UPopupSelector&) = delete;
    virtual ~UPopupSelector() = default;

    // The cell under a point in the content's coordinates.
    virtual bool findCell(const FTypes::Point& where, int32_t& row, int32_t& column) = 0;
    virtual void setCellHilite(int32_t row, int32_t column, bool on) = 0;
    // The cell selected now.
    virtual bool getSelection(int32_t& row, int32_t& column) = 0;
    // A click the selector consumes before selection tracking starts.
    virtual bool handleClick(const FTypes::Point& where);
    // The pop-up's outline; null for a plain rectangle.
    virtual IWindowShape* getWindowShape();

    // Shows the content with its top-left corner at where (screen
    // coordinates), kept 8 pixels inside the display holding that point, and
    // waits for the pick. True when a cell was picked: row and column then
    // hold it. False when another pick runs (nothing shown) or the pick was
    // cancelled.
    bool popup(const FTypes::Point& where, int32_t& row, int32_t& column, uint32_t style);

    UView* getContent() const { return content; }

    // The window of the pick that runs now, or null.
    static UPopupSelectorWindow* getOpenWindow();
    // The window's own closing paths end the pick through this; nothing
    // when another window is the open one.
    static void forgetOpenWindow(UPopupSelectorWindow* window);

    // Distance kept from the display's edges, in pixels.
    static constexpr int32_t kDisplayInset = 8;

private:
    UView* content;
};
