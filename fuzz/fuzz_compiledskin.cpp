// fuzz-links: orv_ui
// Compiled-skin caches: the compiled node lists read back into a description
// (whole, and the header alone, as the cache's validity test reads it), and
// the bitmap record on its own, raw or packed.

#include <cstdint>

#include "fuzz/fuzzinput.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/description/uskinnodelists.h"
#include "gui/skin/resources/bitmaprecord.h"
#include "io/streams/compression/pzlibengine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Packed bitmap records unpack through the default engine.
    static const bool registered = registerZlibCompressor();
    (void)registered;
    const fuzzinput::Selected input = fuzzinput::select(data, size, 3);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    if (input.choice == 2)
    {
        CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(readBitmapRecord(*stream));
        if (bitmap)
            bitmap->getPixelMemory()[bitmap->getRowBytes() * bitmap->getHeight() - 1] ^= 1;
        return 0;
    }
    CmRef<UIDescription> description =
        CmRef<UIDescription>::adopt(USkinNodeLists::readDescription(*stream, "en", input.choice == 1));
    if (description)
        description->resolveTemplates();
    return 0;
}
