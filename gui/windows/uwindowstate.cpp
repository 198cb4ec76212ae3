// The window's state kept between runs: the defaults group it remembers its
// size, position, opacity and sub-view states in, and the attribute form of
// window layouts and content views.

#include <algorithm>
#include <cmath>
#include <deque>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/geometry/upoint.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/windows/uwindow.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

namespace
{

// A window with just one of the two styles neither stores nor restores its opacity.
bool keepsOpacity(uint32_t style)
{
    return (style & UWindow::kTransparent) && (style & UWindow::kMenu);
}

// The window's group in the program-wide pool, made when missing; null when
// the window keeps nothing there (neither size nor position nor what
// keepsMore says), or without a pool (or after it closed).
FDefaults* stateGroup(UWindow& window, bool keepsMore)
{
    if (!keepsMore && !(window.getStyle() & (UWindow::kRememberSize | UWindow::kRememberPosition)))
        return nullptr;
    FDefaultPool* pool = FDefaultPool::get();
    return pool ? pool->getGroup(window.getStorageName(), window.getStorageId(), true) : nullptr;
}

// Opacity read from outside: a number in 0..1 (1 for anything else).
float sanitizedOpacity(double value)
{
    // Finite values are clamped, so 1.7 gives 1 and -0.2 gives 0. NaN would pass through the clamp
    // unchanged, hence the test before it.
    return std::isfinite(value) ? float(std::clamp(value, 0.0, 1.0)) : 1.0f;
}

}  // namespace

// Settles the name on the first call and keeps it, so later changes to the children no longer
// affect it. A first child of a class derived from UBaseView gives its class name; a plain
// UBaseView says too little, so the controller's object is asked instead. The window's own class
// name is the fallback.
const char* UWindow::getStorageName()
{
    if (!storageName.isEmpty())
        return storageName.text();
    UView* first = getFirstChild();
    if (first && first->isKindOf("UBaseView"))
    {
        if (!CmObject::isSameName(first->getClassName(), "UBaseView"))
            storageName = first->getClassName();
        else if (CmObject* object = controller ? controller->getObject() : nullptr)
            storageName = object->getClassName();
    }
    if (storageName.isEmpty())
        storageName = getClassName();
    return storageName.text();
}

// The inverse of saveStateToDefaults. Sub-view states come last, once the window has its
// remembered size and position.
void UWindow::applyRememberedState()
{
    const bool rememberViews = (style & kRememberViews) && getChildCount() > 0;
    const bool opacityKept = keepsOpacity(style);
    FDefaults* group = stateGroup(*this, rememberViews || opacityKept);
    if (!group)
        return;
    // An entry that does not cast to UPoint leaves the current size alone.
    if (style & kRememberSize)
        if (UPoint* size = cmCast<UPoint>(group->getObject("Size")))
            setSize(*size);
    if (style & kRememberPosition)
        if (UPoint* location = cmCast<UPoint>(group->getObject("Location")))
            setPosition(*location);
    if (opacityKept)
    {
        // The result of getFloat is not checked: if it leaves the value alone, the window becomes
        // fully opaque.
        double value = 1.0;
        group->getFloat("Opacity", &value);
        setOpacity(sanitizedOpacity(value));
    }
    if (rememberViews)
        if (FAttributes* views = cmCast<FAttributes>(group->getObject("Subviews")))
            readSubviewStates(*views);
}

void UWindow::saveStateToDefaults()
{
    // Goes out before anything is read from the window and even when the window stores nothing.
    // The content view is told only when there is no controller or the controller answers 0.
    FMessage beforeClose("Before Close");
    beforeClose.setObject("Window", this, 0);
    if (!controller || controller->handleMessage(&beforeClose) == 0)
        if (UView* content = getBaseViewChild())
            content->handleMessage(&beforeClose);

    const bool rememberViews = (style & kRememberViews) && getChildCount() > 0;
    const bool opacityKept = keepsOpacity(style);
    FDefaults* group = stateGroup(*this, rememberViews || opacityKept);
    if (!group)
        return;
    FTypes::Point point;
    if (style & kRememberSize)
    {
        getSize(point);
        group->setObject("Size", new UPoint(point));
    }
    if (style & kRememberPosition)
    {
        getPosition(point);
        group->setObject("Location", new UPoint(point));
    }
    // Removing the entry, not just skipping the write, also drops the states an earlier save left
    // there.
    if (rememberViews)
    {
        // States taken at a maximised or minimised size would be wrong at
        // the next show.
        if (state & (kMaximized | kMinimized))
            group->remove("Subviews");
        else
        {
            CmRef<FAttributes> views = CmRef<FAttributes>::adopt(new FAttributes);
            writeSubviewStates(*views);
            group->setObject("Subviews", views.detach());
        }
    }
    if (opacityKept)
        group->setFloat("Opacity", opacity);
}

