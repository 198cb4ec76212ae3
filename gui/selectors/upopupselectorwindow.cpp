/*
 * Runs the window side of a pop-up pick: mouse and key events move a highlight through the
 * selector, and the outcome goes out through pointers to the caller's variables. A press on the
 * content enters trackSelection, a nested loop that polls the mouse, scrolls and feeds onMouseMove
 * until the button is up. The pick counts as running while UPopupSelector still names this window
 * as the open one, so the handlers test isPicking first. closeWithResult must store the result
 * before it calls makeInactive, because endPick clears the pointers.
 */
#include "gui/selectors/upopupselectorwindow.h"

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollview.h"
#include "gui/selectors/upopupselector.h"
#include "gui/shell/ucontroller.h"
#include "gui/tables/tabletracking.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(UPopupSelectorWindow, UPopupWindow, nullptr, 0)

namespace
{

constexpr uint8_t kReturnKey = 4;
constexpr uint8_t kEscapeKey = 6;
// Rows of this many pixels or more make a scroll unit a row.
constexpr int32_t kRowUnitMinimum = 2;

// The key goes to the view, then to its descendants depth first, until one
// handles it.
bool sendKey(UView* view, const UKeyCode& key)
{
    if (view->onKeyDown(key))
        return true;
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        if (sendKey(child, key))
            return true;
    return false;
}

int32_t listRowHeight()
{
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t index = UScheme::metricIndexFromName("listrowheight");
    // Never below 1, even without a scheme or the metric, so that a scroll step always moves.
    return std::max(1, scheme && index >= 0 ? scheme->getMetric(index) : 1);
}

}  // namespace

UPopupSelectorWindow::UPopupSelectorWindow(UPopupSelector* selector, uint32_t style, UView* content,
                                           const FTypes::Rect& frame, int32_t* row, int32_t* column, bool* result)
    : UPopupWindow(frame, style, nullptr), selector(selector), content(content), row(row), column(column),
      result(result)
{
    CmArray scrollViews;
    content->collectViewsOfClass("UScrollView", &scrollViews, true);
    // Only a single scroll view found in the content is unambiguous. With none or several the
    // content itself is tried, and a null scrollView turns automatic scrolling off.
    if (scrollViews.getCount() == 1)
        scrollView = cmCast<UScrollView>(scrollViews.at(0));
    else
        scrollView = cmCast<UScrollView>(content);
    scrollViews.removeAll();

    setShape(selector->getWindowShape());
    content->addRef();
    addChild(content);
    setResult(false);
    setWantsFocus(true);
    // Outside clicks and application deactivation close the pick.
    setStateBit(kCloseOnDeactivate, true);
    // The current choice is the starting highlight.
    selector->getSelection(*row, *column);
}

UPopupSelectorWindow::~UPopupSelectorWindow()
{
    endPick();
}

bool UPopupSelectorWindow::isPicking() const
{
    return UPopupSelector::getOpenWindow() == this;
}

void UPopupSelectorWindow::setResult(bool ok)
{
    // Null once endPick has run, so a late call cannot write to variables of a popup call that has
    // returned.
    if (result)
        *result = ok;
}

void UPopupSelectorWindow::endPick()
{
    // This is also what lets popup's loop end. Several closing paths may each call endPick; a
    // repeat changes nothing, even if another window is open by then.
    UPopupSelector::forgetOpenWindow(this);
    row = nullptr;
    column = nullptr;
    result = nullptr;
}

int32_t UPopupSelectorWindow::autoScrollInterval(int32_t distance)
{
    // At 35 pixels the integer division gives 3, so the wait is 105 - 45 = 60 ms. At 70 pixels the
    // formula reaches 0 and the wait becomes 5 ms.
    const int32_t interval = 105 - 15 * (distance / 10);
    return interval <= 4 ? 5 : interval;
}

bool UPopupSelectorWindow::makeInactive()
{
    // Closes through the pop-up window's deferred release: the handler that
    // got here may still run on this window.
    UPopupWindow::makeInactive();
    endPick();
    return true;
}

bool UPopupSelectorWindow::close()
{
    const bool closed = UPopupWindow::close();
    // A refused close leaves the pick running with its pointers intact.
    if (closed)
        endPick();
    return closed;
}

void UPopupSelectorWindow::dispose()
{
    endPick();
    UPopupWindow::dispose();
}

void UPopupSelectorWindow::closeWithResult(bool ok)
{
    // Row and column both at -1 mean that no cell is highlighted. One index of 0 or more is
    // enough, since a selector may leave the column untouched.
    setResult(ok && row && column && (*row >= 0 || *column >= 0));
    makeInactive();
}

