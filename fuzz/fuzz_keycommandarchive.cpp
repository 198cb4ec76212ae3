// fuzz-links: orv_ui
// The key commands' binary file (the settings file of older versions, read
// when no XML one exists): a count and one record per binding, read into the
// program's command manager, which knows a few commands.

#include <cstdint>

#include "appframework/commands/gcommandmanager.h"
#include "fuzz/fuzzinput.h"
#include "io/archives/fnewarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GCommandManager* manager = []
    {
        GCommandManager* commands = GCommandManager::instance();
        for (const char* name : {"Undo", "Redo", "Cut"})
            commands->createCommand("Edit", name, nullptr, nullptr);
        commands->createCommand("View", "Zoom In", nullptr, nullptr);
        return commands;
    }();
    // Each input starts from no bindings, so nothing piles up between runs.
    manager->removeAllKeyCommands();
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(data, size);
    FNewArchive archive(stream.get(), false);
    manager->readFromArchive(archive);
    return 0;
}
