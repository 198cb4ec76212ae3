/*
 * Implements a view that routes mouse, key and drag input to an interactive tool, a selection and
 * an edit unit. A mouse press asks nested viewers, then the tool, for a manipulator, tracks it and
 * passes the finished gesture to a handler, the target viewer or the tool. A drop of the viewer's
 * own drag becomes an "Edit" action sent through handleMessage. A viewer without a tool borrows
 * that of an enclosing viewer, while the cross hair belongs to the outermost viewer and is
 * mirrored to others through the edit unit. Cross hair creation and drag modifiers come from hooks
 * shared by all viewers.
 */
#include "appframework/viewers/gviewer.h"

#include <memory>
#include <utility>
#include <vector>

#include "appframework/application/gselectionlist.h"
#include "appframework/tools/gdragfeedback.h"
#include "appframework/tools/ginterpreter.h"
#include "appframework/tools/gmanipulator.h"
#include "appframework/tools/iviewertool.h"
#include "appframework/viewers/ieditunit.h"
#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/commands/gaction.h"
#include "gui/dataexchange/uclipboard.h"
#include "gui/dataexchange/uconverter.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "gui/keys/ukeycode.h"
#include "gui/values/uvalue.h"
#include "gui/views/uviewhooks.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS_RECORD(
    GViewer, UView, []() -> CmObject* { return new GViewer; }, 0)

constinit const FUID GViewer::iid(0x699D021C, 0x2FFE4BB6, 0x9CB3F2A8, 0x383E7B67);

namespace
{

// These hooks are shared by all viewers and stay null until registered, so their users below test
// them before calling.
GViewer::DragModifierLookup dragModifierLookup = nullptr;
GViewer::CrossHairFactory crossHairFactory = nullptr;
GViewer::CrossHairEnabled crossHairEnabled = nullptr;

// A variant of the "Drag & Drop" edit modifiers, the default while no lookup
// is registered.
int32_t dragModifiers(const char* variant, int32_t fallback)
{
    return dragModifierLookup ? dragModifierLookup(variant, fallback) : fallback;
}

int32_t currentModifiers()
{
    return int32_t(PlatformInput::get().modifiers);
}

// Edit actions whose availability follows a non-empty selection.
bool needsSelectedObjects(const FString& name)
{
    const int32_t mode = FTypes::String::getDefaultCaseMode();
    for (const char* candidate : {"Delete", "Cut", "Copy", "Select None"})
        if (name.compareCString(candidate, mode) == 0)
            return true;
    return false;
}

}  // namespace

GViewer::GViewer() = default;

GViewer::GViewer(const FTypes::Rect& frame, CmObject* newModel) : UView(frame)
{
    setModel(newModel);
}

GViewer::~GViewer()
{
    // Notifications are switched off first, so that letting go of the selection does not call back
    // into a viewer under destruction. The selection may outlive the viewer through other
    // references, hence viewerGone.
    if (selection)
    {
        selection->setNotifying(false);
        selection->viewerGone(this);
    }
    selection = nullptr;
    // The tool is reference counted and can live on elsewhere, so its pointer back to this viewer
    // has to be cleared before the reference goes.
    if (IViewerTool* own = IViewerTool::fromObject(tool.get()))
        own->setView(nullptr);
    tool = nullptr;
    crossHair.reset();
    // Passing null also unregisters this viewer from the model's dependents, which would otherwise
    // keep a dangling pointer.
    setModel(nullptr);
}

CmObject* GViewer::clone() const
{
    // A subclass that does not provide its own clone gets null here instead of a copy cut down to
    // a plain GViewer.
    if (!copiesOwnClass(this))
        return nullptr;
    // The constructor registers the copy as a dependent of the same model. Tool, selection and
    // edit unit are shared with the original, not duplicated.
    GViewer* copy = new GViewer(getRect(), model.get());
    copy->tool = tool;
    copy->selection = selection;
    copy->editUnit = editUnit;
    copy->viewerFlags = viewerFlags;
    return copy;
}

