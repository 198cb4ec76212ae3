// fuzz-links: orv_ui
// Image files as skins and documents bring them: PNG and JPEG through the
// platform codecs and the toolkit's image handler, and BMP through its own
// reader. Each read either gives a bitmap or fails leaving it alone.

#include <cstdint>

#include "fuzz/fuzzinput.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/images/quartzgraphichandler.h"
#include "gui/images/ubitmapfilehandler.h"
#include "platform/images/platformimagecodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 4);
    switch (input.choice)
    {
        case 0:
        case 1:
        {
            PlatformImageCodecs::Image image;
            PlatformImageCodecs::decode(input.choice == 0 ? "public.png" : "public.jpeg", input.data, input.size,
                                        image);
            break;
        }
        case 2:
        {
            CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
            UDIBitmap bitmap;
            QuartzGraphicHandler handler;
            handler.read(bitmap, *stream, 32, 0, nullptr);
            break;
        }
        default:
        {
            CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
            UDIBitmap bitmap;
            UBitmapFileHandler handler;
            handler.read(bitmap, *stream, 32, 0, nullptr);
            break;
        }
    }
    return 0;
}
