/*
 * Fires a list of commands as one undoable unit and edits that list. The first macro to fire opens
 * a group action in the static state of GActionProcessorBase, its steps run against that state,
 * and the same macro closes the group and hands it to the processor noted there. Macros fired as
 * steps find the group open and add to it. Two flags, one for firing and one for asking, end the
 * recursion of a macro that reaches itself.
 */
#include "gui/commands/macros/gmacrocommand.h"

#include <algorithm>

#include "gui/commands/commandtext.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessorbase.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udesktop.h"

CM_DEFINE_CLASS(GMacroCommand, GCommand)

namespace
{

// Sets a flag for one scope and clears it again on every path.
class FlagScope
{
public:
    // The destructor sets false rather than the earlier value, so the flag must be false on entry;
    // both users test it first.
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

}  // namespace

GMacroCommand::GMacroCommand() = default;

GMacroCommand::GMacroCommand(const char* name, const UKeyCode& key) : GCommand(kCategory, name, key) {}

GMacroCommand::GMacroCommand(const char* name, const char* title) : GCommand(kCategory, name, title) {}

// Only the steps are copied; firing and asking start false even when the source is in the middle
// of a run.
GMacroCommand::GMacroCommand(const GMacroCommand& other) : GCommand(other), steps(other.steps) {}

GMacroCommand::~GMacroCommand() = default;

GCommand* GMacroCommand::getStep(int32_t index) const
{
    if (index < 0 || index >= getStepCount())
        return nullptr;
    return steps[static_cast<size_t>(index)].get();
}

bool GMacroCommand::hasStep(const GCommand* command) const
{
    return std::any_of(steps.begin(), steps.end(),
                       [command](const CmRef<GCommand>& step) { return step.get() == command; });
}

int32_t GMacroCommand::fire(int32_t keyCode)
{
    UDesktop* desktop = UDesktop::get();
    if ((desktop && desktop->getFrontWindowOfPlane(UDesktop::kModalPlane)) || steps.empty())
        return 0;
    if (firing)
        return -1;
    FlagScope firingScope(firing);
    // The macro may be removed from the manager by one of its steps.
    const CmRef<GCommand> self = CmRef<GCommand>::retain(this);

    // Stays null in a macro fired by another macro. If A has the steps B and Cut, B's actions join
    // A's group and only A closes it.
    CmRef<GAction> group;
    if (!GActionProcessorBase::getMacroAction())
    {
        group = CmRef<GAction>::adopt(new GAction(kCategory, commandText(getName())));
        group->setTitle(getTitle().isEmpty() ? commandText(getName()) : commandText(getTitle()));
        GActionProcessorBase::setMacroAction(group.get());
    }

    UController* controller = UController::get();
    // The former state is put back afterwards rather than false, so an inner macro does not switch
    // tracking off for the outer one.
    const bool wasTracking = controller && controller->isMouseTracking();
    if (controller)
        controller->setMouseTracking(true);

    // A step may change the step list (or the manager): walk a snapshot and
    // skip what is no longer a step when its turn comes.
    const std::vector<CmRef<GCommand>> snapshot = steps;
    int32_t result = 0;
    for (const CmRef<GCommand>& step : snapshot)
    {
        // With the steps A, B, C, if A removes B then only A and C fire. A step added during the
        // run waits for the next fire, as the snapshot does not contain it.
        if (!hasStep(step.get()))
            continue;
        result = step->fire(keyCode);
        if (result == -1)
            break;
        // Posted messages and deferred changes of this step are delivered
        // before the next one runs.
        if (controller)
            controller->idle();
    }

    if (controller)
        controller->setMouseTracking(wasTracking);

    if (!group)
        return result;
    // The processor must be read before the static state is cleared. Both entries are cleared
    // before addAction, so the finished group is no longer the open macro action when it is
    // recorded.
    GActionProcessorBase* processor = GActionProcessorBase::getMacroProcessor();
    GActionProcessorBase::setMacroAction(nullptr);
    GActionProcessorBase::setMacroProcessor(nullptr);
    // Steps that recorded nothing leave no empty entry in the undo history; the group is dropped
    // with its reference.
    if (group->countSubActions(false) == 0)
        return result;
    group->setUndoable(true);
    if (processor)
        processor->addAction(group.get());
    // This also replaces a -1 that ended the loop, since the actions of the steps before it are in
    // the group.
    return 1;
}

bool GMacroCommand::canFire(FMessage*)
{
    if (steps.empty() || asking)
        return false;
    FlagScope askingScope(asking);
    // The reference keeps the step alive even if asking it changes the list. Later steps are not
    // asked, so a macro that can fire may still stop midway.
    const CmRef<GCommand> first = steps.front();
    return first->canFire(nullptr);
}

bool GMacroCommand::addStep(GCommand* command)
{
    if (!command)
        return false;
    steps.push_back(CmRef<GCommand>::retain(command));
    return true;
}

GCommand* GMacroCommand::addStepByName(const char* category, const char* name, const char* title)
{
    GCommandManager* manager = GCommandManager::instance();
    // The lookup comes first, so the given title matters only for a command that has to be
    // created.
    GCommand* command = manager ? manager->findCommand(category, name) : nullptr;
    if (!command && manager)
        command = manager->createCommand(category, name, nullptr, title);
    if (!command)
        return nullptr;
    addStep(command);
    return command;
}

bool GMacroCommand::removeStep(const char* category, const char* name)
{
    // The name is resolved through the manager, so a step whose command has left it can be removed
    // only by object or index.
    GCommandManager* manager = GCommandManager::instance();
    GCommand* command = manager ? manager->findCommand(category, name) : nullptr;
    return command && removeStepObject(command);
}

bool GMacroCommand::removeStepObject(GCommand* command)
{
    // Steps are compared by address, not by name. Removing A from A, B, A leaves B, A, whereas
    // removeAllStepsOf leaves B and answers 2.
    const auto found = std::find_if(steps.begin(), steps.end(),
                                    [command](const CmRef<GCommand>& step) { return step.get() == command; });
    if (found == steps.end())
        return false;
    steps.erase(found);
    return true;
}

int32_t GMacroCommand::removeAllStepsOf(GCommand* command)
{
    const size_t before = steps.size();
    std::erase_if(steps, [command](const CmRef<GCommand>& step) { return step.get() == command; });
    return static_cast<int32_t>(before - steps.size());
}

bool GMacroCommand::removeStepAt(int32_t index)
{
    if (index < 0 || index >= getStepCount())
        return false;
    steps.erase(steps.begin() + index);
    return true;
}

bool GMacroCommand::insertStepAt(GCommand* command, int32_t index)
{
    // The index may equal the count, unlike in removeStepAt: with two steps, 2 appends and 3 is
    // refused.
    if (!command || index < 0 || index > getStepCount())
        return false;
    steps.insert(steps.begin() + index, CmRef<GCommand>::retain(command));
    return true;
}
