#pragma once
// A dialog responder for tests that records the message and the buttons of
// every standard alert shown and presses a chosen button (the first unless
// told otherwise), giving a check box the chosen state; it puts the previous
// responder back when it goes.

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
        buttons.push_back(std::string(alert.defaultText ? alert.defaultText : "") + "|" +
                          (alert.cancelText ? alert.cancelText : ""));
        if (alert.checkBoxResult)
            *alert.checkBoxResult = checkBox;
        return answer;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }

    std::vector<std::string> messages;
    // "<default button>|<cancel button>" of each alert.
    std::vector<std::string> buttons;
    int32_t answer = 1;
    bool checkBox = false;

private:
    platform::DialogResponder* previous;
};
