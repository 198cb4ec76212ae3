// fuzz-links: orv_ui
// Key-command files (the XML tree and the older quoted text form), macro
// files and the key commands' binary file (the settings file of older
// versions: a count and one record per binding), read into the program's
// command manager, which knows a few commands.

#include <cstdint>

#include "fuzz/fuzzinput.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/keyfiles/gkeycommandfiles.h"
#include "io/archives/fnewarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GCommandManager* manager = []
    {
        GCommandManager* commands = GCommandManager::instance();
        for (const char* name : {"Undo", "Redo", "Cut"})
            commands->createCommand("Edit", name, nullptr, nullptr);
        commands->createCommand("View", "Zoom In", nullptr, nullptr);
        commands->setMacrosEnabled(true);
        return commands;
    }();
    // Each input starts from no bindings, so nothing piles up between runs.
    manager->removeAllKeyCommands();
    const fuzzinput::Selected input = fuzzinput::select(data, size, 3);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    if (input.choice == 2)
    {
        FNewArchive archive(stream.get(), false);
        manager->readFromArchive(archive);
        return 0;
    }
    GKeyCommandFiles::importStream(*manager, *stream, input.choice == 1);
    return 0;
}
