/*
 * Coordinates the edit units that share one window. Messages enter at handleMessage(), which
 * answers some itself, gives actions to handleActionMessage() and passes what is left to the units
 * through routeToUnits(), starting from the current unit. Tool selection runs through toolIndex,
 * whose number is a position in the list collectTools() builds: a change comes back through
 * update() and goes to the units by setTool(). Units are held by counted references and point back
 * at the controller, so both directions must be kept in step when units are added, removed or
 * copied.
 */
#include "appframework/editing/geditcontroller.h"

#include <cstdlib>
#include <cstring>

#include "appframework/application/iapplicationservices.h"
#include "appframework/editing/geditunitcontroller.h"
#include "appframework/editing/gtoolpopup.h"
#include "appframework/editing/messagerouting.h"
#include "appframework/preferences/gprefboolvalue.h"
#include "appframework/preferences/gpreferencemanager.h"
#include "appframework/tools/gtool.h"
#include "appframework/viewers/gviewer.h"
#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwindowcontroller.h"
#include "gui/windows/udesktop.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/uwindow.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS(GEditController, CmObject)

bool GEditController::popupToolbox = false;
// Set while handleRightClick() runs its own popup. It is shared by all controllers, and each of
// them then answers "ContextMenu" with -1.
bool GEditController::contextMenuSuppressed = false;

namespace
{

UTranslatableText kEditingText{"Editing"};
UTranslatableText kToolsText{"Tools"};
UTranslatableText kPopupToolboxText{"Popup Toolbox on right Click"};

bool isText(const FTypes::String& text, const char* other)
{
    // The comparison follows the string library's current case mode, so whether "undo" equals
    // "Undo" depends on that process-wide setting.
    return text.compareCString(other, FTypes::String::getDefaultCaseMode()) == 0;
}

// "Tool 1" to "Tool 10": the 0-based index; -1 for any other name.
int32_t numberedToolIndex(const char* name)
{
    static constexpr char kPrefix[] = "Tool ";
    if (!name || std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0)
        return -1;
    const char* digits = name + sizeof kPrefix - 1;
    // Checking the first digit keeps out the blanks, signs and leading zeros that strtol()
    // accepts. "Tool 3" gives 2 and "Tool 10" gives 9, while "Tool 0", "Tool 11" and "Tool 3x"
    // give -1.
    if (*digits < '1' || *digits > '9')
        return -1;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    if (*end != '\0' || number < 1 || number > 10)
        return -1;
    return int32_t(number - 1);
}

struct NavigationCommand
{
    const char* name;
    int32_t key;
    bool extend;
};

// Key codes are positions in the key-name table: 9 "End", 10 "Home",
// 11 "Left Arrow", 12 "Up Arrow", 13 "Right Arrow", 14 "Down Arrow".
constexpr NavigationCommand kNavigationCommands[] = {
    {"Left", 11, false},  {"Add Left", 11, true}, {"Right", 13, false},   {"Add Right", 13, true}, {"Up", 12, false},
    {"Add Up", 12, true}, {"Down", 14, false},    {"Add Down", 14, true}, {"Top", 10, false},      {"Bottom", 9, false},
};

}  // namespace

GEditController::GEditController()
    : toolIndex(CmRef<UIntValue>::adopt(new UIntValue(0, 0))),
      windowController(CmRef<UWindowController>::adopt(new UWindowController))
{
    toolIndex->setController(this, kToolIndexTag, false);
    windowController->setOwner(this);
}

// The copy shares the processor and the tool index with the original but gets its own window
// controller and clones of the units. A unit that cannot be cloned is left out.
GEditController::GEditController(const GEditController& other)
    : CmObject(other), ICountedController(), IViewStorage(), IEditController(), processor(other.processor),
      toolIndex(other.toolIndex), windowController(CmRef<UWindowController>::adopt(new UWindowController)),
      flags(other.flags)
{
    windowController->setOwner(this);
    for (const CmRef<GEditUnitController>& unit : other.units)
    {
        CmRef<GEditUnitController> copy = CmRef<GEditUnitController>::adopt(cmCast<GEditUnitController>(unit->clone()));
        if (!copy)
            continue;
        copy->setEditController(this);
        // The current unit is carried over by position: the clone of the original's current unit
        // becomes current here, not the original's unit itself.
        if (unit.get() == other.currentUnit)
            currentUnit = copy.get();
        units.push_back(copy);
    }
}