bool UPopupSelectorWindow::onMouseDown(const FTypes::Point& where)
{
    if (!isPicking())
        return true;
    FTypes::Point local = where;
    content->windowToLocal(local);
    if (!content->hitTest(local))
        return true;
    if (selector->handleClick(local))
        return true;
    // A control inside the content (its scroll bar) handles its own clicks.
    if (cmCast<UControl>(content->findViewAt(local, true)))
        return content->onMouseDown(local);
    trackSelection();
    return true;
}

void UPopupSelectorWindow::trackSelection()
{
    // The window may close by any path while the loop runs.
    CmRef<UPopupSelectorWindow> hold = CmRef<UPopupSelectorWindow>::retain(this);
    uint32_t lastScroll = 0;
    PlatformInputScript::TrackingGuard guard;
    while (isPicking() && guard.pass())
    {
        FTypes::Point inContent;
        content->getMousePosition(inContent);
        if (!tabletracking::isButtonDown())
        {
            // A release outside the content leaves the pop-up open.
            if (content->hitTest(inContent))
                closeWithResult(true);
            return;
        }
        if (scrollView)
            scrollTowards(inContent, lastScroll);
        FTypes::Point inWindow;
        getMousePosition(inWindow);
        // Fed from the polled position, so the highlight follows the mouse without waiting for a
        // move event.
        onMouseMove(inWindow);

        tabletracking::pump();
        UController* controller = UController::get();
        if (controller && controller->isUserCancelRequested())
        {
            closeWithResult(false);
            return;
        }
    }
}

void UPopupSelectorWindow::scrollTowards(const FTypes::Point& inContent, uint32_t& lastScroll)
{
    const int32_t height = content->getRect().bottom - content->getRect().top;
    if (inContent.y >= 0 && inContent.y <= height)
        return;
    // A scroll position counts units. When a unit is a row, one step is 1; when it is about a
    // pixel, the step must be a whole row height in pixels.
    const int32_t step = scrollView->getVerticalUnit() >= kRowUnitMinimum ? 1 : listRowHeight();
    const bool above = inContent.y < 0;
    const int32_t distance = above ? -inContent.y : inContent.y - height;
    const uint32_t now = tabletracking::milliseconds();
    // The loop can come round sooner than the wait, so early passes leave without scrolling. The
    // unsigned difference stays right when the millisecond counter wraps.
    if (now - lastScroll <= uint32_t(autoScrollInterval(distance)))
        return;
    const int32_t position = scrollView->getVerticalPosition();
    scrollView->setVerticalPosition(above ? position - step : position + step);
    lastScroll = now;
}

bool UPopupSelectorWindow::onMouseMove(const FTypes::Point& where)
{
    if (!isPicking())
        return true;
    FTypes::Point local = where;
    content->windowToLocal(local);
    int32_t newRow = -1;
    int32_t newColumn = -1;
    // Outside the content both indices stay -1, and a failed lookup resets whatever it may have
    // written, so leaving the cells clears the highlight.
    if (content->hitTest(local) && !selector->findCell(local, newRow, newColumn))
    {
        newRow = -1;
        newColumn = -1;
    }
    // The lookup may have run anything, even closed this window.
    if (!isPicking())
        return true;
    if (newRow == *row && newColumn == *column)
        return true;
    // The old cell goes off before the new one comes on. For a selector that ignores columns, a
    // move from row 3, column 0 to row 3, column 1 deselects and then reselects row 3; the other
    // order would leave it deselected.
    if (*row != -1 || *column != -1)
        selector->setCellHilite(*row, *column, false);
    *row = newRow;
    *column = newColumn;
    if (newRow != -1 || newColumn != -1)
        selector->setCellHilite(newRow, newColumn, true);
    return true;
}

bool UPopupSelectorWindow::onKeyDown(const UKeyCode& key)
{
    if (!isPicking())
        return true;
    if (key.virtualKey == kEscapeKey)
    {
        closeWithResult(false);
        return true;
    }
    // Return without a selection keeps the pop-up open. With one, getSelection writes straight
    // into the caller's row and column, replacing the cell last under the mouse.
    if (key.virtualKey == kReturnKey)
    {
        // A selection moved with the arrow keys counts.
        if (selector->getSelection(*row, *column))
            closeWithResult(true);
        return true;
    }
    // Other keys, such as the arrows, go to the content, and count as handled even if no view
    // takes them.
    if (UView* first = getFirstChild())
        sendKey(first, key);
    return true;
}