void GViewer::setModel(CmObject* newModel)
{
    // The viewer leaves the old model while the reference still keeps that model alive. Setting
    // the same model again removes and re-adds the viewer, so it ends up registered once.
    if (model)
        model->removeDependent(this);
    model = CmRef<CmObject>::retain(newModel);
    if (model)
        model->addDependent(this);
}

void GViewer::setEditUnit(IEditUnit* unit)
{
    editUnit = unit;
    CmArray children;
    // Nested viewers take the same unit, and each passes it on to its own children through this
    // same method. A null unit is spread in the same way.
    if (collectViewsOfClass(kViewerClassName, &children, false))
        for (int32_t i = 0; i < children.getCount(); ++i)
            if (GViewer* child = cmCast<GViewer>(children.at(i)))
                child->setEditUnit(unit);
}

IEditController* GViewer::getEditController() const
{
    return editUnit ? editUnit->getEditController() : nullptr;
}

void GViewer::setSelection(GSelection* newSelection)
{
    // Takes over the caller's reference; a caller that wants to keep using the selection needs one
    // of its own.
    selection = CmRef<GSelection>::adopt(newSelection);
}

GSelection* GViewer::getSelection()
{
    // The selection is created on first use, so code that must not create one tests the member
    // directly, as handleMessage does for "Delete" or "Copy".
    if (!selection)
        selection = CmRef<GSelection>::adopt(createSelection());
    return selection.get();
}

GSelection* GViewer::createSelection()
{
    // The caller owns the returned reference; getSelection and setTool both adopt it.
    return new GSelectionList(this);
}

CmObject* GViewer::createDragObject(GSelection*)
{
    return nullptr;
}

GManipulator* GViewer::createManipulator(IViewerTool* viewerTool, const FTypes::Point& where)
{
    // Null means that no nested viewer wants the press, and onMouseDown then asks the tool to make
    // a manipulator for this viewer.
    if (!getFirstChild())
        return nullptr;
    CmArray views;
    collectViewsAt(where, &views, true);
    GViewer* best = nullptr;
    for (int32_t i = 0; i < views.getCount(); ++i)
    {
        GViewer* candidate = cmCast<GViewer>(views.at(i));
        // Picks the viewer with the smallest depth, leaving out this one: of candidates at depths
        // 5 and 3, the one at 3 wins. Deeper viewers get their turn when that one runs the same
        // search.
        if (candidate && candidate != this && (!best || candidate->getDepth() < best->getDepth()))
            best = candidate;
    }
    if (!best)
        return nullptr;
    // The two viewers have different origins, so the point travels through window coordinates to
    // reach the nested viewer's own.
    FTypes::Point local = where;
    localToWindow(local);
    best->windowToLocal(local);
    return best->createManipulator(viewerTool, local);
}

bool GViewer::performManipulation(GManipulator*)
{
    return false;
}

bool GViewer::collectObjectsInRect(const FTypes::Rect&, CmContainer&)
{
    return false;
}

void GViewer::scrollForDrag(UDragPack* pack, bool horizontal, bool vertical)
{
    FTypes::Rect bounds;
    FTypes::Rect visible;
    if (!getDragBounds(pack, bounds) || !getVisibleRect(visible))
        return;
    // Only the top left corner of the dragged bounds decides; if it is already visible, nothing
    // scrolls even when the rest sticks out.
    const FTypes::Point corner(bounds.left, bounds.top);
    UView* scroller = getScrollView();
    IViewScrollHook* scrolling = UViewHooks::get().scrolling;
    if (visible.pointInside(corner) || !scroller || !scrolling)
        return;
    if (horizontal && (corner.x < visible.left || corner.x > visible.right))
    {
        // The new scroll value leaves a margin before the corner. With a visible range of 0 to 400
        // and the corner at 500, the value becomes 500 minus kDragScrollMargin.
        if (UValue* value = scrolling->getScrollValue(scroller, false))
            value->setValueAndNotify(corner.x - kDragScrollMargin);
        // Automatic scrolling is suspended for the horizontal direction only, and also when the
        // scroller has no horizontal value.
        if (IEditController* controller = getEditController())
            controller->suspendAutoScroll();
    }
    if (vertical && (corner.y < visible.top || corner.y > visible.bottom))
        if (UValue* value = scrolling->getScrollValue(scroller, true))
            value->setValueAndNotify(corner.y - kDragScrollMargin);
}