GEditController::~GEditController()
{
    // A unit can outlive the controller through another reference, so its back pointer is cleared,
    // but not if the unit belongs to a different controller by now.
    for (const CmRef<GEditUnitController>& unit : units)
        if (unit->getEditController() == this)
            unit->setEditController(nullptr);
    currentUnit = nullptr;
    units.clear();
    // A copied controller shares the tool index, so its controller may be another object, whose
    // connection must stay.
    if (toolIndex && toolIndex->getController() == this)
        toolIndex->setController(nullptr, kToolIndexTag, false);
    windowController->setOwner(nullptr);
}

// ----- CmObject -------------------------------------------------------------------------

void GEditController::update(CmObject* subject, int32_t message)
{
    if (subject && subject == toolIndex.get())
    {
        if (message == UValue::kChanged)
            if (GTool* tool = collectedToolAt(toolIndex->getValue()))
                setTool(tool);
        return;
    }
    GTool* changed = cmCast<GTool>(subject);
    if (!changed)
        return;
    for (const CmRef<GEditUnitController>& unit : units)
        for (int32_t i = 0; i < unit->countViews(); ++i)
        {
            GViewer* viewer = unit->viewAt(i);
            GTool* own = viewer ? dynamic_cast<GTool*>(viewer->getTool()) : nullptr;
            // Viewers hold tools of their own, so tools of the same class are brought to the same
            // option. Those that already agree are left alone.
            if (own && own->isClass(changed->getClassName()) && own->getOptionTag() != changed->getOptionTag())
                own->setOptionTag(changed->getOptionTag());
        }
    updateCursorUnderMouse();
}

// The units are written in list order under one name, and readFromAttributes() pairs them by
// position. It creates no units, so the same ones must have been added in the same order before
// reading.
bool GEditController::writeToAttributes(FAttributes& attributes)
{
    for (const CmRef<GEditUnitController>& unit : units)
        attributes.appendObjectToSubList("Controller", unit.get(), false);
    return true;
}

bool GEditController::readFromAttributes(FAttributes& attributes)
{
    for (const CmRef<GEditUnitController>& unit : units)
        attributes.restoreNextSubObject("Controller", unit.get());
    // Puts the cursor back to the start, so that a later read begins with the first entry again.
    attributes.resetListCursor("Controller");
    return true;
}

// The answer 0 means not handled, 1 handled and -1 refused. The window controller sees most
// messages first, and the order of the tests below decides who gets a message that several could
// answer.
int32_t GEditController::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    // The window's size change: the hook hears it with the window's client
    // rectangle before the window values follow it.
    if (message->isName("MsgWindowSized"))
    {
        UWindow* window = cmCast<UWindow>(message->getObject("Window"));
        CmObject* oldSize = message->getObject("OldSize");
        // Without both the window and the old size the resize hook cannot be served, so the window
        // controller alone answers.
        if (!window || !oldSize)
            return windowController->handleMessage(message);
        onWindowResized(oldSize, window->getClientRect());
        windowController->handleMessage(message);
        return 1;
    }
    if (windowController->handleMessage(message) != 0)
        return 1;
    if (message->isName("MsgWindowSizeStart") || message->isName("MsgWindowSizeEnd"))
        return 1;
    if (message->isName("ContextMenu"))
    {
        if (contextMenuSuppressed)
            return -1;
        // The controller's own entries are added before the current unit adds its part; the unit
        // can still stop the menu with -1.
        if (!(flags & kNoContextCommands))
            fillContextMenu(message);
        if (currentUnit && currentUnit->handleMessage(message) == -1)
            return -1;
        return 1;
    }
    const bool onlyAsk = message->isName("CanInterpret");
    if (onlyAsk || message->isName("Interpret"))
        if (GAction* action = cmCast<GAction>(message->getObject("Action")))
        {
            const int32_t answer = handleActionMessage(message, action, onlyAsk);
            // A refusal of -1 ends the routing just like a success, so a busy processor's Undo is
            // not offered to the units. With 0 the units decide.
            if (answer != 0)
                return answer;
            return routeToUnits(message);
        }
    if (message->isName("Select Tool"))
    {
        const int32_t index = int32_t(message->getInt("Index"));
        // The notification leads to update() and from there to setTool(); an index that is already
        // set causes no such round.
        if (index != toolIndex->getValue())
            toolIndex->setValueAndNotify(index);
        return 1;
    }
    const bool begins = message->isName("Begin Manipulation");
    if (begins || message->isName("End Manipulation"))
    {
        onManipulation(begins);
        for (const CmRef<GEditUnitController>& unit : units)
            unit->handleMessage(message);
        return 1;
    }
    if (message->isName("RightMouseClick") && handleRightClick(message))
        return 1;
    if (message->isName("MsgWindowOnActivate"))
    {
        activate(message->getInt("State") != 0);
        return 1;
    }
    if (message->isName("MsgCloseRequest"))
    {
        // The first unit that refuses ends the question, and the units after it are not asked.
        for (const CmRef<GEditUnitController>& unit : units)
            if (!unit->canClose())
                return -1;
        return 1;
    }
    if (message->isName("Before Open"))
    {
        for (const CmRef<GEditUnitController>& unit : units)
            unit->handleMessage(message);
        return 1;
    }
    return routeToUnits(message);
}

