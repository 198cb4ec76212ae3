// The codec handlers in the graphic handler table: registration, reading by
// name and by content, writing, and the writable flags.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <tuple>
#include <string>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/images/quartzgraphichandler.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "platform/graphics/platformpixels.h"
#include "testsupport/tempfolder.h"

namespace
{

using PlatformPixels::make;

const std::string kPng = std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/rgba3x2.png";

// A file that cannot be loaded still gives a bitmap, so the tests check the width before they look
// at pixels.
CmRef<UDIBitmap> readFile(const std::string& path)
{
    return CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromFile(path.c_str(), 32));
}

CmRef<UDIBitmap> picture()
{
    // Halves of whole 8 x 8 blocks, so that JPEG keeps each colour.
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(16, 16), 32));
    // Both halves are opaque, as neither JPEG nor the 24-bit BMP keeps alpha.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            setPixel(*bitmap, x, y, y < 8 ? make(255, 200, 40, 10) : make(255, 10, 40, 200));
    return bitmap;
}

}  // namespace

TEST(ImageHandlers, RegistrationHappensOnceWithTheCodecsTypesAndFlags)
{
    QuartzGraphicHandler::registerHandlers();
    const FFileType png(nullptr, nullptr, "png");
    const FFileType jpeg(nullptr, nullptr, "jpg");
    auto* pngHandler = cmCast<QuartzGraphicHandler>(findGraphicHandler(png));
    auto* jpegHandler = cmCast<QuartzGraphicHandler>(findGraphicHandler(jpeg));
    auto* catchAll = cmCast<QuartzGraphicHandler>(findGraphicHandler(getMetaImporterFileType()));
    ASSERT_NE(pngHandler, nullptr);
    ASSERT_NE(jpegHandler, nullptr);
    ASSERT_NE(catchAll, nullptr);
    EXPECT_EQ(pngHandler->getTypeIdentifier(), "public.png");
    EXPECT_TRUE(jpegHandler->canWrite());
    EXPECT_FALSE(catchAll->canWrite());
    EXPECT_NE(FFileType::findByCode("jpg"), nullptr);

    std::vector<const FFileType*> before;
    collectGraphicFileTypes(before, false);
    QuartzGraphicHandler::registerHandlers();
    std::vector<const FFileType*> after;
    collectGraphicFileTypes(after, false);
    // The vectors hold pointers, so equality means the very same type objects in the same order. A
    // second registration may neither add nor replace one.
    EXPECT_EQ(before, after);
    EXPECT_EQ(findGraphicHandler(png), pngHandler);
    // The table is shared by the whole test program, so a test that adds a type has to take it out
    // again or this count goes wrong.
    EXPECT_EQ(before.size(), 3u);  // BMP, PNG, JPEG; the catch-all is left out
}

TEST(ImageHandlers, PngLoadsByNameAndByContent)
{
    orvtest::TempFolder folder;
    const std::string unnamed = folder.at("picture.img");
    std::filesystem::copy_file(kPng, unnamed);
    for (const std::string& path : {kPng, unnamed})
    {
        SCOPED_TRACE(path);
        CmRef<UDIBitmap> bitmap = readFile(path);
        ASSERT_EQ(bitmap->getWidth(), 3);
        ASSERT_EQ(bitmap->getHeight(), 2);
        EXPECT_EQ(pixelAt(*bitmap, 0, 0), make(255, 255, 0, 0));
        // Full blue at alpha 128 premultiplies to 255 * 128 / 255 = 128. A fully transparent pixel
        // is 0 in all its channels.
        EXPECT_EQ(pixelAt(*bitmap, 2, 0), make(128, 0, 0, 128));
        EXPECT_EQ(pixelAt(*bitmap, 2, 1), 0u);
    }
    // A stream is read by content whatever type it carries.
    std::ifstream file(kPng, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream(bytes.data(), int32_t(bytes.size())));
    CmRef<UDIBitmap> fromStream = CmRef<UDIBitmap>::adopt(new UDIBitmap);
    ASSERT_TRUE(readBitmapFromStream(*fromStream, *stream, 32));
    EXPECT_EQ(pixelAt(*fromStream, 1, 0), make(255, 0, 255, 0));

    // A truncated PNG fails and leaves the bitmap as it was.
    CmRef<FMemoryStream> shortStream = CmRef<FMemoryStream>::adopt(new FMemoryStream(bytes.data(), 45));
    EXPECT_FALSE(readBitmapFromStream(*fromStream, *shortStream, 32));
    // 3 is the width from the good read above; a reset to a default bitmap would show as 1.
    EXPECT_EQ(fromStream->getWidth(), 3);
}