bool GViewer::acceptsObject(const FTypes::Point&, CmObject*)
{
    return false;
}

bool GViewer::collectDraggedArea(GSelection* selection, CmLinkedList& found)
{
    // The list merely refers to the objects, so clearing or destroying it must not release them.
    // Callers that need an object for longer retain it, as prepareDragPackage does.
    found.setOwnership(CmContainer::kNotOwned);
    FTypes::Rect bounds;
    return getSelectionBounds(selection, bounds) && collectObjectsInRect(bounds, found);
}

bool GViewer::acceptsDrop(const FTypes::Point& where, UDragPack* pack)
{
    if (!pack)
        return false;
    // The viewer's own drags are accepted without looking at the contents; dropDragged sorts out
    // move or copy later.
    if (pack->isSource(this))
        return true;
    if (GSelection* dragged = cmCast<GSelection>(pack->getItem(0, "GSelection")))
    {
        GViewer* owner = cmCast<GViewer>(dragged->getViewer());
        if (!owner)
            return false;
        // A drag object from the owning viewer stands for the whole selection and replaces it in
        // the package. Later calls during the same drag therefore find that object and take the
        // item loop at the end.
        if (CmObject* object = owner->createDragObject(dragged))
        {
            // Keep the selection alive while the package lets go of it.
            CmRef<GSelection> held = CmRef<GSelection>::retain(dragged);
            pack->removeAll();
            pack->add(object);
            // Gives up the creation reference; from here on the package's own reference keeps the
            // object alive for the check below.
            object->release();
            return acceptsObject(where, object);
        }
        // An area selection is judged by the objects inside its bounds, and one acceptable object
        // is enough.
        if (owner->getSelectionKind(dragged) == kAreaSelection)
        {
            CmLinkedList found;
            if (!owner->collectDraggedArea(dragged, found))
                return false;
            for (int32_t i = 0; i < found.getCount(); ++i)
                if (acceptsObject(where, found.at(i)))
                    return true;
            return false;
        }
        // For other selections one usable element is enough too. An element also counts when it
        // can be converted to a GModel, the conversion that prepareDragPackage carries out.
        std::unique_ptr<CmIterator> it(dragged->newSelectionIterator());
        while (!it->isDone())
        {
            CmObject* object = it->next();
            if (object && (acceptsObject(where, object) || UConverter::canConvert(object, "GModel")))
                return true;
        }
        return false;
    }
    // A package without items is accepted: the drop decides what it means.
    if (pack->getCount() == 0)
        return true;
    // Goes through the items from last to first and stops at the first one accepted.
    for (int32_t i = pack->getCount() - 1; i >= 0; --i)
        if (CmObject* item = pack->getItem(i, "CmObject"); item && acceptsObject(where, item))
            return true;
    return false;
}

