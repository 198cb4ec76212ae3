#pragma once
// A dialog responder for tests that answers each standard alert with the
// next scripted button (the first button when the script runs out) and
// keeps the messages; it puts the previous responder back when it goes.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs/platformalerts.h"

namespace alerttest
{

class ScriptedAlerts final : public platform::DialogResponder
{
public:
    ScriptedAlerts() : previous(platform::setDialogResponder(this)) {}
    ~ScriptedAlerts() override { platform::setDialogResponder(previous); }
    ScriptedAlerts(const ScriptedAlerts&) = delete;
    ScriptedAlerts& operator=(const ScriptedAlerts&) = delete;

    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        messages.push_back(alert.message ? alert.message : "");
        if (answers.empty())
            return 1;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }

    std::deque<int32_t> answers;
    std::vector<std::string> messages;

private:
    platform::DialogResponder* previous;
};

}  // namespace alerttest