// The edit and tool commands; 0 sends the message on to the units.
int32_t GEditController::handleActionMessage(FMessage*, GAction* action, bool onlyAsk)
{
    const FString& category = action->getCategory();
    const FString& name = action->getName();
    if (isText(category, "Edit"))
    {
        GActionProcessorBase* p = getActionProcessor();
        const bool undo = isText(name, "Undo");
        if (undo || isText(name, "Redo"))
        {
            // Undo and Redo are never offered from here: the Edit menu of
            // the application enables them.
            if (!p || p->isBusy() || onlyAsk)
                return -1;
            if (undo)
                p->undo();
            else
                p->redo();
            return 1;
        }
        if (isText(name, "History"))
        {
            // The answer 0, unlike -1, leaves the command to the units when this processor is not
            // of the kind that has a history.
            if (!p || !p->isKindOf("GActionProcessor"))
                return 0;
            if (p->isBusy())
                return -1;
            if (!onlyAsk)
            {
                showActionHistory(p);
                return 1;
            }
            // One action on either side, to undo or to redo, is enough for the command to be
            // available.
            return p->getUndoAction() || p->getRedoAction() ? 1 : 0;
        }
        return 0;
    }
    if (isText(category, "Tool"))
    {
        if (isText(name, "Popup Tools"))
        {
            if (!onlyAsk)
                openToolPopup(false);
            return 1;
        }
        // A tool command that is not recognised here gives 0 and goes on to the units.
        return handleToolCommand(action, onlyAsk) ? 1 : 0;
    }
    return 0;
}

int32_t GEditController::routeToUnits(FMessage* message)
{
    // The list may change while the units handle the message.
    const std::vector<CmRef<GEditUnitController>> walk = units;
    GEditUnitController* first = currentUnit;
    const int32_t answer =
        routeByAnswers(first ? first->handleMessage(message) : 0, walk, first,
                       [message](GEditUnitController* unit) { return unit->handleMessage(message); });
    // The answer 2 does not leave this method: it asks for the message's action to be performed by
    // the processor, and the sender gets 1, also when there is no action or no processor.
    if (answer != 2)
        return answer;
    GAction* action = cmCast<GAction>(message->getObject("Action"));
    if (action)
        if (GActionProcessorBase* p = getActionProcessor())
            p->performAction(action);
    return 1;
}