bool GViewer::prepareDragPackage(UDragPack* pack)
{
    // False means the package was left alone because it is this viewer's own drag or holds no
    // usable selection. True means a selection was found.
    if (!pack || pack->isSource(this))
        return false;
    GSelection* dragged = cmCast<GSelection>(pack->getItem(0, "GSelection"));
    GViewer* owner = dragged ? cmCast<GViewer>(dragged->getViewer()) : nullptr;
    if (!owner || dragged->getCount() == 0)
        return false;
    // The selection stays alive while the package lets go of it.
    CmRef<GSelection> held = CmRef<GSelection>::retain(dragged);
    // What replaces the selection, held until the package has its own
    // references.
    std::vector<CmRef<CmObject>> objects;
    if (CmObject* object = owner->createDragObject(dragged))
        objects.push_back(CmRef<CmObject>::adopt(object));
    else if (owner->getSelectionKind(dragged) == kAreaSelection)
    {
        CmLinkedList found;
        // With no area to collect from, the package keeps its selection, yet the result is still
        // true.
        if (!owner->collectDraggedArea(dragged, found))
            return true;
        for (int32_t i = 0; i < found.getCount(); ++i)
            objects.push_back(CmRef<CmObject>::retain(found.at(i)));
    }
    else
    {
        std::unique_ptr<CmIterator> it(dragged->newSelectionIterator());
        while (!it->isDone())
        {
            CmObject* object = it->next();
            if (!object)
                continue;
            // Elements that are not a GModel are converted; if conversion yields nothing, the
            // original element goes into the package instead.
            CmRef<CmObject> model;
            if (!object->isKindOf("GModel"))
                model = CmRef<CmObject>::adopt(UConverter::convert(object, "GModel"));
            objects.push_back(model ? std::move(model) : CmRef<CmObject>::retain(object));
        }
    }
    // The package is emptied only after the replacements have been gathered, because the iteration
    // above still needs the selection and its owner.
    pack->removeAll();
    for (const CmRef<CmObject>& object : objects)
        pack->add(object.get());
    return true;
}

IViewerTool* GViewer::getTool() const
{
    // A viewer's own tool takes precedence. Otherwise the call repeats outwards, so one tool set
    // on an outer viewer serves the viewers nested in it.
    if (IViewerTool* own = IViewerTool::fromObject(tool.get()))
        return own;
    GViewer* outer = findEnclosingViewer(const_cast<GViewer*>(this));
    return outer ? outer->getTool() : nullptr;
}

void GViewer::setTool(CmObject* newTool)
{
    IViewerTool* next = IViewerTool::fromObject(newTool);
    // Kinds are bit flags. A tool with kinds 3 keeps a selection of kind 1, since 3 & 1 is 1, but
    // drops one of kind 4, since 3 & 4 is 0. Kinds of 0 place no demand, and kKeepsSelection
    // overrides the test.
    const int32_t kinds = next ? next->getSelectionKinds() : 0;
    const bool dropSelection =
        selection && kinds != 0 && !(viewerFlags & kKeepsSelection) && (kinds & getSelectionKind(selection.get())) == 0;
    if (dropSelection)
    {
        // The announcement has to come before the removal, while the selection still holds its
        // elements.
        selectionWillChange(selection.get());
        selection->removeAll();
    }
    // The old tool is cut off from the viewer before the reference is replaced, because that
    // assignment may destroy it. Its cross hair goes as well, here and in the other viewers.
    if (IViewerTool* old = IViewerTool::fromObject(tool.get()))
    {
        if (old->getToolFlags() & IViewerTool::kCrossHairTool)
            hideCrossHair(false);
        old->setView(nullptr);
    }
    // An object that is not a viewer tool is treated like null, and the viewer then falls back to
    // an enclosing viewer's tool.
    tool = CmRef<CmObject>::retain(next ? newTool : nullptr);
    if (dropSelection)
        selection = nullptr;
    if (next)
    {
        setWantsFocus(true);
        next->setView(this);
    }
    // The replacement is made after the new tool is installed, so an override of createSelection
    // can choose a type that suits it.
    if (dropSelection)
        selection = CmRef<GSelection>::adopt(createSelection());
}

bool GViewer::constrainPoint(FTypes::Point& point, UDataPackage* package)
{
    // The point is changed in place. moveCrossHair relies on this to put the cross hair on the
    // snapped position.
    snapPoint(point, package);
    return true;
}

