#pragma once
// What the key-command storage, macro and key-file tests share: the note
// alerts shown, a scratch preferences and bundle "Contents" folder, the
// manager's bindings as texts, and the fixture files.

#include <string>
#include <vector>

#include "platform/dialogs/platformalerts.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

class GCommandManager;

// Keeps the message of every alert shown while it lives and presses the
// default button.
class RecordedAlerts : public platform::DialogResponder
{
public:
    RecordedAlerts();
    ~RecordedAlerts() override;
    RecordedAlerts(const RecordedAlerts&) = delete;
    RecordedAlerts& operator=(const RecordedAlerts&) = delete;

    int32_t answerStandardAlert(const platform::StandardAlert& alert) override;
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }

    std::vector<std::string> messages;

private:
    platform::DialogResponder* previous;
};

// The platform started with the preferences folder "Prefs" and the bundle's
// "Contents" folder inside a scratch folder, for one scope.
class ScratchFolders
{
public:
    ScratchFolders();
    ~ScratchFolders();
    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;

    std::string prefs(const std::string& name) const { return scratch.at("Prefs/" + name); }
    std::string contents(const std::string& name) const { return scratch.at("Contents/" + name); }
    std::string at(const std::string& name) const { return scratch.at(name); }

private:
    orvtest::TempFolder scratch;
    orvtest::ScopedEnv config;
};

// "Category/Name=KeyText" per binding in array order, the key in its stored
// text form.
std::vector<std::string> storedBindings(const GCommandManager& manager);

// The fixture of that name in appframework/tests/data/keycommands/.
std::string keyFixture(const std::string& name);
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
