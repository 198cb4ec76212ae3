/*
 * Holds a base view and, while the bound value is above 0, an extension on one side of it, with a
 * separator between them if asked for. A change of the value reaches update(), which calls
 * addExtension() or removeExtension(). With kResize the view and its ancestors grow and shrink
 * through growBy(); otherwise the two views share the existing area. The extension has no field of
 * its own: it is the child that is neither the base nor a separator. The attribute methods save
 * and restore both frames.
 */
#include "gui/containers/uextensibleview.h"

#include <algorithm>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/geometry/urect.h"
#include "gui/overlays/useparatorview.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(UExtensibleView, UView)

namespace
{
// Defers the window's drawing while the extension comes or goes; a window
// that was not deferring before draws at once afterwards.
class DeferredDrawing
{
public:
    // A view that is not in a window yet is only invalidated; the destructor then has nothing to
    // do.
    explicit DeferredDrawing(UView* view) : window(cmCast<UWindow>(view->getWindow()))
    {
        if (window)
        {
            wasDeferred = window->isDrawingDeferred();
            window->setDeferDrawing(true);
        }
        view->invalidate();
    }
    ~DeferredDrawing()
    {
        if (!window)
            return;
        // The earlier state is put back before the redraw, so the redraw is not deferred itself.
        // Inside another deferral it stays on, and the drawing is left to the outer one.
        window->setDeferDrawing(wasDeferred);
        if (!wasDeferred)
            window->redraw();
    }
    // A copy would restore the window's state a second time.
    DeferredDrawing(const DeferredDrawing&) = delete;
    DeferredDrawing& operator=(const DeferredDrawing&) = delete;

private:
    UWindow* window;
    bool wasDeferred = false;
};

bool isSeparator(const UView* view)
{
    // Compares the exact class name, so a derived class with a name of its own does not count.
    return std::string_view(view->getClassName()) == "USeparatorView";
}

// Gives the number of children when child is not among them.
int32_t indexOfChild(UView* parent, UView* child)
{
    int32_t index = 0;
    for (UView* each = parent->getFirstChild(); each && each != child; each = parent->getNextSibling(each))
        ++index;
    return index;
}
}  // namespace

UExtensibleView::UExtensibleView(const FTypes::Rect& rect, UValue* value, int32_t style, UView* base,
                                 IController* controller, const char* extensionTemplate)
    : UView(rect), style(style), base(base), controller(controller), extensionTemplate(extensionTemplate)
{
    if (controller)
        controller->retain();
    if (!(style & kSeparator))
        setFlag(kKeepsState, true);
    if (base)
    {
        // The base fills the client area and, attached on all edges, follows its size until an
        // extension comes in.
        base->setRect(getClientRect(), false);
        base->setAttachment(kAttachMask);
        UView::addChild(base);
    }
    if (value)
    {
        this->value = value;
        value->addRef();
        value->addDependent(this);
        if (value->getValue() > 0)
        {
            // Needs the base, the controller and the template, all of which are in place by now.
            addExtension();
            // At construction the extension takes its room from the base.
            if (style & kResize)
                setRect(rect, false);
        }
    }
}

UExtensibleView::~UExtensibleView()
{
    if (value)
    {
        // The dependency ends first, while the reference still keeps the value alive.
        value->removeDependent(this);
        value->release();
    }
    if (controller)
        controller->release();
}

CmObject* UExtensibleView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The constructor gets neither base nor value, so it builds no extension; the value is bound
    // below with the same reference and dependency the constructor would have set up.
    UExtensibleView* copy =
        new UExtensibleView(getRect(), nullptr, style, nullptr, controller, extensionTemplate.text());
    if (value)
    {
        copy->value = value;
        value->addRef();
        value->addDependent(copy);
    }
    copy->setName(getName().text());
    copy->setAttachment(getAttachment());
    return copy;
}

UView* UExtensibleView::findExtensionView() const
{
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
        if (child != base && !isSeparator(child))
            return child;
    return nullptr;
}

