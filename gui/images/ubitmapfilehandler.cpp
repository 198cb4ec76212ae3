/*
 * Decodes uncompressed BMP streams into premultiplied 32-bit bitmaps and encodes bitmaps behind a
 * fixed 54-byte header. Reading goes strictly forward through file header, info header, palette
 * and gap, refusing bad values before anything is sized by them; rows then decode into a private
 * bitmap, copied to the caller's once the last one has arrived. Writing sends the header and then
 * the rows, bottom first. Both directions size rows with rowLength, and failures with a message
 * pass through fail, whose text getErrorText returns. registerHandler makes the type, its detector
 * and one handler instance known to the process.
 */
#include "gui/images/ubitmapfilehandler.h"

#include <cstring>
#include <vector>

#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/images/udibpalette.h"
#include "gui/images/ugraphicformat.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/language/utranslator.h"
#include "platform/graphics/platformpixels.h"

CM_DEFINE_CLASS(UBitmapFileHandler, UGraphicFileHandler)

namespace
{

// BMP fields are little-endian and may lie unaligned, so they are assembled byte by byte whatever
// the host's order: 28 00 gives 40.
uint16_t u16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t u32(const uint8_t* p)
{
    // Each byte is widened before its shift; a top byte of 0x80 or more would otherwise reach the
    // sign bit of int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void put16(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

void put32(uint8_t* p, uint32_t value)
{
    put16(p, value);
    put16(p + 2, value >> 16);
}

bool readExactly(FStream& stream, void* buffer, int64_t count)
{
    // A count of 0 or less succeeds without touching the stream; a short read counts as failure.
    return count <= 0 || stream.read(buffer, count) == count;
}

// Skips count bytes by reading them, so that a stream that cannot seek, or a
// skip past the data, is noticed.
bool skipBytes(FStream& stream, int64_t count)
{
    uint8_t scratch[256];
    while (count > 0)
    {
        // A gap of 600 bytes is read as 256, 256 and 88.
        const int64_t part = count < int64_t(sizeof scratch) ? count : int64_t(sizeof scratch);
        if (!readExactly(stream, scratch, part))
            return false;
        count -= part;
    }
    return true;
}

// Mutable, unlike getFileType's view of the same object, so that registerHandler can put in the
// translated name.
FFileType& bitmapFileType()
{
    static FFileType type("Bitmap File", "BMP", "bmp", "bmp", "image/bitmap");
    return type;
}

const FFileType* detectBitmap(const uint8_t* buffer, int32_t count)
{
    return count >= 2 && buffer[0] == 'B' && buffer[1] == 'M' ? &UBitmapFileHandler::getFileType() : nullptr;
}

// Entries are 0x00RRGGBB and become opaque. An index past a short palette reads as entry 0x000000,
// so such a pixel turns opaque black.
uint32_t paletteColor(UDibPalette* palette, uint32_t index)
{
    const uint32_t entry = palette ? palette->getEntry(int32_t(index)) : 0;
    return PlatformPixels::make(255, uint8_t(entry >> 16), uint8_t(entry >> 8), uint8_t(entry));
}

}  // namespace

int64_t UBitmapFileHandler::rowLength(int64_t width, int32_t depth)
{
    int64_t bytes = 0;
    if (depth == 1)
        bytes = (width + 7) / 8;
    else if (depth == 4)
        bytes = (width + 1) / 2;
    else
        bytes = int64_t(depth / 8) * width;
    // Width 5 at 24 bits needs 15 bytes and is stored in 16; width 9 at 1 bit needs 2 and is
    // stored in 4.
    return (bytes + 3) / 4 * 4;
}

const FFileType& UBitmapFileHandler::getFileType()
{
    return bitmapFileType();
}

void UBitmapFileHandler::registerHandler()
{
    static const bool registered = []
    {
        // The type's name is shown in file dialogs: in the user's language.
        char name[64];
        // An answer of 0 counts as success; otherwise the English name stays. This must precede
        // registerGraphicHandler, which stores a copy of the type that a later setName would not
        // reach.
        if (UTranslator::get().translate("Bitmap File", name, int32_t(sizeof name)) == 0)
            bitmapFileType().setName(name);
        FFileType::registerFileType(&getFileType());
        FFileType::registerTypeDetector(&detectBitmap);
        registerGraphicHandler(getFileType(), new UBitmapFileHandler);
        return true;
    }();
    (void)registered;
}

// The result is false in every case, so callers can return it directly; a null text keeps the
// previous message.
bool UBitmapFileHandler::fail(const char* text)
{
    if (text)
        errorText = text;
    return false;
}

// The requested depth is ignored: the result has 32 bits. The stream must stand at the file
// header, since nothing here seeks.
bool UBitmapFileHandler::read(UDIBitmap& bitmap, FStream& stream, int32_t, int32_t flags, UGraphicFormat* format)
{
    uint8_t fileHeader[kFileHeaderSize];
    if (!readExactly(stream, fileHeader, sizeof fileHeader))
        return fail("'BM' signature not found!");
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return fail("'BM' signature not found!");
    const uint32_t rowsOffset = u32(fileHeader + 10);

    uint8_t info[64] = {};
    if (!readExactly(stream, info, 4))
        return fail("Invalid info header size!");
    const uint32_t infoSize = u32(info);
    // Limiting the size to these three values keeps the next read inside the 64-byte buffer.
    if (infoSize != 12 && infoSize != 40 && infoSize != 64)
        return fail("Invalid info header size!");
    if (!readExactly(stream, info + 4, int64_t(infoSize) - 4))
        return fail("Truncated info header!");

    int64_t width = 0;
    int64_t height = 0;
    int32_t depth = 0;
    int32_t horizontalResolution = 72;
    int32_t verticalResolution = 72;
    int32_t entrySize = 0;
    int64_t paletteCount = 0;
    // The 12-byte header has unsigned 16-bit sides and no resolution, compression or colour count,
    // so the 72 defaults stand and the palette has 2^depth three-byte entries.
    if (infoSize == 12)
    {
        width = u16(info + 4);
        height = u16(info + 6);
        depth = u16(info + 10);
        if (depth <= 8)
        {
            entrySize = 3;
            paletteCount = int64_t(1) << depth;
        }
    }
    else
    {
        width = int32_t(u32(info + 4));
        // The cast to int32_t keeps the sign, which carries the row order.
        height = int32_t(u32(info + 8));
        depth = u16(info + 14);
        if (u32(info + 16) != 0)
            return fail("Bitmap decompression not supported!");
        horizontalResolution = int32_t(u32(info + 24));
        verticalResolution = int32_t(u32(info + 28));
        if (depth <= 8)
        {
            entrySize = 4;
            const uint32_t used = u32(info + 32);
            // A count of 0 stands for the full palette: 16 entries at 4 bits.
            paletteCount = used > 0 ? int64_t(used) : int64_t(1) << depth;
        }
    }
    // A negative height stores the rows top first.
    const bool topDown = height < 0;
    // In 64 bits even -2147483648 can be negated; it then fails the size check below.
    if (topDown)
        height = -height;
    // A row of no bytes (width 0, or a depth without a row form) is a depth
    // this reader does not read.
    if (width == 0 || (width > 0 && width <= kMaxSide && rowLength(width, depth) <= 0))
        return fail("Bit depth not supported!");
    if (width < 0 || width > kMaxSide || height == 0 || height > kMaxSide)
        return fail("Invalid bitmap size!");
    // With both sides at most 32768 and depth a 16-bit value, length * height stays below 2^43.
    const int64_t length = rowLength(width, depth);

    // Bytes between the headers and the rows, palette still included. An 8-bit file with 256
    // four-byte entries and rows at 1078 gives 1078 - 40 - 14 = 1024, which the palette then
    // brings to 0.
    int64_t gap = int64_t(rowsOffset) - infoSize - kFileHeaderSize;
    CmRef<UDibPalette> palette;
    if (entrySize > 0)
    {
        // Bounds the allocation by the depth, not by the file's own count: 300 entries at 8 bits
        // are refused.
        if (depth == 0 || paletteCount > (int64_t(1) << depth))
            return fail("Invalid palette size!");
        palette = CmRef<UDibPalette>::adopt(new UDibPalette(int32_t(paletteCount)));
        std::vector<uint8_t> entries(size_t(paletteCount * entrySize));
        if (!readExactly(stream, entries.data(), int64_t(entries.size())))
            return fail("Truncated palette!");
        for (int64_t i = 0; i < paletteCount; ++i)
        {
            const uint8_t* entry = entries.data() + i * entrySize;
            // Entries are stored blue, green, red, and a fourth byte is ignored: 10 20 30 00
            // becomes 0x302010.
            palette->storeEntry(int32_t(i), uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0]);
        }
        gap -= paletteCount * entrySize;
    }
    if (gap > 0 && !skipBytes(stream, gap))
        return fail("Truncated pixel data!");