void GViewer::drawCrossHair(const FTypes::Rect& update)
{
    if (crossHair)
        crossHair->draw(update);
}

int32_t GViewer::handleMessage(FMessage* message)
{
    // Answers whether an edit command is available: 1 for yes, 0 for no or not concerned, -1 when
    // the message carries no action. "Interpret" also gets 0 here, so dropDragged reports a
    // refusal unless an override handles that message.
    if (!message || !message->isName("CanInterpret"))
        return 0;
    GAction* action = cmCast<GAction>(message->getObject("Action"));
    if (!action)
        return -1;
    const int32_t mode = FTypes::String::getDefaultCaseMode();
    if (action->getCategory().compareCString("Edit", mode) != 0)
        return 0;
    const FString& name = action->getName();
    // Goes through getSelection, which creates a selection if there is none; the command is
    // available even when nothing is selected yet.
    if (name.compareCString("Select All", mode) == 0)
        return getSelection() ? 1 : 0;
    if (needsSelectedObjects(name))
        return selection && selection->getCount() > 0 ? 1 : 0;
    if (name.compareCString("Paste", mode) == 0)
    {
        UClipboard* clipboard = UClipboard::get();
        return clipboard && clipboard->getCount() > 0 ? 1 : 0;
    }
    return 0;
}

bool GViewer::onMouseDown(const FTypes::Point& where)
{
    IViewerTool* viewerTool = getTool();
    if (!viewerTool)
        return false;
    IEditController* controller = getEditController();
    // Nested viewers come first, so a press on an inner viewer is handled there and not by this
    // viewer's tool.
    GManipulator* made = createManipulator(viewerTool, where);
    if (!made)
        made = viewerTool->createManipulator(this, where);
    if (!made)
        return false;
    CmRef<GManipulator> manipulator = CmRef<GManipulator>::adopt(made);
    // Tracking mode is switched on just for manipulators that ask for it, and off again right
    // after track returns, whether or not the gesture started.
    const bool bracket = controller && (manipulator->getFlags() & GManipulator::kBracketTracking);
    if (bracket)
        controller->setTracking(true);
    const bool started = manipulator->track();
    if (bracket)
        controller->setTracking(false);
    // The target stays alive until it has heard that the gesture finished.
    CmRef<UView> target = CmRef<UView>::retain(manipulator->getView() ? manipulator->getView() : this);
    bool result = true;
    if (started)
    {
        // A finish handler replaces the other two ways entirely. Without one the target viewer is
        // asked first, and the tool only if the viewer declines.
        if (GInterpreter* interpreter = manipulator->getFinishHandler())
            result = interpreter->interpret(manipulator.get());
        else
        {
            GViewer* targetViewer = cmCast<GViewer>(target.get());
            result = (targetViewer && targetViewer->performManipulation(manipulator.get())) ||
                     viewerTool->performManipulation(manipulator.get());
        }
    }
    // The manipulator is released before the message goes out, and the message is sent even when
    // track returned false. In that case the result remains true.
    manipulator = nullptr;
    CmRef<FMessage> finished = CmRef<FMessage>::adopt(new FMessage("ManipulatorFinished"));
    target->handleMessage(finished.get());
    return result;
}

bool GViewer::onMouseMove(const FTypes::Point& where)
{
    if (IViewerTool* viewerTool = getTool())
    {
        viewerTool->mouseMoved(where, true);
        // Moves the cross hair in the other viewers too. Without a cross hair of its own the
        // viewer does nothing here.
        if (viewerTool->getToolFlags() & IViewerTool::kCrossHairTool)
            moveCrossHair(where, nullptr, false);
    }
    return false;
}

