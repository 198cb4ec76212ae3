/*
 * Decides at the mouse press what happens to the selection, from the object under the mouse, the
 * held keys and the viewer's double-click and drag tests. Work on an object is finished here
 * through select, toggle, sendOpen or startDrag, and a GNullManipulator carries the result; a
 * rubber band leaves the rest to GSelectManipulator. The helpers that change or drag the selection
 * look it up again from the tool's own view, while createManipulator uses the view it is given.
 */
#include "appframework/tools/gselecttool.h"

#include "appframework/application/gselection.h"
#include "appframework/preferences/geditmodifierpool.h"
#include "appframework/tools/gdragmodifiercallback.h"
#include "appframework/tools/gnullmanipulator.h"
#include "appframework/tools/gselectmanipulator.h"
#include "appframework/tools/iviewerservices.h"
#include "base/messaging/fmessage.h"
#include "base/text/ulanguageinfo.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS(GSelectTool, GTool)

namespace
{

UTranslatableText displayName{"Object Selection"};

constexpr int32_t kShift = UKeyCode::kShift;
constexpr int32_t kOption = UKeyCode::kOption;
constexpr int32_t kCommand = UKeyCode::kCommand;

int32_t heldModifiers()
{
    return int32_t(PlatformInput::get().modifiers);
}

// The viewer's selection, or null (also without a viewer).
GSelection* selectionOf(IViewerServices* viewer)
{
    return viewer ? viewer->getSelection() : nullptr;
}

}  // namespace

GSelectTool::GSelectTool(UView* view, bool crossHair) : GTool(view)
{
    flags = kSelectsObjects | (crossHair ? kCrossHair : 0);
}

const char* GSelectTool::getDisplayName()
{
    return getTranslatedText(displayName);
}

GManipulator* GSelectTool::createManipulator(UView* target, const FTypes::Point& point)
{
    IViewerServices* viewer = IViewerServices::fromView(target);
    GSelection* selection = selectionOf(viewer);
    if (!selection)
        return nullptr;
    // Control is masked out, so shift with control counts as shift alone. Shift with option equals
    // none of the tests below and ends in selectOrDrag without toggling.
    const int32_t keys = heldModifiers() & (kShift | kOption | kCommand);
    CmObject* object = viewer->findObjectAt(point);
    viewer->showObject(object);

    if (!object)
    {
        // Without shift or command the band replaces the selection; its
        // perform announces the end of the change.
        if (!(keys & (kShift | kCommand)))
        {
            viewer->selectionWillChange(selection);
            selection->removeAll();
        }
        return new GSelectManipulator(target, point, selection);
    }

    if (keys == 0)
    {
        // Taken before select changes the answer. An object that was already selected keeps its
        // companions until the drag test has failed, so a drag takes the whole selection and a
        // plain click narrows it to this object.
        const bool wasSelected = selection->contains(object);
        if (!wasSelected)
            select(object, true);
        // Asked before the drag test; an answer of 0 to the open request reports the click as not
        // handled.
        if (viewer->isDoubleClick())
            return new GNullManipulator(sendOpen(target, object, selection) > 0);
        if (viewer->isDragStarting())
            startDrag(object);
        else if (wasSelected)
            select(object, true);
        return new GNullManipulator(true);
    }
    if (keys == kShift)
    {
        // Tested before toggling, so starting a band on an object leaves the selection untouched.
        if (viewer->isDragStarting())
            return new GSelectManipulator(target, point, selection);
        toggle(object);
        if (viewer->isDoubleClick())
        {
            // The toggle may just have removed the object; this makes it the only one before the
            // command runs.
            select(object, true);
            fireSelectEqualVertical();
        }
        return new GNullManipulator(true);
    }
    return selectOrDrag(object, keys == kCommand);
}

int32_t GSelectTool::sendOpen(UView* target, CmObject* object, GSelection* selection)
{
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Edit", "Open"));
    if (selection->getCount() == 1)
        action->setObject("Object", object, false);
    UView* receiver = target->getWindow() ? target->getWindow() : target;
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("Interpret"));
    message->setObject("Action", action.get(), 0);
    return receiver->handleMessage(message.get());
}