bool GEditController::handleRightClick(FMessage* message)
{
    if (!hasUnitWithSeveralTools())
        return false;
    const bool modifiers = PlatformInput::get().modifiers != 0;
    // A modifier key reverses the preference. With popupToolbox on, a plain right click goes on;
    // with it off, a click with a modifier does. The other two cases return false and get the
    // normal routing.
    if (popupToolbox == modifiers)
        return false;
    // The flag must cover both popups and be reset before returning, or context menus would stay
    // refused in all edit controllers.
    contextMenuSuppressed = true;
    UWindow* window = cmCast<UWindow>(message->getObject("Window"));
    UView* mouseView = cmCast<UView>(message->getObject("MouseView"));
    CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("Popup Menu", window));
    const bool shown = menu->popup(mouseView, true);
    menu = nullptr;
    // The views get the first chance to show a menu of their own; the tool popup opens when none
    // was shown.
    if (!shown)
        openToolPopup(true);
    contextMenuSuppressed = false;
    return true;
}

void GEditController::openToolPopup(bool byRightClick)
{
    GToolPopup::open(this, byRightClick);
}

void GEditController::suspendAutoScroll()
{
    // Takes the normal message path, so the window controller and then the units get to see it.
    FMessage message("SuspendAutoScroll");
    handleMessage(&message);
}

// ----- the current unit's answers ----------------------------------------------------------

bool GEditController::getTitle(FString& out)
{
    return currentUnit && currentUnit->getTitle(out);
}

bool GEditController::getDefaultsName(FString& name, int32_t& id)
{
    return currentUnit && currentUnit->getDefaultsName(name, id);
}

bool GEditController::getSecondaryText(FString& out)
{
    return currentUnit && currentUnit->getSecondaryText(out);
}

void GEditController::updateWindowTitle()
{
    FString title;
    if (!getTitle(title))
        return;
    UWindow* window = findWindow();
    // An unchanged title is not set again, which spares the window a needless name change.
    if (window && !isText(window->getName(), title.text() ? title.text() : ""))
        window->setName(title.text());
}

// ----- units -----------------------------------------------------------------------------------

bool GEditController::addUnit(GEditUnitController* unit)
{
    if (!unit)
        return false;
    // A second entry for the same unit would adopt its reference twice. On false the caller keeps
    // its reference; on true the list has taken it over.
    for (const CmRef<GEditUnitController>& held : units)
        if (held.get() == unit)
            return false;
    units.push_back(CmRef<GEditUnitController>::adopt(unit));
    // The back pointer is set before the unit can become current, because activate(true) may
    // already need its controller.
    unit->setEditController(this);
    if (units.size() == 1)
        setCurrentUnit(unit);
    // The new unit can lengthen the tool list, so the range is recomputed and the selection
    // returns to the first tool.
    refreshToolRange();
    return true;
}

bool GEditController::removeUnit(GEditUnitController* unit)
{
    if (!unit)
        return false;
    unit->setEditController(nullptr);
    // The list may hold the last reference; this one keeps the unit alive until the method
    // returns.
    CmRef<GEditUnitController> hold = CmRef<GEditUnitController>::retain(unit);
    bool removed = false;
    for (auto it = units.begin(); it != units.end(); ++it)
        if (it->get() == unit)
        {
            units.erase(it);
            removed = true;
            break;
        }
    if (removed && currentUnit == unit)
    {
        // Cleared first, so that setCurrentUnit() does not call activate(false) on the unit just
        // removed. With no units left, null meets null there and nothing happens.
        currentUnit = nullptr;
        setCurrentUnit(units.empty() ? nullptr : units.front().get());
    }
    return removed;
}

bool GEditController::setCurrentUnit(GEditUnitController* unit)
{
    if (unit == currentUnit)
        return false;
    // The old unit is deactivated while it is still current, and the new one is already current
    // when its activate(true) runs. Code called from activate() can rely on that.
    if (currentUnit)
        currentUnit->activate(false);
    if (unit)
    {
        currentUnit = unit;
        unit->activate(true);
    }
    return true;
}

GEditUnitController* GEditController::unitAt(int32_t index) const
{
    return index >= 0 && index < int32_t(units.size()) ? units[size_t(index)].get() : nullptr;
}

// ----- action processor ----------------------------------------------------------------------

GActionProcessorBase* GEditController::getActionProcessor()
{
    // The flag wins over a processor that was set, and that one wins over the shared default.
    // Callers have to expect null.
    if (flags & kNoActionProcessor)
        return nullptr;
    if (processor)
        return processor.get();
    return GActionProcessor::getDefaultProcessor();
}

