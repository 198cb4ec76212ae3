/*
 * Builds a grid of tool buttons at the mouse and turns a press on one into a message to the edit
 * controller. The constructor does all the filling and ends with show, so open can tell from the
 * shown state whether it worked. Each button has the pop-up as its controller, and update splits
 * what arrives into value changes, which are posted, and tool changes, which are passed on
 * directly. dispose sets the closed flag that onMouseUp reads.
 */
#include "appframework/editing/gtoolpopup.h"

#include <algorithm>
#include <vector>

#include "appframework/editing/geditcontroller.h"
#include "appframework/editing/gtoolbutton.h"
#include "appframework/tools/gtool.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS_RECORD(GToolPopup, UPopupWindow, nullptr, 0)

namespace
{

// Frames in the strip: off and on, each normal and pressed.
constexpr int32_t kStripFrames = 4;

}  // namespace

GToolPopup::GToolPopup(GEditController* controller, bool byRightClick)
    : UPopupWindow(FTypes::Rect(0, 0, 1, 1), kPopupStyle, nullptr), controller(controller), byRightClick(byRightClick)
{
    setStateBit(kCloseOnDeactivate, true);
    UBitmap* strip = GToolButton::findSkinBitmap(kStripName);
    if (!strip || !controller)
        return;
    std::vector<GTool*> visible;
    std::vector<GTool*> all;
    controller->collectTools(visible, false);
    controller->collectTools(all, true);
    // One pixel comes off width and height before the split: a strip of 41 by 161 gives cells of
    // 40 by 40.
    FTypes::Rect cell(0, 0, strip->getWidth() - 1, (strip->getHeight() - 1) / kStripFrames);
    const int32_t width = cell.right - cell.left;
    // Half the tools, rounded up: 5 tools give 3, raised to 4; 9 tools give 5.
    columns = std::max(int32_t(visible.size() + 1) / 2, kMinimumColumns);
    int32_t placed = 0;
    for (GTool* tool : visible)
    {
        // The tag is the tool's place among all tools, the numbering of the
        // edit controller's tool index.
        const int32_t index = int32_t(std::find(all.begin(), all.end(), tool) - all.begin());
        GToolButton* button = new GToolButton(cell, strip, tool, 0, nullptr);
        button->setController(this, index);
        addChild(button);
        // A full row sends the cell back to x 0, one cell height lower.
        if (++placed % columns == 0)
            cell = FTypes::Rect(0, cell.bottom, width, cell.bottom + (cell.bottom - cell.top));
        else
            cell.offset(width, 0);
    }
    sizeToFit(0, 0);

    const PlatformInputState input = PlatformInput::get();
    FTypes::Rect place(0, 0, getWidth(), getHeight());
    // With cells 40 wide and the mouse at (500, 300) the window starts at (480, 280), before it is
    // moved inside the desktop.
    place.offset(input.x - width / 2, input.y - width / 2);
    if (UDesktop* desktop = UDesktop::get())
        place.moveInside(desktop->getDesktopRect());
    setPosition(FTypes::Point(place.left, place.top));
    if (UController* platform = UController::get())
        platform->setCursor(nullptr, nullptr);
    show();
}

GToolPopup::~GToolPopup() = default;

GToolPopup* GToolPopup::open(GEditController* controller, bool byRightClick)
{
    GToolPopup* popup = new GToolPopup(controller, byRightClick);
    if (popup->isShown())
        return popup;
    popup->close();
    return nullptr;
}

void GToolPopup::update(CmObject* subject, int32_t message)
{
    if (!controller || message != UValue::kChanged || !subject)
        return;
    if (UValue* value = cmCast<UValue>(subject))
    {
        FMessage* select = new FMessage("Select Tool");
        select->setInt("Index", value->getTag());
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->post(controller, select);
        else
            select->release();
        return;
    }
    // Such a subject comes from GToolButton::reportToolChange after an option was chosen.
    if (subject->isKindOf("GTool"))
        controller->update(subject, UValue::kChanged);
}

void GToolPopup::highlightAt(const FTypes::Point* where)
{
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
        child->setHilite(where && child->getRect().pointInside(*where));
}

bool GToolPopup::onMouseMove(const FTypes::Point& where)
{
    highlightAt(&where);
    return true;
}

bool GToolPopup::onMouseEnter(const FTypes::Point& where)
{
    highlightAt(&where);
    return true;
}

bool GToolPopup::onMouseLeave(const FTypes::Point&)
{
    highlightAt(nullptr);
    return true;
}

bool GToolPopup::onMouseUp(const FTypes::Point& where)
{
    // The press may close the pop-up: it stays alive until this returns, and
    // the closed flag, not the reference count, tells what happened.
    CmRef<GToolPopup> hold = CmRef<GToolPopup>::retain(this);
    if (byRightClick)
    {
        // The release is handed on as a press. Naming UView in the call passes over any override
        // in the classes below it.
        UView::onMouseDown(where);
        if (closed)
            return true;
    }
    close();
    return true;
}

void GToolPopup::dispose()
{
    // Set before the base class runs, so that onMouseUp, which still holds a reference, sees it
    // and does not close a second time.
    closed = true;
    UPopupWindow::dispose();
}