bool GViewer::onMouseEnter(const FTypes::Point& where)
{
    IViewerTool* viewerTool = getTool();
    if (!viewerTool)
        return true;
    // Keys may have changed while the pointer was elsewhere, so the tool is brought up to date
    // before it picks a cursor.
    viewerTool->setModifierState(currentModifiers());
    // The tool keeps its cursor; the controller takes over a reference.
    CmObject* cursor = viewerTool->getCursor(where);
    if (cursor)
        cursor->addRef();
    setCursor(cursor);
    if ((viewerTool->getToolFlags() & IViewerTool::kCrossHairTool) && isCrossHairEnabled())
        showCrossHair(where, nullptr, false, false);
    else
        hideCrossHair(false);
    return true;
}

bool GViewer::onMouseLeave(const FTypes::Point& where)
{
    if (IViewerTool* viewerTool = getTool())
    {
        viewerTool->setModifierState(0);
        // The false flag tells the tool that the pointer has left, in contrast to the true passed
        // by onMouseMove.
        viewerTool->mouseMoved(where, false);
        hideCrossHair(false);
    }
    return true;
}

void GViewer::modifierKeyChanged(const UKeyCode& key, bool down)
{
    // Only the viewer's own tool is followed here, not one borrowed through getTool. Keys that
    // carry a character are no plain modifier presses and are skipped.
    IViewerTool* own = IViewerTool::fromObject(tool.get());
    if (!own || key.character != 0)
        return;
    int32_t bit = 0;
    switch (key.virtualKey)
    {
        case kShiftKey:
            bit = UKeyCode::kShift;
            break;
        case kCommandKey:
            bit = UKeyCode::kCommand;
            break;
        case kOptionKey:
            bit = UKeyCode::kOption;
            break;
        default:
            return;
    }
    const int32_t state = own->getModifierState();
    // A repeated event that changes nothing ends here, so holding Shift down does not cause a
    // stream of moves.
    if (((state & bit) != 0) == down)
        return;
    // Only the one bit changes: with Shift held, pressing Option gives Shift plus Option, and
    // releasing Shift then leaves Option.
    own->setModifierState(down ? state | bit : state & ~bit);
    FTypes::Point mouse;
    FTypes::Rect visible;
    getMousePosition(mouse);
    // The pointer has not moved, but the tool may react differently with the new modifiers, so a
    // move is replayed at the current position if it is visible.
    if (getVisibleRect(visible) && visible.pointInside(mouse))
        onMouseMove(mouse);
}

bool GViewer::onKeyDown(const UKeyCode& key)
{
    // The tool learns of the modifier before the base class handles the key.
    modifierKeyChanged(key, true);
    return UView::onKeyDown(UKeyCode::UKeyCodeCopy(key));
}

bool GViewer::onKeyUp(const UKeyCode& key)
{
    modifierKeyChanged(key, false);
    return UView::onKeyUp(UKeyCode::UKeyCodeCopy(key));
}

void GViewer::onFocus()
{
    if (editUnit)
    {
        // The unit becomes active before this viewer is made its current one, and both happen
        // before the base class handles the focus.
        editUnit->activate();
        editUnit->makeCurrentViewer(this);
    }
    UView::onFocus();
}

bool GViewer::onAttached(UView* parent)
{
    if (!editUnit)
    {
        // A nested viewer shares its outer viewer's unit without joining it.
        if (GViewer* outer = findEnclosingViewer(this))
            editUnit = outer->getEditUnit();
        else
            for (UView* ancestor = getParent() ? getParent() : parent; ancestor; ancestor = ancestor->getParent())
                if (IEditUnitOwner* frame = IEditUnitOwner::fromView(ancestor))
                {
                    // Joins the unit of the nearest owner among the ancestors. The search stops at
                    // that owner even if it has no unit.
                    if (IEditUnit* unit = frame->getEditUnit())
                        unit->addViewer(this);
                    break;
                }
    }
    return UView::onAttached(parent);
}

bool GViewer::onDetached(UView* parent)
{
    // Leaves the unit while the pointer is still set; the member itself is not cleared here.
    if (editUnit)
        editUnit->removeViewer(this);
    return UView::onDetached(parent);
}

