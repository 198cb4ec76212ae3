// BMP reading and writing through the graphic handler table, with the
// fixtures of gui/tests/data/images (made by make_bmp_fixtures.py).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/images/ugraphicfilehandler.h"
#include "gui/images/ugraphicformat.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "platform/graphics/platformpixels.h"
#include "testsupport/tempfolder.h"

namespace
{

using PlatformPixels::make;

// Binary mode keeps every byte as it is in the file. A name that cannot be opened gives an empty
// vector and no error here, so it shows only in what the caller expects of the read.
std::vector<uint8_t> fixture(const std::string& name)
{
    std::ifstream file(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Gives the handler held by the table, not a fresh one. A repeated call changes nothing, because a
// second registration leaves the first handler in place. The cast relies on the bmp entry being a
// UBitmapFileHandler.
UBitmapFileHandler& bmpHandler()
{
    UBitmapFileHandler::registerHandler();
    return *static_cast<UBitmapFileHandler*>(findGraphicHandler(UBitmapFileHandler::getFileType()));
}

// Reads bytes with a fresh handler; the bitmap keeps whatever it had before.
bool readBytes(UBitmapFileHandler& handler, UDIBitmap& bitmap, std::vector<uint8_t> bytes, int32_t flags = 0,
               UGraphicFormat* format = nullptr)
{
    // bytes is taken by value, so its buffer outlives the stream laid over it. The stream must not
    // be handed on beyond this function.
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream(bytes.data(), int32_t(bytes.size())));
    return handler.read(bitmap, *stream, 32, flags, format);
}

struct Decoded
{
    const char* file;
    int32_t width, height;
    std::vector<uint32_t> pixels;  // row by row, top row first
};

}  // namespace

// A row is width * depth bits rounded up to whole groups of 32 bits. For 9 pixels of 4 bits that
// is 36 bits, so two groups or 8 bytes. Depth 2 is not supported and gives 0.
TEST(BmpFiles, RowLengthsFollowTheDepthRule)
{
    struct Case
    {
        int64_t width;
        int32_t depth;
        int64_t length;
    } cases[] = {{1, 24, 4}, {33, 1, 8}, {3, 4, 4}, {9, 4, 8}, {3, 32, 12}, {4, 2, 0}, {1, 16, 4}, {32768, 32, 131072}};
    for (const Case& c : cases)
        EXPECT_EQ(UBitmapFileHandler::rowLength(c.width, c.depth), c.length) << c.width << " x " << c.depth;
}

TEST(BmpFiles, ReadsEachDepthAndHeaderKindIntoPremultipliedPixels)
{
    const uint32_t red = make(255, 255, 0, 0), green = make(255, 0, 255, 0), blue = make(255, 0, 0, 255),
                   white = make(255, 255, 255, 255);
    // rgb24_2x2.bmp and rgb24_topdown.bmp must give the same pixels, top row first. In
    // argb32_64.bmp red is 0x7F under alpha 0x80, as a premultiplied channel cannot exceed its
    // alpha. The 33 one-bit pixels of mono33.bmp need a second group of 32 bits in their row.
    const Decoded cases[] = {
        {"rgb24_1x1.bmp", 1, 1, {make(255, 0x10, 0x20, 0x30)}},
        {"rgb24_2x2.bmp", 2, 2, {blue, white, red, green}},
        {"rgb24_topdown.bmp", 2, 2, {blue, white, red, green}},
        {"gap24.bmp", 1, 1, {make(255, 0x10, 0x20, 0x30)}},
        {"grey8.bmp", 4, 1, {make(255, 0, 0, 0), make(255, 7, 7, 7), make(255, 200, 200, 200), white}},
        {"core4.bmp", 3, 1, {make(255, 1, 1, 1), make(255, 15, 15, 15), make(255, 3, 3, 3)}},
        {"argb32_64.bmp", 1, 1, {make(0x80, 0x7F, 0, 0)}},
        // Kept as the format has it: a fourth byte of 0 is alpha 0.
        {"rgb32_alpha0.bmp", 1, 1, {0}},
        // Depths without a conversion read as transparent rows.
        {"rgb16.bmp", 2, 1, {0, 0}},
        {"mono33.bmp", 33, 1, std::vector<uint32_t>(33, 0)},
    };
    for (const Decoded& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A new handler for each file, so that the error text checked at the end can only come
        // from this read.
        UBitmapFileHandler handler;
        CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap);
        ASSERT_TRUE(readBytes(handler, *bitmap, fixture(c.file)));
        ASSERT_EQ(bitmap->getWidth(), c.width);
        ASSERT_EQ(bitmap->getHeight(), c.height);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                EXPECT_EQ(pixelAt(*bitmap, x, y), c.pixels[size_t(y * c.width + x)]) << x << "," << y;
        EXPECT_STREQ(handler.getErrorText(), "");
    }
}

