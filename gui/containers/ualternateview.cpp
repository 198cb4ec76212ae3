/*
 * Shows one child out of several according to a bound value. A change of the value, an added child
 * and the attachment to a parent all lead to select(), which shows and enables the matching child,
 * hides the others and may then resize the view and its ancestors. Messages go another way,
 * straight to the child at the value's position. select() and handleMessage() read the value
 * directly, so one must be bound before either runs.
 */
#include "gui/containers/ualternateview.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/controls/udialogcontrol.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"
#include "gui/views/uviewlayouter.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(UAlternateView, UControl)

namespace
{
// The focus leaves a view that is about to be hidden: the controller and
// the window both forget it, so that activating the window again does not
// give it back.
void clearFocusInside(UView* child)
{
    UController* controller = UController::get();
    UView* focus = controller ? controller->getFocusView() : nullptr;
    // Only a focus on the child itself or somewhere below it is taken away; a focus elsewhere
    // stays.
    if (!focus || (focus != child && !focus->isChildOf(child)))
        return;
    controller->setFocusView(UController::kNoFocus);
    if (UWindow* window = cmCast<UWindow>(focus->getWindow()); window && window->getKeyView() == focus)
        window->setKeyView(nullptr);
    // Called last, when neither the controller nor the window names the view as focused any more.
    focus->onLostFocus();
}

void redrawWindowNow(UView* view)
{
    if (UWindow* window = cmCast<UWindow>(view->getWindow()))
        window->redraw(true);
}

bool isNativeControl(UView* view, void*)
{
    return cmCast<UDialogControl>(view) != nullptr;
}
}  // namespace

UAlternateView::UAlternateView(const FTypes::Rect& rect, UValue* value, int32_t options)
    : UControl(rect, nullptr, value), options(options)
{
    if (options & kAlwaysActive)
        enable(true);
}

CmObject* UAlternateView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UAlternateView* copy = new UAlternateView(getRect(), getValue(), options);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    return copy;
}

void UAlternateView::update(CmObject* subject, int32_t message)
{
    if (subject == getValue() && message == 1)
        select();
    else
        UControl::update(subject, message);
}

void UAlternateView::select()
{
    UValue* value = getValue();
    // Without kAlwaysActive the view's own enabled state follows the value's.
    if (!(options & kAlwaysActive))
        enable(value->isEnabled());
    if (getChildCount() == 0)
        return;
    const int32_t selected = value->getValue();
    // With a minimum of 1 and a value of 3 the children count 1, 2, 3 and the third is shown. When
    // no count matches, shown stays null.
    int32_t counter = value->getMin();
    UView* shown = nullptr;
    for (UView* child = getFirstChild(); child; child = getNextSibling(child), ++counter)
    {
        if (counter == selected)
        {
            child->show();
            child->enable(true);
            shown = child;
            continue;
        }
        clearFocusInside(child);
        child->hide();
        child->enable(false);
    }
    if (options & kResizeToChild)
    {
        const URect& frame = getRect();
        // The right and bottom edges are used, not the child's width and height, so its offset
        // counts too: a child at (10, 5, 110, 45) makes the view 110 x 45.
        int32_t width = shown ? shown->getRect().right : 0;
        int32_t height = shown ? shown->getRect().bottom : 0;
        setNoChildLayout(true);
        setRect(FTypes::Rect(frame.left, frame.top, frame.left + width, frame.top + height), true);
        setNoChildLayout(false);
        // Nested on purpose of the size change: kResizeParents has an effect only together with
        // kResizeToChild.
        if (options & kResizeParents)
            resizeAncestors();
    }
    redrawWindowNow(this);
}

void UAlternateView::resizeAncestors()
{
    // From the parent outwards, because each ancestor is fitted to frames that the step before may
    // have changed.
    for (UView* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
    {
        const bool kept = ancestor->hasNoChildLayout();
        ancestor->setNoChildLayout(true);
        // An ancestor with a layouter arranges its children by its own rules; any other is fitted
        // to their extent.
        if (IViewLayouterHost* host = dynamic_cast<IViewLayouterHost*>(ancestor))
            const_cast<UViewLayouter&>(host->getLayouter()).layoutChildren(ancestor);
        else
        {
            fitToChildren(ancestor, 0, 0);
            ancestor->invalidate();
        }
        ancestor->setNoChildLayout(kept);
    }
    // The size notice goes to the native controls of the whole tree, not just those below this
    // view, with the current size passed as the old one.
    UView* root = this;
    while (root->getParent())
        root = root->getParent();
    for (UView* native = root->findFirstMatching(&isNativeControl, nullptr); native;
         native = root->findNextMatching(&isNativeControl, nullptr, native))
        native->onSizeChanged(native->getSize());
}

void UAlternateView::fitToChildren(UView* view, int32_t extraWidth, int32_t extraHeight)
{
    if (view->getChildCount() == 0)
        return;
    // Starts inside out so that the first child sets all four edges; this holds for coordinates
    // within -30000 to 30000.
    FTypes::Rect all(30000, 30000, -30000, -30000);
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
    {
        const URect& r = child->getRect();
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    const URect& frame = view->getRect();
    FTypes::Rect wanted(frame);
    const int32_t frameWidth = frame.right - frame.left;
    const int32_t frameHeight = frame.bottom - frame.top;
    // The difference between the frame and getWidth() is kept. With a frame 104 wide, a width of
    // 100, a rightmost child edge of 120 and no extra, the new frame is 124 wide.
    if (extraWidth >= 0)
        wanted.right = frame.left + all.right + extraWidth + (frameWidth - view->getWidth());
    if (extraHeight >= 0)
        wanted.bottom = frame.top + all.bottom + extraHeight + (frameHeight - view->getHeight());
    if (wanted.right != frame.right || wanted.bottom != frame.bottom)
        view->setRect(wanted, false);
}

int32_t UAlternateView::handleMessage(FMessage* message)
{
    if (message && message->isName("Wheel"))
        return 0;
    int32_t index = getValue()->getValue();
    int32_t position = 0;
    for (UView* child = getFirstChild(); child; child = getNextSibling(child), ++position)
        if (position == index)
            return child->handleMessage(message);
    // Reached when no child stands at the value's position, for instance in a view without
    // children.
    return UControl::handleMessage(message);
}

bool UAlternateView::addChild(UView* child)
{
    // The child goes in first, so that select() can hide it at once if it is not the chosen one.
    bool added = UControl::addChild(child);
    select();
    return added;
}

bool UAlternateView::onAttached(UView* parent)
{
    // The selection is settled before the base class handles the attachment.
    select();
    return UControl::onAttached(parent);
}