GActionProcessorBase* GEditController::setActionProcessor(GActionProcessorBase* newProcessor)
{
    // Takes over the caller's reference and releases the processor before. Null makes
    // getActionProcessor() fall back to the default.
    processor = CmRef<GActionProcessorBase>::adopt(newProcessor);
    return newProcessor;
}

bool GEditController::activate(bool active)
{
    // Without a processor the services hear nothing, neither on activation nor on deactivation;
    // the units are told in both cases.
    if (IApplicationServices* services = IApplicationServices::get())
        if (GActionProcessorBase* p = getActionProcessor())
            services->activate(active ? p : nullptr);
    for (const CmRef<GEditUnitController>& unit : units)
        unit->onActivate(active);
    return true;
}

void GEditController::showActionHistory(GActionProcessorBase* processor)
{
    // The processor runs its history dialog modally; without stacks or without
    // the dialog's class nothing opens.
    if (GActionProcessor* history = cmCast<GActionProcessor>(processor))
        history->showHistory();
}

// ----- tools ---------------------------------------------------------------------------------------

void GEditController::setTool(GTool* tool)
{
    // A unit may change the list while it takes the tool, so the walk goes over a copy that also
    // keeps the units alive.
    const std::vector<CmRef<GEditUnitController>> walk = units;
    for (const CmRef<GEditUnitController>& unit : walk)
        unit->setTool(tool);
    updateCursorUnderMouse();
}

// Builds the tool list with one entry per class, in unit order. With Select and Zoom in the first
// unit and Zoom and Pen in the second, the result is Select 0, Zoom 1, Pen 2. Entries already in
// out count as known, so callers start with an empty vector.
bool GEditController::collectTools(std::vector<GTool*>& out, bool withHidden) const
{
    for (const CmRef<GEditUnitController>& unit : units)
        for (int32_t i = 0; i < unit->countTools(); ++i)
        {
            GTool* tool = unit->toolAt(i);
            if (!tool || (!withHidden && (tool->getFlags() & GTool::kHidden)))
                continue;
            bool known = false;
            for (GTool* other : out)
                known = known || tool->isClass(other->getClassName());
            if (!known)
                out.push_back(tool);
        }
    return !out.empty();
}

GTool* GEditController::collectedToolAt(int32_t index) const
{
    std::vector<GTool*> tools;
    // Hidden tools are included, as in the other methods that work with toolIndex; leaving them
    // out would shift the positions after them.
    collectTools(tools, true);
    return index >= 0 && index < int32_t(tools.size()) ? tools[size_t(index)] : nullptr;
}

bool GEditController::hasUnitWithSeveralTools() const
{
    for (const CmRef<GEditUnitController>& unit : units)
        if (unit->countTools() >= 2)
            return true;
    return false;
}

void GEditController::selectToolIndex(int32_t index)
{
    if (toolIndex->getValue() != index)
        toolIndex->setValueAndNotify(index);
}

int32_t GEditController::getToolIndex() const
{
    return toolIndex->getValue();
}

void GEditController::refreshToolRange()
{
    std::vector<GTool*> tools;
    if (!collectTools(tools, true))
        return;
    // The highest index is one less than the count: three tools give 2. Without tools the old
    // range and index stay.
    toolIndex->setMax(int32_t(tools.size()) - 1);
    toolIndex->setValueAndNotify(0);
}

void GEditController::selectToolByClass(const char* className)
{
    std::vector<GTool*> tools;
    collectTools(tools, true);
    // An unknown class name leaves the selection as it is.
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i]->isClass(className))
        {
            toolIndex->setValueAndNotify(int32_t(i));
            return;
        }
}

int32_t GEditController::getCurrentToolOption() const
{
    GTool* tool = collectedToolAt(toolIndex->getValue());
    return tool ? tool->currentOptionIndex() : 0;
}

void GEditController::setCurrentToolOption(int32_t index)
{
    GTool* tool = collectedToolAt(toolIndex->getValue());
    if (!tool || tool->currentOptionIndex() == index)
        return;
    tool->selectOptionAt(index);
    // Called directly to spread the new option to tools of the same class in the viewers and to
    // refresh the cursor.
    update(tool, 1);
}