// Position is always written, while size depends on kSizable and not on the kRememberSize style
// that governs the defaults group.
bool UWindow::writeToAttributes(FAttributes& attributes)
{
    FTypes::Point point;
    getPosition(point);
    UPoint position(point);
    attributes.storeObject("Position", &position);
    if (style & kSizable)
    {
        getSize(point);
        UPoint size(point);
        attributes.storeObject("Size", &size);
    }
    if (isMinimized())
        attributes.setInt32("Minimized", 1);
    if (state & kMaximized)
        attributes.setInt32("Maximized", 1);
    if (keepsOpacity(style))
        attributes.setDouble("Opacity", opacity);
    if (style & kRememberViews)
        writeSubviewStates(attributes);
    return true;
}

// Maximise and minimise run first because the frame test below depends on the state they leave.
// They are also called with false, so a layout can take a window out of either state.
bool UWindow::readFromAttributes(FAttributes& attributes)
{
    if (style & kMaximizeBox)
        maximize(attributes.getInt64("Maximized") != 0);
    if (style & kMinimizeBox)
        minimize(attributes.getInt64("Minimized") != 0);
    // A hidden window that is still minimised or maximised skips the stored position and size; a
    // visible one takes them in any state.
    if (isVisible() || !(state & (kMinimized | kMaximized)))
    {
        UPoint point;
        if (FAttributes* position = attributes.getSubAttributes("Position"))
        {
            // Starts from the current position, so a coordinate the read does not set keeps its
            // present value.
            getPosition(point);
            point.readFromAttributes(*position);
            setPosition(point);
        }
        if (FAttributes* size = (style & kSizable) ? attributes.getSubAttributes("Size") : nullptr)
        {
            getSize(point);
            point.readFromAttributes(*size);
            setSize(point);
        }
    }
    // Without a stored opacity the window keeps the one it has, unlike in applyRememberedState.
    double value = 1.0;
    if (keepsOpacity(style) && attributes.getDouble("Opacity", &value))
        setOpacity(sanitizedOpacity(value));
    if (style & kRememberViews)
        readSubviewStates(attributes);
    return true;
}

// Walks the tree breadth first: with children A and B, and C inside A, the order is A, B, C. This
// order is the only link between views and stored entries, so changing it would hand states to the
// wrong views.
void UWindow::collectStorableViews(std::vector<UView*>& out) const
{
    std::deque<const UView*> parents{this};
    while (!parents.empty())
    {
        const UView* parent = parents.front();
        parents.pop_front();
        for (UView* child = parent->getFirstChild(); child; child = parent->getNextSibling(child))
        {
            if (child->getFlags() & kKeepsState)
                out.push_back(child);
            // A view that keeps its state is still searched for children that do so too.
            if (child->getChildCount() > 0)
                parents.push_back(child);
        }
    }
}

bool UWindow::writeSubviewStates(FAttributes& attributes)
{
    if (getChildCount() == 0)
        return true;
    std::vector<UView*> views;
    collectStorableViews(views);
    attributes.setInt32("NumStorageViews", int32_t(views.size()));
    for (UView* view : views)
    {
        // Each view gets an entry, whatever it writes into it, so that the positions stay aligned
        // for reading.
        CmRef<FAttributes> entry = CmRef<FAttributes>::adopt(new FAttributes);
        view->writeToAttributes(*entry);
        attributes.appendSubAttributes("SubViews", entry.detach());
    }
    return true;
}

// Pairs the first entry with the first collected view, and so on. With three views and two entries
// the third view stays as it is; surplus entries are ignored.
bool UWindow::readSubviewStates(FAttributes& attributes)
{
    if (getChildCount() == 0)
        return true;
    std::vector<UView*> views;
    collectStorableViews(views);
    for (UView* view : views)
    {
        // The list decides how far reading goes, never a stored count.
        CmRef<FAttributes> entry = CmRef<FAttributes>::adopt(attributes.getNextSubAttributes("SubViews"));
        if (!entry)
            break;
        view->readFromAttributes(*entry);
    }
    // Rewinds the list, so that another read of the same attributes starts at the first entry
    // again and not where this one stopped.
    attributes.resetListCursor("SubViews");
    return true;
}