bool GViewer::onDragEnter(const FTypes::Point& where, UDragPack* pack)
{
    if (!pack)
        return false;
    FTypes::String text;
    FTypes::Rect bounds;
    // A foreign drag that offers neither text nor bounds has nothing to show, so it gets a plain
    // acceptance check without feedback or tracking mode.
    if (!pack->isSource(this) && !getDragText(where, pack, text) && !getDragBounds(pack, bounds))
        return acceptsDrop(where, pack);
    if (IEditController* controller = getEditController())
        controller->setTracking(true);
    GDragFeedback* feedback = new GDragFeedback(this, pack);
    if (usesDragOverlay())
        feedback->setFlags(feedback->getFlags() | GDragFeedback::kShowCrossHair);
    pack->setFeedback(feedback);
    return true;
}

bool GViewer::onDragLeave(const FTypes::Point&, UDragPack*)
{
    if (IEditController* controller = getEditController())
        controller->setTracking(false);
    return true;
}

bool GViewer::onDragOver(const FTypes::Point& where, UDragPack* pack)
{
    return acceptsDrop(where, pack);
}

int32_t GViewer::onDrop(const FTypes::Point& where, UDragPack* pack)
{
    return dropDragged(where, pack);
}

int32_t GViewer::dropDragged(const FTypes::Point& where, UDragPack* pack)
{
    // Handles drags that began in this viewer; packages from elsewhere are refused at this level.
    if (!pack || !pack->isSource(this))
        return kDropRefused;
    const GDragFeedback feedback(this, pack);
    const FTypes::Point grab = feedback.getGrabOffset();

    // The direction constraint is masked out because it may be held along with a copy key. With
    // the defaults, Command plus Option still counts as Option and makes a copy.
    const int32_t held = currentModifiers() & ~dragModifiers("Constraint Direction", UKeyCode::kCommand);
    const int32_t copy = dragModifiers("Copy", UKeyCode::kOption);
    const int32_t sharedCopy = dragModifiers("Shared Copy", UKeyCode::kShift | UKeyCode::kOption);
    int32_t result = kDropMoved;
    CmRef<GAction> action;
    // The match is exact: by default Option duplicates, Shift plus Option duplicates with
    // "LightCopy", and Shift alone moves. The zero test keeps a lookup that returns 0 from turning
    // a plain drag into a copy.
    if (held != 0 && (held == copy || held == sharedCopy))
    {
        action = CmRef<GAction>::adopt(new GAction("Edit", "Duplicate"));
        if (held == sharedCopy)
            action->setInt("LightCopy", 1);
        result = kDropTaken;
    }
    else
        action = CmRef<GAction>::adopt(new GAction("Edit", "Move"));

    UPoint* origin = new UPoint(pack->getStartPoint());
    UPoint* destination = new UPoint(where);
    // Points are shifted from the pointer to the edge of the dragged object. Grabbed 10 units in,
    // a drag from 100 to 250 becomes 90 to 240, still a distance of 150.
    origin->x -= grab.x;
    destination->x -= grab.x;
    if (viewerFlags & kVerticalDragOffset)
    {
        origin->y -= grab.y;
        destination->y -= grab.y;
        // Near the top the offset can go negative: a drop at 5 with a grab offset of 12 gives -7,
        // which becomes 0.
        if (destination->y < 0)
            destination->y = 0;
    }
    // The constraints come after the offsets so that the fixed coordinate equals the adjusted
    // origin exactly.
    if (pack->getFlags() & UDragPack::kConstrainedHorizontal)
        destination->y = origin->y;
    if (pack->getFlags() & UDragPack::kConstrainedVertical)
        destination->x = origin->x;
    URect packSize;
    static_cast<FTypes::Rect&>(packSize) = pack->getDragRect();
    // The two points are allocated here and handed over to the action, while the pack size lives
    // on the stack and is only lent, hence the different last argument.
    action->setObject("Origin", origin, true);
    action->setObject("Destination", destination, true);
    action->setObject("Pack Size", &packSize, false);
    if (CmObject* pressed = pack->getReferenceObject())
        action->setObject("RefObject", pressed, false);

    CmRef<FMessage> interpret = CmRef<FMessage>::adopt(new FMessage("Interpret"));
    interpret->setObject("Action", action.get(), 0);
    // A result of zero or less means that nobody carried out the action, which overrides the move
    // or copy result chosen above.
    if (handleMessage(interpret.get()) <= 0)
        result = kDropRefused;
    interpret = nullptr;
    // The action may outlive this call if a handler kept it, so the drag's attributes are removed
    // before the local pack size goes out of scope.
    for (const char* key : {"Origin", "Destination", "Pack Size", "RefObject"})
        action->removeAttribute(key);
    return result;
}