bool GEditController::handleToolCommand(GAction* action, bool onlyAsk)
{
    std::vector<GTool*> tools;
    if (!action || !collectTools(tools, true))
        return false;
    GTool* current = nullptr;
    // The first unit that has a tool stands for all of them, because setTool() gives the same tool
    // to each unit.
    for (const CmRef<GEditUnitController>& unit : units)
        if ((current = unit->getTool()) != nullptr)
            break;
    if (!current)
        return false;
    const int32_t last = int32_t(tools.size()) - 1;
    int32_t index = -1;
    // The tool is looked up by class, since the collected list may hold another object of the same
    // class from a different unit.
    for (int32_t i = 0; i <= last && index < 0; ++i)
        if (tools[size_t(i)]->isClass(current->getClassName()))
            index = i;
    if (index < 0)
        return false;

    const FString& name = action->getName();
    int32_t target;
    if (isText(name, "Next Tool"))
        target = index == last ? 0 : index + 1;
    else if (isText(name, "Previous Tool"))
        target = index == 0 ? last : index - 1;
    else if ((target = numberedToolIndex(name.text())) < 0)
    {
        for (int32_t i = 0; i <= last && target < 0; ++i)
        {
            const char* command = tools[size_t(i)]->getCommandName();
            if (command && isText(name, command))
                target = i;
        }
        if (target < 0)
            return false;
    }
    if (onlyAsk)
        return true;

    // Choosing the tool that is already selected steps to its next option and wraps after the
    // last: with three options, 2 is followed by 0. With a single tool, Next and Previous
    // therefore cycle its options.
    if (target == index)
    {
        GTool* tool = tools[size_t(index)];
        const int32_t next = tool->currentOptionIndex() + 1;
        tool->selectOptionAt(next < tool->getOptionCount() ? next : 0);
        update(tool, 1);
    }
    else
        toolIndex->setValueAndNotify(target);
    return true;
}

bool GEditController::storeToolState(FAttributes& attributes)
{
    std::vector<GTool*> tools;
    if (!collectTools(tools, true))
        return false;
    // Each tool's option is stored under its command name, which thus has to be unique and must
    // differ from kSelectedToolKey. A tool without a command name is not stored.
    for (GTool* tool : tools)
        if (const char* command = tool->getCommandName())
            attributes.setInt64(command, tool->currentOptionIndex());
    attributes.setInt64(kSelectedToolKey, toolIndex->getValue());
    return true;
}

bool GEditController::restoreToolState(FAttributes& attributes)
{
    std::vector<GTool*> tools;
    int64_t stored = 0;
    if (!collectTools(tools, true) || !attributes.findInt64(kSelectedToolKey, &stored))
        return false;
    // The stored index may come from a longer tool list: with three tools now, a stored 5 becomes
    // 0.
    if (stored < 0 || stored > toolIndex->getMax())
        stored = 0;
    // The selection comes before the options, because update() reaches just the tools the viewers
    // hold at that moment.
    toolIndex->setValueAndNotify(int32_t(stored));
    for (GTool* tool : tools)
    {
        const char* command = tool->getCommandName();
        int64_t option = 0;
        if (command && attributes.findInt64(command, &option) && option != tool->currentOptionIndex())
        {
            tool->selectOptionAt(int32_t(option));
            update(tool, 1);
        }
    }
    return true;
}

// Sets the cursor anew without waiting for the mouse to move, as after a change of tool or option.
// The search ends at the first viewer under the mouse.
void GEditController::updateCursorUnderMouse()
{
    for (const CmRef<GEditUnitController>& unit : units)
    {
        // A unit that is not yet in a window is passed over. The first one that is decides alone,
        // and later units are not examined.
        if (!unit->getFrame() || !unit->getWindow())
            continue;
        for (int32_t i = 0; i < unit->countViews(); ++i)
        {
            GViewer* viewer = unit->viewAt(i);
            FTypes::Rect visible;
            FTypes::Point mouse;
            if (!viewer || !viewer->getVisibleRect(visible))
                continue;
            viewer->getMousePosition(mouse);
            if (!visible.pointInside(mouse))
                continue;
            if (GTool* tool = dynamic_cast<GTool*>(viewer->getTool()))
            {
                if (UController* platform = UController::get())
                    platform->setCursor(tool->getToolCursor(mouse).detach(), viewer);
                if (tool->isKindOf("GSelectTool"))
                    tool->setState(0);
            }
            // A move to the same position lets the viewer react to the new tool as if the mouse
            // had just arrived.
            viewer->onMouseMove(mouse);
            return;
        }
        return;
    }
}

