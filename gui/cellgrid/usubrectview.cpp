/*
 * Draws a grid of cells and runs it as a pop-up. trackPopup puts the grid into a temporary window,
 * pumps events in a loop of its own and moves the highlight by redrawing just the cell left and
 * the cell entered. It returns once the button state differs from the one read after opening, or
 * with -1 when the loop is cut short. The sleep hook is shared by all grids.
 */
#include "gui/cellgrid/usubrectview.h"

#include "base/object/cmref.h"
#include "gui/drawing/ubrush.h"
#include "gui/overlays/upopupwindow.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/udrawport.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/threads/platformthread.h"

CM_DEFINE_CLASS_RECORD(USubRectView, UView, nullptr, 0)

namespace
{

void platformSleep(int32_t milliseconds)
{
    platform::sleepMilliseconds(milliseconds);
}

USubRectView::SleepHook sleepHook = &platformSleep;

// One pass of the event pump (which also moves a scripted user).
bool pump()
{
    if (UController* controller = UController::get())
        return controller->processEvents() != 0;
    PlatformEventLoop::pump();
    return true;
}

}  // namespace

USubRectView::USubRectView(int32_t perLine, int32_t count, int32_t cellWidth, int32_t cellHeight, int32_t order)
    : UView(FTypes::Rect()), USubRects(perLine, count, cellWidth, cellHeight, order)
{
    FTypes::Rect bounds;
    // Virtual calls made during construction stop at this class, so a subclass's own getSubRect or
    // getBounds does not shape this frame.
    getBounds(bounds);
    setRect(bounds, false);
    updateSize();
}

bool USubRectView::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    for (int32_t i = 0; i < countCells(); i++)
        drawCell(i, false);
    return true;
}

USubRectView::SleepHook USubRectView::setSleepHook(SleepHook hook)
{
    SleepHook previous = sleepHook;
    // Null brings back the platform's sleep, so trackPopup can call the hook unchecked.
    sleepHook = hook ? hook : &platformSleep;
    return previous;
}

int32_t USubRectView::trackPopup(USubRectView* grid, const FTypes::Point& where)
{
    if (!grid || grid->countCells() == 0)
        return -1;
    FTypes::Rect rect(where.x, where.y, where.x + grid->getWidth(), where.y + grid->getHeight());
    if (UDesktop* desktop = UDesktop::get())
        rect.moveInside(desktop->getDesktopRect());

    // close() gives back the creator's reference; this one keeps the window
    // until tracking is over.
    CmRef<UPopupWindow> window = CmRef<UPopupWindow>::adopt(new UPopupWindow(rect, 0, nullptr));
    window->addRef();
    window->setBackground(UBrush::UBrushNamed(kBackgroundColor));
    // The window takes over a reference with its child; the extra one keeps the caller's intact
    // after the window is gone.
    grid->addRef();
    window->addChild(grid);
    window->show();

    sleepHook(kOpenDelayMs);

    // Read after the pause, so the state at that moment, pressed or not, is the one the loop waits
    // to see change.
    const int32_t buttons = getMouseButtons();
    int32_t hovered = -1;
    PlatformInputScript::TrackingGuard guard;
    while (getMouseButtons() == buttons && guard.pass() && pump())
    {
        FTypes::Point point;
        grid->getMousePosition(point);
        const int32_t cell = grid->findCell(point);
        if (cell == hovered)
            continue;
        grid->drawCell(hovered, false);
        if (cell >= 0)
            grid->drawCell(cell, true);
        hovered = cell;
    }
    // A loop cut short by the guard chose nothing.
    if (getMouseButtons() == buttons)
        hovered = -1;

    window->hide();
    window->close();
    if (UController* controller = UController::get())
        controller->flushEvents();
    return hovered;
}