void UExtensibleView::addExtension()
{
    // A second child means the extension is already there, so another message with a positive
    // value adds nothing.
    if (!controller || getChildCount() > 1 || !base)
        return;
    UIWizard* wizard = UIWizard::getCurrentOrShared();
    UView* extension = wizard->createViewByName(extensionTemplate.text(), controller, nullptr);
    if (!extension)
        return;
    // Starts only once the extension exists, so a failed build leaves the window's drawing alone.
    // It lasts to the end of the function, past the message to the controller.
    DeferredDrawing deferred(this);

    const int32_t w = extension->getRect().right - extension->getRect().left;
    const int32_t h = extension->getRect().bottom - extension->getRect().top;
    const int32_t cw = getWidth();
    const int32_t ch = getHeight();
    const bool resize = (style & kResize) != 0;
    FTypes::Rect baseRect = getClientRect();
    FTypes::Rect extensionRect;
    uint32_t fixed = 0;
    uint32_t opposite = 0;
    // The separator's orientation: stacked for top and bottom, keeping the
    // base's edge so that the extension gives up the gap.
    int32_t separatorSide = 0;
    // If several sides are set, left goes before right and right before top; with none of them the
    // extension goes to the bottom.
    if (style & kLeft)
    {
        // In a view 300 wide with an extension 100 wide, kResize gives the extension 0 to 100 and
        // moves the base to 100 to 400. Without it the extension takes 0 to 100 of the existing
        // width, less if the base would fall below kMinimumBase.
        extensionRect = resize ? FTypes::Rect(0, 0, w, ch) : FTypes::Rect(0, 0, std::min(w, cw - kMinimumBase), ch);
        if (resize)
            baseRect = FTypes::Rect(w, 0, w + cw, ch);
        // The edge facing the base is left unattached, so the extension keeps its width; opposite
        // is the mirror image, meant for the base.
        fixed = kAttachLeft | kAttachTop | kAttachBottom;
        opposite = kAttachTop | kAttachRight | kAttachBottom;
        separatorSide = USeparatorView::kKeepSecond;
    }
    else if (style & kRight)
    {
        // Here the base starts at 0 either way. With the same sizes the extension gets 300 to 400
        // when resizing and 200 to 300 otherwise.
        extensionRect =
            resize ? FTypes::Rect(cw, 0, cw + w, ch) : FTypes::Rect(std::max(cw - w, kMinimumBase), 0, cw, ch);
        fixed = kAttachTop | kAttachRight | kAttachBottom;
        opposite = kAttachLeft | kAttachTop | kAttachBottom;
        separatorSide = USeparatorView::kKeepFirst;
    }
    else if (style & kTop)
    {
        extensionRect = resize ? FTypes::Rect(0, 0, cw, h) : FTypes::Rect(0, 0, cw, std::min(h, ch - kMinimumBase));
        if (resize)
            baseRect = FTypes::Rect(0, h, cw, ch + h);
        fixed = kAttachLeft | kAttachTop | kAttachRight;
        opposite = kAttachLeft | kAttachRight | kAttachBottom;
        separatorSide = USeparatorView::kStacked | USeparatorView::kKeepSecond;
    }
    else
    {
        extensionRect =
            resize ? FTypes::Rect(0, ch, cw, ch + h) : FTypes::Rect(0, std::max(ch - h, kMinimumBase), cw, ch);
        fixed = kAttachLeft | kAttachRight | kAttachBottom;
        opposite = kAttachLeft | kAttachTop | kAttachRight;
        separatorSide = USeparatorView::kStacked | USeparatorView::kKeepFirst;
    }
    // Without kResize the base gets what the extension leaves of the client area.
    if (!resize)
        baseRect.subtract(extensionRect);

    // Normally the base takes up later size changes and the extension keeps its size; kInv swaps
    // the roles. With a separator the attachments stay normal and kInv is passed on below as
    // kFirstTakesGrowth.
    if ((style & kInv) && !(style & kSeparator))
    {
        base->setAttachment(opposite);
        extension->setAttachment(kAttachMask);
    }
    else
    {
        extension->setAttachment(fixed);
        base->setAttachment(kAttachMask);
    }

    if (resize)
    {
        // In the example above the two frames together are 400 wide, so dx is 100 and dy 0.
        FTypes::Rect united(baseRect);
        united.unite(extensionRect);
        int32_t dx = (united.right - united.left) - cw;
        int32_t dy = (united.bottom - united.top) - ch;
        const bool kept = hasNoChildLayout();
        // Child layout is off so that growing does not stretch the base; both frames are set
        // explicitly right after.
        setNoChildLayout(true);
        growBy(this, dx, dy);
        setNoChildLayout(kept);
    }
    base->setRect(baseRect, true);
    extension->setRect(extensionRect, true);
    UView::addChild(extension);

    if (style & kSeparator)
    {
        // The two views in reading order: the base keeps its edge, so it is
        // the second where the extension comes first (on the left and on
        // top).
        const bool extensionFirst = (separatorSide & USeparatorView::kKeepSecond) != 0;
        int32_t options = USeparatorView::kLive | separatorSide;
        if (!(style & kFullSeparator))
            options |= USeparatorView::kThin;
        if (style & kInv)
            options |= USeparatorView::kFirstTakesGrowth;
        // Added last, when the two views it is given are already children.
        UView::addChild(
            new USeparatorView(extensionFirst ? extension : base, extensionFirst ? base : extension, options, nullptr));
    }

    // Sent once the extension is in the tree and has its frame.
    FMessage added("View Added");
    controller->handleMessage(&added);
}

