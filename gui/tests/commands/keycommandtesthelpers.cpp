/*
 * Replaces the dialogs and folders of the platform for one scope and turns key bindings and files
 * into strings that tests can compare. Both scope classes change process-wide settings in the
 * constructor and reset them in the destructor, so objects of one class should nest and not
 * overlap.
 */
#include "keycommandtesthelpers.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/text/fstring.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "platform/files/platformfolders.h"

RecordedAlerts::RecordedAlerts() : previous(platform::setDialogResponder(this)) {}

RecordedAlerts::~RecordedAlerts()
{
    platform::setDialogResponder(previous);
}

int32_t RecordedAlerts::answerStandardAlert(const platform::StandardAlert& alert)
{
    messages.emplace_back(alert.message ? alert.message : "");
    return platform::kAlertDefaultItem;
}

// `scratch` is declared before `config`, so its path exists when the variable is set, and the
// variable is restored before the folder object goes.
ScratchFolders::ScratchFolders() : config("XDG_CONFIG_HOME", scratch.at("config").c_str())
{
    std::filesystem::create_directories(scratch.at("Prefs"));
    std::filesystem::create_directories(scratch.at("Contents"));
    PlatformFolders::start("OrveluneTests");
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, scratch.at("Contents").c_str());
}

ScratchFolders::~ScratchFolders()
{
    // The platform stops while the overrides still hold; they are then cleared so that a later
    // start does not see paths of this scope.
    PlatformFolders::stop();
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
}

std::vector<std::string> storedBindings(const GCommandManager& manager)
{
    std::vector<std::string> out;
    const CmOrderedArray& array = manager.getKeyCommands();
    for (int32_t i = 0; i < array.getCount(); ++i)
    {
        // The cast relies on the array holding nothing but GKeyCommand objects.
        const GKeyCommand* binding = static_cast<GKeyCommand*>(array.at(i));
        FString key;
        binding->getKey().toString(key, false);
        // Null texts become empty ones, since adding a null pointer to a std::string is undefined.
        // A binding without key text reads "Edit/Copy=".
        out.push_back(std::string(binding->getCategory().text() ? binding->getCategory().text() : "") + "/" +
                      (binding->getName().text() ? binding->getName().text() : "") + "=" +
                      (key.text() ? key.text() : ""));
    }
    return out;
}

std::string keyFixture(const std::string& name)
{
    return std::string(ORV_SOURCE_DIR) + "/appframework/tests/data/keycommands/" + name;
}

std::string readBytes(const std::string& path)
{
    // Binary mode keeps line ends as stored. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes can be read back right
    // after the call. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}