    // Filled before the pixels are looked at, so a caller gets it even when the rows turn out to
    // be missing.
    if (format)
    {
        *format =
            UGraphicFormat(UPoint(int32_t(width), int32_t(height)), horizontalResolution, verticalResolution, depth);
    }
    if (flags & kHeaderOnly)
        return true;

    // The stream must hold every row before anything is allocated for them.
    // A short pixel row fails without a text of its own.
    const int64_t remaining = stream.getRemainingBytes();
    // A stream that cannot tell its remaining length passes here; the row loop then notices any
    // shortage.
    if (remaining != FStream::kUnknownRemaining && remaining < length * height)
        return fail(nullptr);

    // Rows decode into a bitmap of their own so that a failure leaves the
    // caller's bitmap as it was.
    CmRef<UDIBitmap> decoded = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(int32_t(width), int32_t(height)), 32));
    if (!decoded->hasPixels())
        return false;
    std::vector<uint8_t> row(static_cast<size_t>(length));
    for (int64_t fileRow = 0; fileRow < height; ++fileRow)
    {
        if (!readExactly(stream, row.data(), length))
            return fail(nullptr);
        // In a bottom-up file of height 3, file row 0 lands in bitmap row 2.
        uint8_t* target = decoded->getRow(int32_t(topDown ? fileRow : height - 1 - fileRow));
        const uint8_t* in = row.data();
        for (int32_t x = 0; x < int32_t(width); ++x)
        {
            uint32_t pixel = 0;
            switch (depth)
            {
                case 32:
                    pixel = PlatformPixels::make(in[x * 4 + 3], in[x * 4 + 2], in[x * 4 + 1], in[x * 4]);
                    break;
                case 24:
                    pixel = PlatformPixels::make(255, in[x * 3 + 2], in[x * 3 + 1], in[x * 3]);
                    break;
                case 8:
                    pixel = paletteColor(palette.get(), in[x]);
                    break;
                case 4:
                    // The left pixel of a pair is the high half: 0x3A gives index 3 at even x,
                    // then 10.
                    pixel = paletteColor(palette.get(), (x & 1) ? in[x / 2] & 0x0F : in[x / 2] >> 4);
                    break;
                // The continue belongs to the pixel loop, not the switch, so the write below is
                // skipped.
                default:
                    // Other depths are read past and stay transparent.
                    continue;
            }
            PlatformPixels::write(target, x, pixel);
        }
    }
    decoded->premultiply();

    // First change to the caller's bitmap. The allocation can still fail, and the old size is then
    // put back.
    const UPoint oldSize(bitmap.getWidth(), bitmap.getHeight());
    bitmap.setSize(UPoint(int32_t(width), int32_t(height)));
    if (!bitmap.allocatePixelsWithDepth(32))
    {
        bitmap.setSize(oldSize);
        return false;
    }
    const size_t rowBytes = size_t(width) * PlatformPixels::kBytesPerPixel;
    // Rows are fetched one by one on both sides, so the two bitmaps may differ in row stride.
    for (int32_t y = 0; y < int32_t(height); ++y)
        std::memcpy(bitmap.getRow(y), decoded->getRow(y), rowBytes);
    bitmap.invalidate();
    return true;
}

