// fuzz-links: orv_ui
// Skin documents: the skin XML read into a description and its templates
// resolved, as a skin is loaded.

#include <cstdint>

#include "fuzz/fuzzinput.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/description/uiparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(data, size);
    UIParser parser(stream.get(), nullptr);
    if (parser.parse(nullptr))
    {
        UIDescription* description = parser.takeDescription(true);
        if (description)
            description->release();
    }
    return 0;
}
