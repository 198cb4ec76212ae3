/*
 * Logs command messages as they reach handlers and the application object, and answers them with
 * preset values, so a test can read the routing order from one shared log. Handlers and
 * application hold a reference to the caller's MessageLog, which has to outlive them. The fixture
 * runs the start-up sequence before a test, delivers what is still posted after it, and empties
 * the one manager both times.
 */
#include "commandmanagertesthelpers.h"

#include "base/hooks/fhooklists.h"
#include "base/hooks/fstartup.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/commands/gaction.h"

namespace
{

std::string describe(FMessage* message)
{
    std::string text = message->getName() ? message->getName() : "";
    if (GAction* action = cmCast<GAction>(message->getObject("Action")))
    {
        text += " ";
        text += action->getCategory().text() ? action->getCategory().text() : "";
        text += "/";
        text += action->getName().text() ? action->getName().text() : "";
    }
    return text;
}

bool isActionMessage(FMessage* message)
{
    return message->isName("Interpret") || message->isName("CanInterpret") || message->isName("EditorCanInterpret");
}

}  // namespace

int32_t RecordingHandler::handleMessage(FMessage* message)
{
    if (!message || !isActionMessage(message))
        return 0;
    // Logged before the name is checked, so a handler that declines still shows its place in the
    // order: tag "h" with handles "Copy" logs "h: Interpret Edit/Paste" and then answers 0.
    log.push_back(tag + ": " + describe(message));
    GAction* action = cmCast<GAction>(message->getObject("Action"));
    if (!handles.empty() && (!action || action->getName().compareCString(handles.c_str()) != 0))
        return 0;
    return answer;
}

// `previous` is declared last, so the hook is installed only after the log, the answer and the
// receiver are set up.
RecordingApplication::RecordingApplication(MessageLog& log, int32_t answer)
    : log(log), answer(answer), previous(GApplicationHook::install(this))
{
}

RecordingApplication::~RecordingApplication()
{
    // Puts back the hook found at construction, so nested instances have to go in reverse order.
    GApplicationHook::install(previous);
}

int32_t RecordingApplication::Receiver::handleMessage(FMessage* message)
{
    if (!message || !isActionMessage(message))
        return 0;
    owner.log.push_back("application: " + describe(message));
    return owner.answer;
}

void RecordingApplication::recordUsage(const char* event, const char* detail, int32_t count)
{
    usage.push_back(std::string(event) + " " + detail + " " + std::to_string(count));
}

void CommandManagerTest::SetUp()
{
    // The test thread becomes the main thread (no hooks run).
    static FHookLists noHooks;
    const bool stop = false;
    runStartupSequence(stop, noHooks);
    resetManager();
}

void CommandManagerTest::TearDown()
{
    // Delivered before the manager is emptied, so that messages left by one test do not run into
    // the next.
    FMessenger::getGlobal()->dispatchPosted();
    resetManager();
}

void CommandManagerTest::resetManager()
{
    GCommandManager& manager = *GCommandManager::instance();
    manager.setFlags(GCommandManager::kPersistent);
    manager.removeAllCommands();
}