void UExtensibleView::removeExtension()
{
    if (!base)
        return;
    DeferredDrawing deferred(this);
    for (UView* child = getFirstChild(); child;)
    {
        // Fetched first, because the child may be gone after its release.
        UView* next = getNextSibling(child);
        if (child != base)
        {
            // The controller hears of each extension while it is still a child; separators go
            // without a message.
            if (controller && !isSeparator(child))
            {
                FMessage reset("Reset State");
                reset.setObject("Parent", child, 0);
                controller->handleMessage(&reset);
            }
            UView::removeChild(child);
            child->release();
        }
        child = next;
    }
    if (style & kResize)
    {
        // The view shrinks to the base's present size, not to the one it had before the extension
        // came: a base now 320 wide in a view 420 wide gives dx -100.
        const int32_t w = base->getRect().right - base->getRect().left;
        const int32_t h = base->getRect().bottom - base->getRect().top;
        int32_t dx = w - getWidth();
        int32_t dy = h - getHeight();
        const bool kept = hasNoChildLayout();
        setNoChildLayout(true);
        growBy(this, dx, dy);
        setNoChildLayout(kept);
        // Back to the origin, since an extension on the left or on top had shifted the base.
        base->setRect(FTypes::Rect(0, 0, w, h), true);
    }
    else
        base->setRect(getClientRect(), true);
    // With kInv the base may have been attached on three edges only.
    base->setAttachment(kAttachMask);
}

// Climbs to the topmost view, resizes that first and then each level on the way back. dx and dy go
// in as the growth wanted and come out as the growth the topmost view reached, so the levels below
// it all use the same amounts.
void UExtensibleView::growBy(UView* view, int32_t& dx, int32_t& dy)
{
    // A copy, because the old size is still needed after setRect().
    const URect old = view->getRect();
    if (UView* parent = view->getParent())
    {
        // Out of the parent while it grows, so that its attachment layout
        // neither moves nor stretches the view; back at its old place after.
        const int32_t index = indexOfChild(parent, view);
        parent->removeChild(view);
        growBy(parent, dx, dy);
        view->setRect(FTypes::Rect(old.left, old.top, old.right + dx, old.bottom + dy), true);
        parent->insertChild(index, view);
        return;
    }
    view->setRect(FTypes::Rect(old.left, old.top, old.right + dx, old.bottom + dy), true);
    // A window may limit its size: the descendants grow by what it got.
    const URect& achieved = view->getRect();
    dx = (achieved.right - achieved.left) - (old.right - old.left);
    dy = (achieved.bottom - achieved.top) - (old.bottom - old.top);
}

// Only the size of rect is applied; the view's left and top stay. Asked for 400 on a view 300
// wide, it requests 100 more, and if the window allows just 60, rect comes back 360 wide.
void UExtensibleView::resizeTo(UView* view, FTypes::Rect& rect)
{
    const URect& old = view->getRect();
    int32_t dx = (rect.right - rect.left) - (old.right - old.left);
    int32_t dy = (rect.bottom - rect.top) - (old.bottom - old.top);
    growBy(view, dx, dy);
    const URect& achieved = view->getRect();
    rect.right = rect.left + (achieved.right - achieved.left);
    rect.bottom = rect.top + (achieved.bottom - achieved.top);
}

void UExtensibleView::update(CmObject* subject, int32_t message)
{
    // Once the value has been dropped, whatever still arrives goes to the base class.
    if (!value || subject != value)
        return UView::update(subject, message);
    if (message == 1)
    {
        // Repeated messages do no harm: with an extension present nothing is added, and without
        // one only the base is fitted again.
        if (value->getValue() <= 0)
            removeExtension();
        else
            addExtension();
    }
    else if (message == kDestroyed)
    {
        UValue* dying = value;
        // Cleared before the dependency is removed, so the destructor does not touch the value a
        // second time.
        value = nullptr;
        dying->removeDependent(this);
        // A value being destroyed has no reference left to give back.
        if (dying->getRefCount() > 1)
            dying->release();
    }
}

bool UExtensibleView::writeToAttributes(FAttributes& attributes)
{
    UView* extension = findExtensionView();
    // Without an extension there is nothing to save, which counts as success.
    if (!extension || !base)
        return true;
    URect baseRect(base->getRect());
    URect extensionRect(extension->getRect());
    attributes.storeObject("BaseViewRect", &baseRect);
    attributes.storeObject("ExtendedViewRect", &extensionRect);
    return true;
}

bool UExtensibleView::readFromAttributes(FAttributes& attributes)
{
    UView* extension = findExtensionView();
    if (!extension || !base)
        return true;
    // Both entries are required before anything changes, so an incomplete record leaves the
    // present frames as they are.
    if (!attributes.getSubAttributes("BaseViewRect") || !attributes.getSubAttributes("ExtendedViewRect"))
        return false;
    URect baseRect(base->getRect());
    URect extensionRect(extension->getRect());
    attributes.restoreObject("BaseViewRect", &baseRect);
    attributes.restoreObject("ExtendedViewRect", &extensionRect);
    // The state comes from a file: keep both inside the view.
    const URect client = getClientRect();
    // In a view 300 wide a stored frame from 100 to 400 is cut to 100 to 300.
    baseRect.intersect(client);
    extensionRect.intersect(client);
    const bool kept = hasNoChildLayout();
    setNoChildLayout(true);
    base->setRect(baseRect, true);
    extension->setRect(extensionRect, true);
    setNoChildLayout(kept);
    return true;
}
