// fuzz-links: orv_instrument
// The quick controls' parameter description ("userparams.vstxml") as the
// parameter menu is built from it: the document is read, walked into a menu
// by the quick-controls menu builder, and the menu is counted.

#include <cstdint>

#include "base/object/cmref.h"
#include "editor/quickcontrols/vsparaminformer.h"
#include "fuzz/fuzzinput.h"
#include "gui/menus/umenu.h"
#include "product/paramstructure/vstparamstructure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(data, size);
    CmRef<VSTParamStructure> description = CmRef<VSTParamStructure>::adopt(new VSTParamStructure);
    if (!description->load(stream.get()))
        return 0;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
    VsParamMenuBuilder builder;
    description->build(&builder, menu.get());
    (void)menu->countAllItemsFlat();
    return 0;
}