TEST(ImageHandlers, WritesEachTypeByItsExtension)
{
    orvtest::TempFolder folder;
    CmRef<UDIBitmap> bitmap = picture();
    struct Case
    {
        const char* name;
        const char* signature;
        // The largest difference allowed in each channel. JPEG is lossy, while PNG and BMP must
        // return the exact values.
        int tolerance;
    } cases[] = {{"out.png", "\x89PNG", 0}, {"out.jpg", "\xFF\xD8\xFF", 24}, {"out.bmp", "BM", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.at(c.name);
        ASSERT_TRUE(writeBitmapToFile(path.c_str(), *bitmap, false, nullptr));
        std::ifstream file(path, std::ios::binary);
        std::string head(4, '\0');
        file.read(head.data(), 4);
        EXPECT_EQ(head.compare(0, std::strlen(c.signature), c.signature), 0);
        CmRef<UDIBitmap> back = readFile(path);
        ASSERT_EQ(back->getWidth(), 16);
        for (const auto& [x, y, expected] :
             {std::tuple{0, 0, make(255, 200, 40, 10)}, {15, 15, make(255, 10, 40, 200)}})
        {
            const uint32_t got = pixelAt(*back, x, y);
            // Compares alpha and the three colours one by one as int, because an unsigned
            // difference would wrap below zero. A 200 that comes back as 190 passes for JPEG, with
            // 10 against 24, and fails for PNG.
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((expected >> shift) & 0xFF)), c.tolerance)
                    << x << "," << y << std::hex << " " << got;
        }
    }
}

TEST(ImageHandlers, TheOptionsDialogCanRefuseTheWrite)
{
    // A handler with a settings view: the dialog decides whether it writes.
    class OptionsHandler : public UBitmapFileHandler
    {
    public:
        // The view is a member and lives as long as the handler. The writing itself is inherited,
        // so an accepted write gives an ordinary BMP.
        CmObject* getSettingsView() override { return &view; }
        CmObject view;
    };
    // Static, so the lambda can use it without a capture. The separate assignment resets it if the
    // test runs again, since a static is initialised just once.
    static bool accept;
    accept = false;
    const ImageOptionsDialog previous =
        setImageOptionsDialog([](UGraphicFileHandler&, CmObject* view) { return view != nullptr && accept; });
    CmRef<UDIBitmap> bitmap = picture();
    const FFileType options("Options", nullptr, "opt");
    ASSERT_TRUE(registerGraphicHandler(options, new OptionsHandler));
    // In the table for this case only.
    const struct Unregister
    {
        // options is declared earlier and so destroyed later, which keeps this reference valid in
        // the destructor.
        const FFileType& type;
        ~Unregister() { unregisterGraphicHandler(type); }
    } unregister{options};
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    // The stream's type picks the handler from the table. The true in the write calls below brings
    // in the dialog.
    stream->setFileType(options);
    EXPECT_FALSE(writeBitmapToStream(*bitmap, *stream, true, nullptr));
    EXPECT_EQ(stream->getSize(), 0);
    accept = true;
    EXPECT_TRUE(writeBitmapToStream(*bitmap, *stream, true, nullptr));
    // 54 bytes of headers and 16 rows. 16 pixels of 3 bytes make 48, already a multiple of 4, so
    // the rows have no padding.
    EXPECT_EQ(stream->getSize(), 54 + 16 * 48);
    setImageOptionsDialog(previous);
}
