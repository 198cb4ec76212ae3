// Presets and preset lists as they arrive in files and messages: through the
// class-tagged and the simple archive, and from the XML attribute form of
// preset files.

#include <cstdint>

#include "base/attributes/fattributes.h"
#include "fuzz/fuzzinput.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fsimplearchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/settings/presets/fpreset.h"
#include "io/settings/presets/fpresetlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 6);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    const char* className = input.choice % 2 == 0 ? "FPresetList" : "FPreset";
    switch (input.choice / 2)
    {
        case 0:
        {
            FNewArchive archive(stream.get(), false);
            CmRef<CmObject> object = CmRef<CmObject>::adopt(archive.readObject(className));
            break;
        }
        case 1:
        {
            FSimpleArchive archive(stream.get(), false);
            CmRef<CmObject> object = CmRef<CmObject>::adopt(archive.readObject(className));
            break;
        }
        default:
        {
            CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
            FXmlArchive archive(stream.get(), false);
            if (!archive.readAttributes(nullptr, tree.get()))
                break;
            if (input.choice % 2 == 0)
            {
                CmRef<FPresetList> list = CmRef<FPresetList>::adopt(new FPresetList);
                list->readFromAttributes(*tree);
            }
            else
            {
                CmRef<FPreset> preset = CmRef<FPreset>::adopt(new FPreset);
                preset->readFromAttributes(*tree);
            }
            break;
        }
    }
    return 0;
}