// The options object is ignored. A failure after the header leaves a partial file in the stream.
bool UBitmapFileHandler::write(UBitmap& bitmap, FStream& stream, CmObject*)
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    const int32_t width = bitmap.getWidth();
    const int32_t height = bitmap.getHeight();
    const int32_t depth = bitmap.getDepth();
    if (width <= 0 || height <= 0 || !bitmap.getPixels(pixels, rowBytes) || !pixels)
        return fail("Bitmap has no pixels!");
    const int32_t writtenDepth = depth == 32 ? 24 : depth;
    const int64_t length = rowLength(width, writtenDepth);
    const int64_t imageSize = length * height;
    // Keeps the whole file within a signed 32-bit size: 30000 x 30000 at 24 bits needs
    // 2,700,000,000 bytes of rows and is refused.
    if (length <= 0 || imageSize + kWrittenHeaderSize > INT32_MAX)
        return fail("Bit depth not supported!");

    // Fields not set below stay 0, among them compression, resolutions and colour counts.
    uint8_t header[kWrittenHeaderSize] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, uint32_t(imageSize + kWrittenHeaderSize));
    put32(header + 10, kWrittenHeaderSize);
    put32(header + 14, 40);
    put32(header + 18, uint32_t(width));
    // A positive height declares bottom-up rows, which the loop below must match by starting at
    // height - 1.
    put32(header + 22, uint32_t(height));
    put16(header + 26, 1);
    put16(header + 28, uint32_t(writtenDepth));
    put32(header + 34, uint32_t(imageSize));
    if (stream.write(header, sizeof header) != int64_t(sizeof header))
        return fail("Could not write the file!");

    // In the 24-bit path the padding bytes are never written again, so they go out as these zeros.
    std::vector<uint8_t> row(size_t(length), 0);
    // The source row may be shorter or longer than the padded file row; the smaller length keeps
    // the copy inside both.
    const int64_t copied = std::min<int64_t>(length, rowBytes);
    for (int32_t y = height - 1; y >= 0; --y)
    {
        const uint8_t* source = pixels + int64_t(y) * rowBytes;
        if (depth == 32 || depth == 24)
        {
            const int32_t step = depth / 8;
            for (int32_t x = 0; x < width; ++x)
            {
                uint32_t pixel = 0;
                // A 24-bit source holds red first while the file wants blue first. The alpha of 0
                // is only a filler and is dropped.
                if (depth == 32)
                    pixel = PlatformPixels::read(source, x);
                else
                    pixel = PlatformPixels::make(0, source[x * step], source[x * step + 1], source[x * step + 2]);
                row[size_t(x) * 3] = PlatformPixels::blueOf(pixel);
                row[size_t(x) * 3 + 1] = PlatformPixels::greenOf(pixel);
                row[size_t(x) * 3 + 2] = PlatformPixels::redOf(pixel);
            }
        }
        else
        {
            std::memcpy(row.data(), source, size_t(copied));
        }
        if (stream.write(row.data(), length) != length)
            return fail("Could not write the file!");
    }
    return true;
}
