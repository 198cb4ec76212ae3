// fuzz-links: orv_ui
// Key-command files (the XML tree and the older quoted text form) and macro
// files, read into the program's command manager, which knows a few
// commands.

#include <cstdint>

#include "appframework/commands/gcommandmanager.h"
#include "appframework/commands/keyfiles/gkeycommandfiles.h"
#include "fuzz/fuzzinput.h"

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
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    GKeyCommandFiles::importStream(*manager, *stream, input.choice == 1);
    return 0;
}
