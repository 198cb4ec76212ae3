#pragma once
// What the command-manager tests share: a fixture that marks the test thread
// as the main thread, empties the process-wide manager before and after each
// test and keeps it unlocked; a handler and an application object that log
// the action messages they receive and answer what they are told.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/object/cmobject.h"
#include "gui/commands/gapplicationhook.h"
#include "gui/commands/gcommandmanager.h"

// "<message> <category>/<name>" per received action message.
using MessageLog = std::vector<std::string>;

// Appends to the log and answers `answer` to "Interpret" and "CanInterpret"
// of actions with the name it handles (every name when empty), 0 otherwise.
class RecordingHandler : public CmObject
{
public:
    RecordingHandler(MessageLog& log, std::string tag, int32_t answer, std::string handles = {})
        : log(log), tag(std::move(tag)), answer(answer), handles(std::move(handles))
    {
    }
    int32_t handleMessage(FMessage* message) override;

    MessageLog& log;
    std::string tag;
    int32_t answer;
    std::string handles;
};

// The application object's stand-in, installed for its lifetime: logs the
// action messages it receives as "application: ..." and answers `answer`;
// keeps the usage reports.
class RecordingApplication : public GApplicationHook
{
public:
    RecordingApplication(MessageLog& log, int32_t answer);
    RecordingApplication(const RecordingApplication&) = delete;
    RecordingApplication& operator=(const RecordingApplication&) = delete;
    ~RecordingApplication();

    CmObject* getApplicationObject() override { return &receiver; }
    int32_t getUndoDepth() override { return -1; }
    GActionProcessorBase* getActiveProcessor() override { return nullptr; }
    void setActiveProcessor(GActionProcessorBase*) override {}
    void recordUsage(const char* event, const char* detail, int32_t count) override;

    class Receiver : public CmObject
    {
    public:
        explicit Receiver(RecordingApplication& owner) : owner(owner) {}
        int32_t handleMessage(FMessage* message) override;
        RecordingApplication& owner;
    };

    MessageLog& log;
    int32_t answer;
    std::vector<std::string> usage;
    Receiver receiver{*this};

private:
    GApplicationHook* previous;
};

class CommandManagerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    static void resetManager();

    GCommandManager& manager = *GCommandManager::instance();
};
