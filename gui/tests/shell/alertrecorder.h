#pragma once
// A dialog responder for tests that records the message of every standard
// alert shown and presses its first button; it puts the previous responder
// back when it goes.

#include <string>
#include <vector>

#include "platform/dialogs/platformalerts.h"

class AlertRecorder final : public platform::DialogResponder
{
public:
    AlertRecorder() : previous(platform::setDialogResponder(this)) {}
    ~AlertRecorder() override { platform::setDialogResponder(previous); }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        messages.push_back(alert.message ? alert.message : "");
        return 1;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }

    std::vector<std::string> messages;

private:
    platform::DialogResponder* previous;
};
