/*
 * Writes the life of executors into a log owned by the test and counts the menu updates and change
 * notices that processors send. Copies of an executor share its log pointer and id, so their
 * entries look alike. The take functions hand out what has gathered and start again from nothing,
 * so each check covers only what came since the last one.
 */
#include "commandtesthelpers.h"

#include <utility>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"

CM_DEFINE_CLASS(LoggingExecutor, GExecutor)
CM_DEFINE_CLASS(DerivedLoggingExecutor, LoggingExecutor)

LoggingExecutor::~LoggingExecutor()
{
    // The log is null for a default-constructed executor; any other log has to outlive the
    // executor, since this last entry is written on destruction.
    if (log)
        log->push_back("~" + id);
}

void LoggingExecutor::execute()
{
    if (log)
        log->push_back("x" + id);
    if (fails)
        setFlags(uint16_t(getFlags() | kFailed));
}

void LoggingExecutor::undo()
{
    if (log)
        log->push_back("u" + id);
}

void LoggingExecutor::redo()
{
    if (log)
        log->push_back("r" + id);
}

bool LoggingExecutor::unite(GExecutor*)
{
    if (unites)
        ++absorbed;
    return unites;
}

bool LoggingExecutor::getDescription(FString& text)
{
    if (describes)
        text.appendCString(id.c_str());
    return describes;
}

bool NameFilter::matches(GAction* action) const
{
    // The null check comes first because comparing a std::string with a null pointer is undefined.
    return action && action->getName().text() && name == action->getName().text();
}

GAction* newLoggedAction(Log& log, const std::string& id, const char* name)
{
    GAction* action = new GAction("Edit", name);
    CmRef<LoggingExecutor> executor = CmRef<LoggingExecutor>::adopt(new LoggingExecutor(&log, id));
    // The id is also what the tests read back as the action's title.
    executor->attachTo(*action, id.c_str());
    return action;
}

TestApplication::TestApplication() : previous(GApplicationHook::install(this)) {}

TestApplication::~TestApplication()
{
    // A message still waiting for the receiver would otherwise be delivered to a destroyed object.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(&receiver);
    GApplicationHook::install(previous);
}

void TestApplication::setActiveProcessor(GActionProcessorBase* processor)
{
    active = processor;
    activations.push_back(processor);
}

int32_t TestApplication::takeMenuUpdates()
{
    // Updates are posted rather than sent at once, so they have to be dispatched before the count
    // is read.
    FMessenger::getGlobal()->dispatchPosted();
    return std::exchange(receiver.updates, 0);
}

int32_t TestApplication::Receiver::handleMessage(FMessage* message)
{
    if (!message || !message->isName("UpdateEditMenus"))
        return 0;
    ++updates;
    return 1;
}

void ChangeRecorder::update(CmObject*, int32_t message)
{
    changes.push_back(message);
}

std::vector<int32_t> ChangeRecorder::take()
{
    return std::exchange(changes, {});
}
