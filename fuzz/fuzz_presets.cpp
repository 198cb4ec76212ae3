// Presets and preset lists as they arrive in files and messages: through the
// class-tagged and the simple archive, from the XML attribute form of preset
// files, and as the preset pool's own files ("RAMPresets.xml" and a ".pxml"
// list file) loaded from a folder, walked and saved again.

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/attributes/fattributes.h"
#include "fuzz/fuzzinput.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fsimplearchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/paths/fnpath.h"
#include "io/settings/presets/fpreset.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpool.h"

namespace
{

// Every preset's name and object and every sub-list, as the preset menus
// walk them.
void walkList(FPresetList& list)
{
    for (int32_t i = 0; i < list.getCount(); ++i)
    {
        list.getName(i);
        if (CmObject* object = list.getObject(i))
            object->isKindOf("CmString");
    }
    for (int32_t i = 0; i < list.getSubListCount(); ++i)
        if (FPresetList* sub = list.getSubList(i))
            walkList(*sub);
}

// The bytes as the pool's in-memory lists (choice 6) or as an own-file list
// beside an empty "RAMPresets.xml" (choice 7), in a folder of their own.
void loadPoolFolder(const uint8_t* data, size_t size, bool ramPresets)
{
    const std::string& scratch = fuzzinput::scratchFolder();
    if (scratch.empty())
        return;
    const std::string folder = scratch + "/Presets";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    static const uint8_t nothing = 0;
    if (!fuzzinput::writeFile(folder + "/RAMPresets.xml", ramPresets ? data : &nothing, ramPresets ? size : 0) ||
        (!ramPresets && !fuzzinput::writeFile(folder + "/List.pxml", data, size)))
        return;
    FNPath path = FNPath::FNPathFromNative(folder.c_str(), FPath::kFolder);
    FPresetPool pool;
    pool.loadFromFolder(path);
    for (const CmLinkedList::Node* node = pool.getLists().getHead(); node; node = node->next)
        walkList(*static_cast<FPresetList*>(node->element));
    pool.saveToFolder(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 8);
    if (input.choice >= 6)
    {
        loadPoolFolder(input.data, input.size, input.choice == 6);
        return 0;
    }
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
