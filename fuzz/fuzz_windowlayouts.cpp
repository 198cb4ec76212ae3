// fuzz-links: orv_ui
// Window layouts as the program reads them from outside: the "Window
// Layouts" XML file (choice 0), the window manager's class-tagged archive
// form from a project (1) and the project attributes with workspaces (2).
// What was read is walked (frames, both stored forms written again).

#include <cstdint>

#include "base/attributes/fattributes.h"
#include "fuzz/fuzzinput.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fxmlarchive.h"

namespace
{

void walkLayouts(const UWindowManager::Layouts& layouts)
{
    for (const CmRef<UWindowLayout>& layout : layouts)
        for (int32_t index = 0; index < layout->getStateCount(); ++index)
        {
            FTypes::Rect frame;
            FString id;
            layout->getWindowFrame(index, frame, id);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 3);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    CmRef<UWindowManager> manager = CmRef<UWindowManager>::adopt(new UWindowManager);
    if (input.choice == 0)
        FXmlArchive::loadObjectFromStream(stream.get(), UWindowManager::kRootName, manager.get());
    else if (input.choice == 1)
    {
        FNewArchive archive(stream.get(), false);
        manager->readFromArchive(archive);
    }
    else
    {
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        FXmlArchive archive(stream.get(), false);
        if (archive.readAttributes("Project", tree.get()))
            manager->readProjectAttributes(*tree);
        walkLayouts(manager->getWorkspaces());
        walkLayouts(manager->getProjectLayouts());
    }
    walkLayouts(manager->getLayouts());

    FAttributes written;
    manager->writeToAttributes(written);
    CmRef<FMemoryStream> out = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    FNewArchive archive(out.get(), true);
    manager->writeToArchive(archive);
    return 0;
}