// ----- windows and defaults ------------------------------------------------------------------

UWindow* GEditController::findWindow()
{
    for (const CmRef<GEditUnitController>& unit : units)
        if (UWindow* window = unit->getWindow())
            return window;
    // With no unit in a window, the desktop is asked for the window that has this controller.
    UDesktop* desktop = UDesktop::get();
    return desktop ? desktop->findWindowByController(this) : nullptr;
}

FDefaults* GEditController::findUnitDefaults(GEditUnitController* unit)
{
    FString name;
    int32_t id = 0;
    FDefaultPool* pool = FDefaultPool::get();
    if (!unit || !pool || !unit->getDefaultsName(name, id))
        return nullptr;
    // The name's text can be null, which is turned into an empty string before the lookup.
    return pool->getGroup(name.text() ? name.text() : "", id, true);
}

FDefaults* GEditController::findDefaults()
{
    FString name;
    int32_t id = 0;
    if (!getDefaultsName(name, id))
        return findUnitDefaults(currentUnit);
    FDefaultPool* pool = FDefaultPool::get();
    return pool ? pool->getGroup(name.text() ? name.text() : "", id, true) : nullptr;
}

// Names are compared exactly, including case: "Add Left" gives key 11 with extend true. For an
// unknown name extend is false and key keeps the caller's value.
bool GEditController::navigationKeyForCommand(const char* name, int32_t& key, bool& extend)
{
    extend = false;
    if (!name)
        return false;
    for (const NavigationCommand& command : kNavigationCommands)
        if (std::strcmp(command.name, name) == 0)
        {
            key = command.key;
            extend = command.extend;
            return true;
        }
    return false;
}

void GEditController::registerPopupToolboxPreference()
{
    GPreferenceManager* manager = GPreferenceManager::get();
    if (!manager)
        return;
    // The preference is bound to the static flag itself, so handleRightClick() follows a change
    // without further steps.
    GPrefBoolValue* preference = new GPrefBoolValue(getTranslatedText(kPopupToolboxText), &popupToolbox);
    preference->setDefaultsLocation(kPopupToolboxGroup, kPopupToolboxKey);
    // The null entry ends the path and has to stay last.
    const char* path[] = {getTranslatedText(kEditingText), getTranslatedText(kToolsText), nullptr};
    manager->addPreference(preference, path, nullptr);
}

// ----- IController -------------------------------------------------------------------------------

UValue* GEditController::getValue(const char* name)
{
    // A name known to the window controller hides the same name in a unit, and an earlier unit
    // hides a later one.
    if (UValue* value = windowController->getValue(name))
        return value;
    for (const CmRef<GEditUnitController>& unit : units)
        if (UValue* value = unit->getNamedValue(name))
            return value;
    return nullptr;
}

bool GEditController::checkCondition(const char* name)
{
    for (const CmRef<GEditUnitController>& unit : units)
        if (unit->checkCondition(name))
            return true;
    return false;
}

IController* GEditController::getSubController(const char* name)
{
    for (const CmRef<GEditUnitController>& unit : units)
        if (IController* sub = unit->getSubController(name))
            return sub;
    return nullptr;
}

UView* GEditController::viewCreated(UView* view, FViewNode* description)
{
    for (const CmRef<GEditUnitController>& unit : units)
    {
        UView* answer = unit->viewCreated(view, description);
        // The first unit that answers with something other than the view, null included, settles
        // the matter; later units do not see it. viewsCreated(), in contrast, tells each unit.
        if (answer != view)
            return answer;
    }
    return view;
}

void GEditController::viewsCreated(UView* view, FViewNode* description)
{
    for (const CmRef<GEditUnitController>& unit : units)
        unit->viewsCreated(view, description);
}
