/*
 * Turns a named command into a routed action. fire notes the command as the last fired one, stops
 * if it is disabled, reports usage to the application hook, builds a GAction with the same texts
 * and either posts it to the manager or has it interpreted at once. canFire sends a question along
 * the same route without running anything. Menu messages and value changes enter through
 * handleMessage and update and end in these two methods.
 */
#include "gui/commands/gcommand.h"

#include "gui/commands/gaction.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gapplicationhook.h"
#include "gui/commands/gcommandmanager.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/language/utranslator.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(GCommand, CmObject)

namespace
{

const char* translationOf(const char* name)
{
    const char* translated = UTranslator::get().lookup(commandText(name));
    return commandText(translated);
}

// The standard application commands, which stay enabled whatever asks.
constexpr const char* kStandardCommands[][2] = {
    {"File", "PageSetup"},   {"File", "Print"},        {"File", "Close"},   {"File", "New"},
    {"File", "Open"},        {"File", "Save"},         {"File", "Save As"}, {"File", "Revert"},
    {"File", "Preferences"}, {"File", "Key Commands"}, {"File", "Quit"},    {"Edit", "Undo"},
    {"Edit", "Redo"},        {"Edit", "Cut"},          {"Edit", "Copy"},    {"Edit", "Paste"},
};

}  // namespace

GCommand::GCommand() = default;

// A null title asks for the translation, while an empty one stays empty; fire then uses the name
// as the action's title.
GCommand::GCommand(const char* category, const char* name, const char* title)
    : category(commandText(category)), name(commandText(name)), title(title ? title : translationOf(name))
{
}

// The typed null selects the constructor with a title, which then translates the name.
GCommand::GCommand(const char* category, const char* name, const UKeyCode& key)
    : GCommand(category, name, static_cast<const char*>(nullptr))
{
    addKeyCode(key);
}

GCommand::GCommand(const GCommand& other) : CmObject(other)
{
    copyFrom(other);
}

GCommand::~GCommand()
{
    // Posted "MenuSelect" messages name this command as their receiver.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
}

void GCommand::copyFrom(const GCommand& other)
{
    category = other.category;
    name = other.name;
    title = other.title;
    // Emptied first, or the old keys would stay in front. A command copied onto itself would lose
    // its keys here, which is why fire and setLastFired compare addresses before copying.
    keyCodes.removeAll();
    keyCodes.addAll(other.keyCodes);
    flags = other.flags;
}

GCommand& GCommand::getLastFired()
{
    // Made after the messenger, which must outlive it (its destructor
    // cancels what was posted to it).
    FMessenger::getGlobal();
    static GCommand lastFired;
    return lastFired;
}

void GCommand::setLastFired(const GCommand& command)
{
    GCommand& last = getLastFired();
    if (&last != &command)
        last.copyFrom(command);
}

int32_t GCommand::fire(int32_t keyCode)
{
    // Noted before the enabled test, so a disabled command is recorded too although the call
    // answers -1. ("Edit", "Copy") is recorded; ("File", "Save") is not.
    if (!isSameCommandText(category, "File") && !isSameCommandText(name, "Key Commands"))
    {
        GCommand& last = getLastFired();
        if (&last != this)
            last.copyFrom(*this);
    }
    if (!isEnabled())
        return -1;

    if (GApplicationHook* application = GApplicationHook::get())
    {
        // For the category "Edit" the event reads "GCommandFire-Edit"; the name travels separately
        // as the detail.
        FString event("GCommandFire-");
        event.appendString(category);
        application->recordUsage(event.text(), commandText(name), 1);
    }

    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction(commandText(category), commandText(name)));
    action->setTitle(title.isEmpty() ? commandText(name) : commandText(title));
    if (keyCode != 0)
        action->setInt("KeyCommand", keyCode);

    UController* controller = UController::get();
    FMessenger* messenger = FMessenger::getGlobal();
    if (controller && controller->isInIdleHandlers() && messenger)
    {
        // An action never runs inside the idle handler loop: it is posted and
        // delivered on a later pass.
        FMessage* message = new FMessage("PerformAction");
        // The action must outlive this call, so detach gives its reference to the message; the
        // direct path below merely lends it.
        message->setObject("Action", action.detach(), 1);
        messenger->post(static_cast<CmObject*>(GCommandManager::instance()), message);
        messenger->skipNextDispatch();
        return 1;
    }
    return GCommandManager::instance()->interpretAction(action.get());
}

bool GCommand::canFire(FMessage* message)
{
    // Handlers judge by the action's texts, so the question needs an action of its own. The
    // enabled flag is not consulted here.
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction(commandText(category), commandText(name)));
    if (message)
        if (CmObject* item = message->getObject("MenuItem"))
            action->setObject("CommandMenuItem", item, false);
    FMessage query("CanInterpret");
    query.setObject("Action", action.get(), 0);
    return GCommandManager::instance()->routeMessage(action.get(), &query) > 0;
}

bool GCommand::canBeDisabled() const
{
    // GCommandManager::registerCommand clears this flag, so commands registered that way cannot be
    // disabled.
    if ((flags & kOwnCommand) == 0)
        return false;
    for (const auto& standard : kStandardCommands)
        if (isSameCommandText(category, standard[0]) && isSameCommandText(name, standard[1]))
            return false;
    return true;
}

void GCommand::setEnabled(bool state)
{
    // A refused disable sets the bit: setEnabled(false) on ("Edit", "Copy") leaves it enabled even
    // if setFlags had cleared the bit.
    if (!state && canBeDisabled())
        flags &= ~kEnabled;
    else
        flags |= kEnabled;
}

int32_t GCommand::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("MenuSelect"))
    {
        // The answer is 1 whatever fire returned, so the sender cannot tell a refused command from
        // a handled one.
        fire(0);
        return 1;
    }
    if (message->isName("MenuCanSelect"))
        return canFire(message) ? 1 : -1;
    return 0;
}

void GCommand::update(CmObject* subject, int32_t)
{
    // The message code is not looked at: each update that arrives while the value is on fires
    // again.
    if (UValue* value = cmCast<UValue>(subject))
        if ((value->getFlags() & UValue::kOn) != 0)
            fire(0);
}

bool GCommand::addKeyCode(const UKeyCode& key)
{
    // Modifiers alone pass this test, whereas the manager's addKeyCommand binds nothing for such a
    // key.
    if (key.character == 0 && key.virtualKey == 0 && key.modifiers == 0)
        return false;
    return keyCodes.add(key);
}

UKeyCode GCommand::getKeyCode(int32_t index) const
{
    const UKeyCode* key = keyCodes.at(index);
    return key ? *key : UKeyCode();
}
