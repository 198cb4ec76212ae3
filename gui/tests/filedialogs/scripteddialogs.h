#pragma once
// A scripted user for file dialogs and alerts, installed while it lives.

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/platformalerts.h"
#include "platform/dialogs/platformfiledialog.h"

namespace filedialogtest
{

// Answers each dialog with the next scripted step (none: cancel) and
// records what every dialog showed; answers alerts from a queue of items
// (none: the default button) and records their messages.
class ScriptedDialogs final : public platform::FileDialogResponder, public platform::DialogResponder
{
public:
    using Step = std::function<platform::FileDialogReply(platform::FileDialog&)>;

    struct Seen
    {
        platform::FileDialogKind kind;
        platform::FileDialogOptions options;
        std::string location;
        int32_t popUpItem;
    };

    ScriptedDialogs()
        : previousFiles(platform::setFileDialogResponder(this)), previousAlerts(platform::setDialogResponder(this))
    {
    }
    ~ScriptedDialogs() override
    {
        platform::setFileDialogResponder(previousFiles);
        platform::setDialogResponder(previousAlerts);
    }

    platform::FileDialogReply answerFileDialog(platform::FileDialog& dialog) override
    {
        seen.push_back({dialog.getKind(), dialog.getOptions(), dialog.getLocation(), dialog.getSelectedPopUpItem()});
        if (steps.empty())
            return {};
        Step step = steps.front();
        steps.erase(steps.begin());
        platform::FileDialogReply reply = step(dialog);
        events = dialog.getEvents();
        return reply;
    }
    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        alerts.push_back(alert.message != nullptr ? alert.message : "");
        if (alertAnswers.empty())
            return platform::kAlertDefaultItem;
        const int32_t item = alertAnswers.front();
        alertAnswers.erase(alertAnswers.begin());
        return item;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }

    // A step that chooses these items.
    static Step choose(std::vector<std::string> items, std::string saveName = {})
    {
        return [items, saveName](platform::FileDialog&) { return platform::FileDialogReply{true, items, saveName}; };
    }

    std::vector<Step> steps;
    std::vector<Seen> seen;
    std::vector<platform::FileDialogEventKind> events;
    std::vector<int32_t> alertAnswers;
    std::vector<std::string> alerts;

private:
    platform::FileDialogResponder* previousFiles;
    platform::DialogResponder* previousAlerts;
};

}  // namespace filedialogtest
