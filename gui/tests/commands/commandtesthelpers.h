#pragma once
// Executors, filters and listeners that the command tests share: an executor
// that writes what happens to it into a log, a hook that stands in for the
// application object and counts the "UpdateEditMenus" it receives, and a
// dependent that keeps the change notices of a processor.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/commands/gaction.h"
#include "gui/commands/gactionfilter.h"
#include "gui/commands/gactionprocessorbase.h"
#include "gui/commands/gapplicationhook.h"
#include "gui/commands/gexecutor.h"

using Log = std::vector<std::string>;

// Logs "x<id>", "u<id>", "r<id>" for execute, undo and redo, and "~<id>"
// when it goes. Unites with a later executor when `unites` is set.
class LoggingExecutor : public GExecutor
{
    CM_DECLARE_CLASS(LoggingExecutor, GExecutor)
public:
    LoggingExecutor() = default;
    LoggingExecutor(Log* log, std::string id) : log(log), id(std::move(id)) {}
    LoggingExecutor(const LoggingExecutor&) = default;
    ~LoggingExecutor() override;

    void execute() override;
    void undo() override;
    void redo() override;
    bool unite(GExecutor* later) override;
    bool getDescription(FString& text) override;

    Log* log = nullptr;
    std::string id;
    bool fails = false;
    bool unites = false;
    bool describes = false;
    int32_t absorbed = 0;
};

// A subclass: never unites with a LoggingExecutor, whatever it answers.
class DerivedLoggingExecutor : public LoggingExecutor
{
    CM_DECLARE_CLASS(DerivedLoggingExecutor, LoggingExecutor)
public:
    using LoggingExecutor::LoggingExecutor;
    DerivedLoggingExecutor() = default;
    DerivedLoggingExecutor(const DerivedLoggingExecutor&) = default;
};

// Accepts actions of one name.
class NameFilter : public GActionFilter
{
public:
    explicit NameFilter(std::string name) : name(std::move(name)) {}
    bool matches(GAction* action) const override;
    GActionFilter* clone() const override { return new NameFilter(*this); }

    std::string name;
};

// A new undoable-once-performed action ("Edit", name) with a logging
// executor attached; the caller owns the action.
GAction* newLoggedAction(Log& log, const std::string& id, const char* name = "Command");

// The application object's stand-in: counts the "UpdateEditMenus" delivered
// to it, keeps an undo depth and an active processor. Installed for its
// lifetime.
class TestApplication : public GApplicationHook
{
public:
    TestApplication();
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;
    ~TestApplication();

    CmObject* getApplicationObject() override { return &receiver; }
    int32_t getUndoDepth() override { return undoDepth; }
    GActionProcessorBase* getActiveProcessor() override { return active; }
    void setActiveProcessor(GActionProcessorBase* processor) override;

    // Delivers what was posted and answers how many "UpdateEditMenus" came
    // since the last call.
    int32_t takeMenuUpdates();

    class Receiver : public CmObject
    {
    public:
        int32_t handleMessage(FMessage* message) override;
        int32_t updates = 0;
    };

    Receiver receiver;
    int32_t undoDepth = -1;
    GActionProcessorBase* active = nullptr;
    std::vector<GActionProcessorBase*> activations;

private:
    GApplicationHook* previous;
};

// Keeps the change notices of the subjects it is a dependent of.
class ChangeRecorder : public CmObject
{
public:
    void update(CmObject* subject, int32_t message) override;
    std::vector<int32_t> take();

    std::vector<int32_t> changes;
};