TEST(BmpFiles, BadFilesFailWithTheirTextAndLeaveTheBitmapAlone)
{
    struct Case
    {
        const char* file;
        const char* text;
    } cases[] = {
        {"bad_signature.bmp", "'BM' signature not found!"},
        {"bad_info20.bmp", "Invalid info header size!"},
        {"bad_rle8.bmp", "Bitmap decompression not supported!"},
        {"bad_depth2.bmp", "Bit depth not supported!"},
        {"bad_huge.bmp", "Invalid bitmap size!"},
        {"bad_zero_width.bmp", "Bit depth not supported!"},  // a row of no bytes
        {"bad_zero_height.bmp", "Invalid bitmap size!"},
        {"bad_negative_width.bmp", "Invalid bitmap size!"},
        {"bad_colors_used.bmp", "Invalid palette size!"},
        {"bad_short_palette.bmp", "Truncated palette!"},
        {"bad_short_rows.bmp", ""},  // a short pixel row sets no text
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        UBitmapFileHandler handler;
        // The target has a size and a marked last pixel before the read, so a handler that resized
        // or cleared it before finding the fault would be noticed.
        CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(2, 3), 32));
        setPixel(*bitmap, 1, 2, 0xFF123456u);
        EXPECT_FALSE(readBytes(handler, *bitmap, fixture(c.file)));
        // The text alone cannot tell failure from success: bad_short_rows.bmp fails with the same
        // empty text that a good read leaves. Callers have to look at the return value.
        EXPECT_STREQ(handler.getErrorText(), c.text);
        EXPECT_EQ(bitmap->getWidth(), 2);
        EXPECT_EQ(bitmap->getHeight(), 3);
        EXPECT_EQ(pixelAt(*bitmap, 1, 2), 0xFF123456u);
    }
}

TEST(BmpFiles, TruncatedAndBitFlippedFilesNeverReadPastTheData)
{
    for (const char* name : {"rgb24_2x2.bmp", "grey8.bmp", "core4.bmp", "argb32_64.bmp"})
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> whole = fixture(name);
        // Tries every proper prefix, from no bytes at all to one byte short of the whole. None may
        // succeed, so these fixtures must not end in bytes the reader can do without.
        for (size_t length = 0; length < whole.size(); ++length)
        {
            UBitmapFileHandler handler;
            CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap);
            EXPECT_FALSE(readBytes(handler, *bitmap, std::vector<uint8_t>(whole.begin(), whole.begin() + length)))
                << length;
        }
        // The first 64 bytes take in the 14-byte file header and the size and depth fields behind
        // it. The masks flip the lowest bit, the highest bit and the whole byte.
        for (size_t at = 0; at < 64 && at < whole.size(); ++at)
            for (uint8_t mask : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)})
            {
                std::vector<uint8_t> flipped = whole;
                flipped[at] ^= mask;
                UBitmapFileHandler handler;
                CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap);
                // Some flips still leave a readable file, for example one in a colour byte, so
                // success is allowed. The size must then be one the data could hold: at one bit a
                // pixel a byte holds 8 pixels, so 70 bytes allow at most 560. The 64-bit product
                // keeps a huge size from overflowing.
                if (readBytes(handler, *bitmap, flipped))
                {
                    EXPECT_LE(int64_t(bitmap->getWidth()) * bitmap->getHeight(), int64_t(flipped.size()) * 8);
                }
            }
    }
}

TEST(BmpFiles, HeaderOnlyReadsTheFormatAndLeavesTheBitmap)
{
    UBitmapFileHandler handler;
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap);
    UGraphicFormat format;
    ASSERT_TRUE(readBytes(handler, *bitmap, fixture("grey8.bmp"), UGraphicFileHandler::kHeaderOnly, &format));
    // Width 1 is that of a default bitmap. The file is 4 wide, so the read did not resize the
    // target.
    EXPECT_EQ(bitmap->getWidth(), 1);
    EXPECT_FALSE(bitmap->hasPixels());
    EXPECT_EQ(format.size.x, 4);
    EXPECT_EQ(format.size.y, 1);
    EXPECT_EQ(format.depth, 8);
    EXPECT_EQ(format.colorKind, 1);
    // A BMP header counts in pixels per metre; 2835 is 72 dots per inch, as 72 / 0.0254 gives
    // 2834.6.
    EXPECT_EQ(format.horizontalResolution, 2835);
}