void GSelectTool::fireSelectEqualVertical()
{
    // Fired here, on the GUI thread, like a menu command: the registered
    // command when there is one, else one made for the occasion.
    GCommandManager* commands = GCommandManager::instance();
    // A found command is retained because this holder needs a reference of its own; a new one is
    // adopted because it already carries the creator's. Both references are released on return.
    CmRef<GCommand> command =
        CmRef<GCommand>::retain(commands ? commands->findCommand("Edit", "Select Equal Vertical") : nullptr);
    if (!command)
        command =
            CmRef<GCommand>::adopt(new GCommand("Edit", "Select Equal Vertical", static_cast<const char*>(nullptr)));
    command->fire(0);
}

void GSelectTool::onMouseMove(const FTypes::Point&, bool inside)
{
    // State 0 means there is nothing to reset, so further moves outside do not set the cursor
    // again.
    if (inside || state == 0)
        return;
    state = 0;
    if (view)
        if (UController* controller = UController::get())
            controller->setCursor(UCursor::getCursor(0), view);
}

int32_t GSelectTool::select(CmObject* object, bool exclusive)
{
    IViewerServices* viewer = IViewerServices::fromView(view);
    GSelection* selection = selectionOf(viewer);
    if (!selection)
        return 0;
    const bool held = selection->containsEqual(object);
    if (held && !exclusive)
        return 1;
    // The object is held here, so a count below 2 means it is alone: 1 - 1 gives the answer 0 and
    // no notice is sent.
    if (held && selection->getCount() < 2)
        return selection->getCount() - 1;
    // Emptying and adding end in one change notice.
    selection->setNotifying(false);
    if (held)
        selection->remove(object);
    viewer->selectionWillChange(selection);
    selection->removeAll();
    selection->add(object);
    // Notices are on again before the viewer is told, when object is already the sole member.
    selection->setNotifying(true);
    viewer->selectionDidChange(selection);
    return 1;
}

void GSelectTool::toggle(CmObject* object)
{
    IViewerServices* viewer = IViewerServices::fromView(view);
    GSelection* selection = selectionOf(viewer);
    if (!selection)
        return;
    if (selection->containsEqual(object))
    {
        selection->setNotifying(false);
        viewer->selectionWillChange(selection);
        selection->remove(object);
        selection->setNotifying(true);
    }
    else
        selection->add(object);
    viewer->selectionDidChange(selection);
}

GManipulator* GSelectTool::selectOrDrag(CmObject* object, bool toggling)
{
    IViewerServices* viewer = IViewerServices::fromView(view);
    if (viewer && viewer->isDragStarting())
    {
        // Not exclusive, so objects already selected stay and are dragged along.
        select(object, false);
        startDrag(object);
    }
    else if (toggling)
        toggle(object);
    else
        select(object, true);
    return new GNullManipulator(true);
}

void GSelectTool::startDrag(CmObject* object)
{
    IViewerServices* viewer = IViewerServices::fromView(view);
    GSelection* selection = selectionOf(viewer);
    if (!selection)
        return;
    GEditModifiers* group = GEditModifierPool::getGlobal().find("Drag & Drop");
    const int32_t held = heldModifiers();
    // Without the registered group this is 0, the test below fails and the drag starts with the
    // plain options.
    const int32_t constraint = group ? group->getModifiers("Constraint Direction") : 0;
    // One matching key is enough, even if others are held too: held 3 and constraint 1 give 1,
    // which picks the constrained options.
    const uint16_t options = (held != 0 && (held & constraint) != 0) ? kConstrainedDragOptions : kDragOptions;
    CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(new UDragPack(selection, view, options));
    if (group)
        pack->setModifierCallback(
            new GDragModifierCallback(group->getModifiers("Copy"), group->getModifiers("Shared Copy"), constraint));
    FTypes::Rect bounds;
    // The pack gets a drag rectangle only when the viewer can supply bounds.
    if (viewer->getSelectionBounds(selection, bounds))
        pack->setDragRect(bounds);
    pack->setReferenceObject(object);
    pack->trackDrag();
}