void GViewer::showCrossHair(const FTypes::Point& point, UDataPackage* package, bool verticalOnly, bool keepOthers)
{
    // Nested viewers show no cross hair of their own; the outermost viewer is responsible for it.
    if (findEnclosingViewer(this))
        return;
    if (!crossHair && crossHairFactory)
    {
        crossHair.reset(crossHairFactory(this, verticalOnly));
        if (crossHair)
            crossHair->show();
    }
    // Only this viewer's cross hair is moved here, since the others are told to show theirs in the
    // next step.
    moveCrossHair(point, package, true);
    if (!keepOthers && editUnit)
        editUnit->showCrossHairInOthers(point, package, this);
}

void GViewer::moveCrossHair(const FTypes::Point& point, UDataPackage* package, bool keepOthers)
{
    if (!crossHair)
        return;
    FTypes::Point constrained = point;
    constrainPoint(constrained, package);
    crossHair->moveTo(constrained);
    // The others receive the original point, not the one constrained for this viewer.
    if (!keepOthers && editUnit)
        editUnit->moveCrossHairInOthers(point, package, this);
}

void GViewer::hideCrossHair(bool keepOthers)
{
    // Also ends the chain early: a viewer without a cross hair does not tell the others to hide
    // theirs.
    if (!crossHair)
        return;
    crossHair->hide();
    crossHair.reset();
    if (!keepOthers && editUnit)
        editUnit->hideCrossHairInOthers(this);
}

bool GViewer::getCrossHairPosition(FTypes::Point& out)
{
    if (!crossHair)
        return false;
    out = crossHair->getPosition();
    return true;
}

bool GViewer::isCrossHairEnabled()
{
    // Without a registered callback the cross hair counts as disabled, even if a factory exists.
    return crossHairEnabled && crossHairEnabled();
}

GViewer::CrossHairFactory GViewer::setCrossHairHooks(CrossHairFactory factory, CrossHairEnabled enabled)
{
    // Both hooks are replaced together, but only the former factory is returned, so a caller
    // restoring the old state must know the enabled callback itself.
    const CrossHairFactory previous = crossHairFactory;
    crossHairFactory = factory;
    crossHairEnabled = enabled;
    return previous;
}

GViewer::DragModifierLookup GViewer::setDragModifierLookup(DragModifierLookup lookup)
{
    // Returns the former lookup so that it can be put back; null restores the built-in defaults
    // passed by dropDragged.
    const DragModifierLookup previous = dragModifierLookup;
    dragModifierLookup = lookup;
    return previous;
}

GViewer* GViewer::findEnclosingViewer(UView* view)
{
    // Starts at the parent, so a viewer is not reported as enclosing itself. Null therefore marks
    // an outermost viewer, which showCrossHair relies on.
    for (UView* ancestor = view ? view->getParent() : nullptr; ancestor; ancestor = ancestor->getParent())
        if (GViewer* viewer = cmCast<GViewer>(ancestor))
            return viewer;
    return nullptr;
}