TEST(BmpFiles, WritesA24BitBottomUpFileWithoutAlpha)
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(3, 2), 32));
    const uint32_t top[] = {make(255, 255, 0, 0), make(255, 0, 255, 0), make(255, 0, 0, 255)};
    const uint32_t bottom[] = {make(255, 10, 20, 30), make(128, 40, 50, 60), make(255, 255, 255, 255)};
    for (int32_t x = 0; x < 3; ++x)
    {
        setPixel(*bitmap, x, 0, top[x]);
        setPixel(*bitmap, x, 1, bottom[x]);
    }
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(writeBitmapToStream(*bitmap, *stream, false, nullptr));
    // Three 24-bit pixels take 9 bytes, padded to 12, so two rows and 54 bytes of headers make 78.
    // Byte 2, the low byte of the file size, must show the same number.
    ASSERT_EQ(stream->getSize(), 78);
    const uint8_t* bytes = stream->getData();
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[2], 78);
    EXPECT_EQ(bytes[10], 54);
    EXPECT_EQ(bytes[28], 24);
    // The bottom row comes first, blue green red, alpha dropped.
    const uint8_t firstRow[] = {30, 20, 10, 60, 50, 40, 255, 255, 255, 0, 0, 0};
    // The half transparent pixel keeps its 40, 50, 60: premultiplied values are written as they
    // are, not divided by alpha, and come back with alpha 255.
    EXPECT_EQ(std::memcmp(bytes + 54, firstRow, sizeof firstRow), 0);
    EXPECT_EQ(bytes[54 + 12 + 2], 255);  // top row, first pixel red

    UBitmapFileHandler handler;
    CmRef<UDIBitmap> back = CmRef<UDIBitmap>::adopt(new UDIBitmap);
    ASSERT_TRUE(readBytes(handler, *back, std::vector<uint8_t>(bytes, bytes + 78)));
    EXPECT_EQ(pixelAt(*back, 2, 0), top[2]);
    EXPECT_EQ(pixelAt(*back, 1, 1), make(255, 40, 50, 60));
}

TEST(BmpFiles, AShortWriteIsAFailure)
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(3, 2), 32));
    // The full file takes 78 bytes. 10 ends inside the file header, 60 inside the first pixel row
    // and 77 one byte before the end.
    for (int32_t room : {10, 60, 77})
    {
        std::vector<uint8_t> memory(static_cast<size_t>(room));
        CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream(memory.data(), room));
        EXPECT_FALSE(bmpHandler().write(*bitmap, *stream, nullptr)) << room;
    }
}

TEST(GraphicHandlers, TheTableKeepsTheFirstHandlerPerType)
{
    UBitmapFileHandler::registerHandler();
    UGraphicFileHandler* bmp = findGraphicHandler(UBitmapFileHandler::getFileType());
    ASSERT_NE(bmp, nullptr);
    EXPECT_TRUE(bmp->canWrite());
    // The extension is enough to match: a lookup with nothing but "bmp" finds the handler, and
    // another type with that extension is refused.
    EXPECT_FALSE(registerGraphicHandler(FFileType("Other", nullptr, "bmp"), new UGraphicFileHandler));
    EXPECT_EQ(findGraphicHandler(FFileType(nullptr, nullptr, "bmp")), bmp);
    EXPECT_EQ(FFileType::countRegistrations(&UBitmapFileHandler::getFileType()), 1);

    const FFileType& catchAll = getMetaImporterFileType();
    EXPECT_STREQ(catchAll.getName().text(), "Meta Bitmap Importer");
    EXPECT_EQ(catchAll.getMacType(), FFileType::codeFromText("****"));
    std::vector<const FFileType*> types;
    collectGraphicFileTypes(types, true);
    // Without this an empty list would pass the loop with nothing checked.
    ASSERT_FALSE(types.empty());
    for (const FFileType* type : types)
        EXPECT_FALSE(type->matches(catchAll));
}

TEST(GraphicHandlers, FilesReadByNameOrContentAndWriteSafely)
{
    orvtest::TempFolder folder;
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(3, 2), 32));
    // The marked pixel is opaque because the written file has no alpha to bring back.
    setPixel(*bitmap, 2, 1, make(255, 1, 2, 3));
    const std::string written = folder.at("picture.bmp");
    ASSERT_TRUE(writeBitmapToFile(written.c_str(), *bitmap, false, nullptr));

    // A BMP under another name is found by its content.
    std::filesystem::copy_file(written, folder.at("picture.data"));
    for (const std::string& path : {written, folder.at("picture.data")})
    {
        CmRef<UDIBitmap> read = CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromFile(path.c_str(), 32));
        ASSERT_EQ(read->getWidth(), 3) << path;
        EXPECT_EQ(pixelAt(*read, 2, 1), make(255, 1, 2, 3)) << path;
    }
    // Even for a missing file a bitmap object comes back, only without pixels, so callers test its
    // content and not the pointer.
    CmRef<UDIBitmap> missing = CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromFile(folder.at("none.bmp").c_str(), 32));
    EXPECT_FALSE(missing->hasPixels());
}
