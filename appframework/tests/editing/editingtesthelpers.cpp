/*
 * Supplies doubles and set-up code for tests of the edit controller. The recording unit and viewer
 * turn each message into a text key, append it to a shared log if there is one, and answer from a
 * table that the test fills. Tools come from a numbered factory, which makeToolSetup uses to build
 * a controller with one unit. EditingEnvironment prepares the screen and the input script and
 * restores global state when it is destroyed.
 */
#include "appframework/tests/editing/editingtesthelpers.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/commands/gaction.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "platform/events/platformclock.h"

namespace editingtest
{

// One class per tool number in newTestTool, so that tools can be told apart by class.
CM_DEFINE_CLASS(EditToolA, GTool)
CM_DEFINE_CLASS(EditToolB, GTool)
CM_DEFINE_CLASS(EditToolC, GTool)
CM_DEFINE_CLASS(EditToolD, GTool)
CM_DEFINE_CLASS(EditToolE, GTool)
CM_DEFINE_CLASS(EditToolF, GTool)
CM_DEFINE_CLASS(EditToolG, GTool)
CM_DEFINE_CLASS(EditToolH, GTool)
CM_DEFINE_CLASS(EditToolI, GTool)
CM_DEFINE_CLASS(EditToolJ, GTool)

namespace
{

// The key a message is answered by: its name, or for "Interpret" and
// "CanInterpret" the action's "<category>/<name>" behind the message name.
std::string answerKey(FMessage* message)
{
    // An open command becomes "Interpret File/Open"; a missing category or name leaves its side of
    // the slash empty. The suffix depends on the "Action" object, not on the message name.
    std::string key = message->getName();
    if (GAction* action = cmCast<GAction>(message->getObject("Action")))
        key += std::string(" ") + (action->getCategory().text() ? action->getCategory().text() : "") + "/" +
               (action->getName().text() ? action->getName().text() : "");
    return key;
}

int32_t answerFrom(const std::map<std::string, int32_t>& answers, const std::string& key)
{
    // A key without an entry gives 0.
    auto found = answers.find(key);
    return found == answers.end() ? 0 : found->second;
}

}  // namespace

std::string rectText(const FTypes::Rect& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

GTool* newTestTool(int32_t n)
{
    // Numbers 0 to 8 have a class each; any other number, negative ones included, gives EditToolJ,
    // so beyond ten tools the last class repeats.
    switch (n)
    {
        case 0:
            return new EditToolA;
        case 1:
            return new EditToolB;
        case 2:
            return new EditToolC;
        case 3:
            return new EditToolD;
        case 4:
            return new EditToolE;
        case 5:
            return new EditToolF;
        case 6:
            return new EditToolG;
        case 7:
            return new EditToolH;
        case 8:
            return new EditToolI;
        default:
            return new EditToolJ;
    }
}

int32_t RecordingUnit::handleMessage(FMessage* message)
{
    const std::string key = answerKey(message);
    if (log)
        log->push_back(name + " " + key);
    // An entry in the table ends the handling even when its answer is 0; just a missing one passes
    // the message to the base class.
    const auto found = answers.find(key);
    if (found != answers.end())
        return found->second;
    return GEditUnitController::handleMessage(message);
}

void RecordingUnit::activate(bool active)
{
    // Logged before the base class runs, so this line precedes anything logged during that call.
    if (log)
        log->push_back(name + " activate " + (active ? "1" : "0"));
    GEditUnitController::activate(active);
}

void RecordingUnit::onActivate(bool active)
{
    if (log)
        log->push_back(name + " onActivate " + (active ? "1" : "0"));
}

bool RecordingUnit::getTitle(FString& out)
{
    // An empty title means the unit has none, and out is left untouched.
    if (title.empty())
        return false;
    out = title.c_str();
    return true;
}

UView* RecordingUnit::createToolbar()
{
    // A negative height stands for a unit without a toolbar; 0 still creates one.
    if (toolbarHeight < 0)
        return nullptr;
    UView* toolbar = new UView(FTypes::Rect(0, 0, 10, toolbarHeight));
    // The group comes from the edit controller, so a unit that has not joined one gets a bare
    // toolbar.
    if (toolGroup && getEditController())
        if (URadioGroup* group = getEditController()->createToolGroup(FTypes::Rect(4, 0, 4, 0)))
            toolbar->addChild(group);
    return toolbar;
}

UView* RecordingUnit::createFrame(const FTypes::Rect& rect)
{
    return makesFrame ? new UView(rect) : nullptr;
}

bool RecordingUnit::getMinimumSize(int32_t& height, int32_t& width)
{
    // The width alone decides whether there is a minimum. Note the parameter order, height before
    // width.
    if (minimumWidth < 0)
        return false;
    height = minimumHeight;
    width = minimumWidth;
    return true;
}

int32_t RecordingViewer::handleMessage(FMessage* message)
{
    const std::string key = answerKey(message);
    if (log)
        log->push_back(name + " " + key);
    // Unlike the unit, the viewer does not fall back to its base class: an unlisted message is
    // answered with 0.
    return answerFrom(answers, key);
}

ToolSetup makeToolSetup(int32_t count, std::vector<int32_t> hidden, std::vector<std::string>* log)
{
    ToolSetup setup;
    setup.controller = CmRef<GEditController>::adopt(new GEditController);
    setup.unit = new RecordingUnit(log);
    for (int32_t i = 0; i < count; ++i)
    {
        GTool* tool = newTestTool(i);
        // hidden holds tool indexes; those outside 0 to count - 1 have no effect.
        for (int32_t h : hidden)
            if (h == i)
                tool->setFlags(tool->getFlags() | GTool::kHidden);
        setup.tools.push_back(tool);
        setup.unit->addTool(tool);
    }
    // The unit joins with its tools already in place, so the controller meets a complete unit.
    setup.controller->addUnit(setup.unit);
    return setup;
}

EditingEnvironment::EditingEnvironment()
{
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    platform = new UController;
}

EditingEnvironment::~EditingEnvironment()
{
    // Puts back the toolbox and window hooks held by this object, so a test's changes do not reach
    // the next one.
    GEditController::setPopupToolbox(popupToolbox);
    UWindowHooks::get() = savedHooks;
    delete platform;
    EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0) << "a tracking loop ran out of script";
}

void EditingEnvironment::setInput(int32_t x, int32_t y, uint32_t buttons, uint32_t modifiers)
{
    // Queues one step stamped with the current time in milliseconds, then runs the script until it
    // is empty. Steps queued earlier are used up too, and this one, being last, sets the resulting
    // input state.
    PlatformInputScript::push(PlatformInputStep{PlatformClock::nowNanos() / 1000000, buttons, x, y, modifiers});
    while (PlatformInputScript::remaining() > 0)
        PlatformInputScript::advance();
}

}  // namespace editingtest
