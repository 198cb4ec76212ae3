/*
 * Connects the platform's image codecs to the graphic handler table. registerHandlers makes a file
 * type and a handler for each readable codec and adds one handler without a type. Reading loads
 * the whole stream, settles on a codec type, decodes into a separate image and only then touches
 * the bitmap. Writing encodes to memory first, so an encoding failure puts nothing in the stream.
 */
#include "gui/images/quartzgraphichandler.h"

#include <cstring>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/images/ugraphicformat.h"
#include "gui/images/ugraphichandlers.h"
#include "platform/graphics/platformpixels.h"
#include "platform/images/platformimagecodecs.h"

CM_DEFINE_CLASS(QuartzGraphicHandler, UGraphicFileHandler)

namespace
{

// The stream's bytes from its position to the end, read in checked pieces;
// false for an empty stream or one above the limit.
bool readWhole(FStream& stream, std::vector<uint8_t>& bytes)
{
    // Refuses an oversized stream before reading any of it; the loop checks again, so the limit
    // also holds if more bytes arrive than were announced.
    const int64_t remaining = stream.getRemainingBytes();
    if (remaining > QuartzGraphicHandler::kMaxFileBytes)
        return false;
    uint8_t piece[16384];
    for (;;)
    {
        const int64_t count = stream.read(piece, sizeof piece);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        // The limit is 256 << 20 = 268435456 bytes, or 16384 full pieces. A file of exactly that
        // size passes, and one more byte fails.
        if (int64_t(bytes.size()) + count > QuartzGraphicHandler::kMaxFileBytes)
            return false;
        bytes.insert(bytes.end(), piece, piece + count);
    }
    return !bytes.empty();
}

}  // namespace

QuartzGraphicHandler::QuartzGraphicHandler(const char* typeIdentifier, bool writable)
    : typeIdentifier(typeIdentifier ? typeIdentifier : ""), writable(writable)
{
}

void QuartzGraphicHandler::registerHandlers()
{
    // The static initializer runs the lambda on the first call only, so repeated calls do not
    // register the types twice.
    static const bool registered = []
    {
        // The program-wide type list keeps pointers: the records live here.
        static std::vector<CmRef<FFileType>> types;
        int32_t count = 0;
        const PlatformImageCodecs::Codec* list = PlatformImageCodecs::codecs(count);
        for (int32_t i = 0; i < count; ++i)
        {
            const PlatformImageCodecs::Codec& codec = list[i];
            if (!codec.canRead)
                continue;
            CmRef<FFileType> type = CmRef<FFileType>::adopt(
                new FFileType(codec.description, codec.macType, codec.extension, codec.extension, codec.mimeType));
            FFileType::registerFileType(type.get());
            registerGraphicHandler(*type, new QuartzGraphicHandler(codec.typeIdentifier, codec.canWrite));
            // This reference keeps the registered record alive. Growth of the vector moves the
            // references, not the records, so the registered pointers stay good.
            types.push_back(std::move(type));
        }
        // Built with the defaults: an empty type, which makes read detect the format, and no
        // writing.
        registerGraphicHandler(getMetaImporterFileType(), new QuartzGraphicHandler);
        return true;
    }();
    (void)registered;
}

bool QuartzGraphicHandler::read(UDIBitmap& bitmap, FStream& stream, int32_t, int32_t flags, UGraphicFormat* format)
{
    std::vector<uint8_t> bytes;
    if (!readWhole(stream, bytes))
        return false;
    const char* type = typeIdentifier.c_str();
    if (typeIdentifier.empty())
    {
        // A handler without a type picks the codec from the content of the bytes.
        const PlatformImageCodecs::Codec* codec = PlatformImageCodecs::sniff(bytes.data(), bytes.size());
        if (!codec)
            return false;
        type = codec->typeIdentifier;
    }
    PlatformImageCodecs::Image image;
    if (!PlatformImageCodecs::decode(type, bytes.data(), bytes.size(), image))
        return false;
    // Only the size comes from the image; the other values are the same for every file. This is
    // filled in before the header-only exit so such callers get it with the bitmap untouched.
    if (format)
        *format = UGraphicFormat(UPoint(image.width, image.height), 72, 72, 32);
    if (flags & kHeaderOnly)
        return true;

    // The size has to be set before the pixels are allocated, so the old one is kept to be put
    // back if allocation fails.
    const UPoint oldSize(bitmap.getWidth(), bitmap.getHeight());
    bitmap.setSize(UPoint(image.width, image.height));
    if (!bitmap.allocatePixelsWithDepth(32))
    {
        bitmap.setSize(oldSize);
        return false;
    }
    // Rows are copied one by one because the bitmap's rows may lie further apart than the tightly
    // packed source. At width 100, row 2 starts at source element 200, one element per pixel.
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(bitmap.getRow(y), image.pixels.data() + size_t(y) * size_t(image.width),
                    size_t(image.width) * PlatformPixels::kBytesPerPixel);
    bitmap.invalidate();
    return true;
}

bool QuartzGraphicHandler::write(UBitmap& bitmap, FStream& stream, CmObject*)
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    // The catch-all handler has no type to encode to, so it fails here as a read-only codec does.
    if (!writable || typeIdentifier.empty() || !bitmap.getPixels(pixels, rowBytes) || !pixels)
        return false;
    std::vector<uint8_t> encoded;
    if (!PlatformImageCodecs::encode(typeIdentifier.c_str(), pixels, bitmap.getWidth(), bitmap.getHeight(), rowBytes,
                                     encoded))
        return false;
    // A short write is a failure, though part of the data may already be in the stream.
    return stream.write(encoded.data(), int64_t(encoded.size())) == int64_t(encoded.size());
}
