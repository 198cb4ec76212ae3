// The icon stand-in: lookups by type, file type and path from the bundle's
// icon set, and plotting centred at any size.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/platformvolumes.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/icons/platformicons.h"
#include "platform/tests/icons/iconbundle.h"

namespace
{

// The type of the icon a lookup gives (the lookup's count released), 0 for
// none.
uint32_t typeOf(PlatformIcon* icon)
{
    // 0 doubles as "no icon" in the tables below, so one comparison covers both hits and misses.
    if (!icon)
        return 0;
    // Read before the release, which may free the icon.
    const uint32_t type = icon->getType();
    EXPECT_EQ(icon->getWidth(), 32);
    icon->release();
    return type;
}

// Eight rows of 32 bytes, 8 pixels of 4 bytes each. It lives outside the class because the base
// constructor takes the pointer before members of ImageWatcher are constructed.
uint8_t watcherPixels[8 * 32];

// A drawing context that records where images are asked to go instead of drawing them, so the
// placement can be compared as plain numbers.
class ImageWatcher : public PlatformGraphicsContext
{
public:
    ImageWatcher() : PlatformGraphicsContext(watcherPixels, 8, 8, 32) {}
    void drawImage(float x, float y, float width, float height, PlatformImage* image) override
    {
        draws.push_back({x, y, width, height});
        EXPECT_NE(image, nullptr);
    }
    // One entry for each call, in call order, as x, y, width, height.
    std::vector<std::vector<float>> draws;
};

}  // namespace

TEST(PlatformIcons, TypesAndFileTypesFindTheirIcons)
{
    // Has to exist before the first lookup, since the icons are read from the Contents folder it
    // puts in force.
    IconBundle bundle;
    struct Case
    {
        uint32_t type;
        uint32_t byType;      // getIconForType
        uint32_t byFileType;  // getIconForFileType
    };
    // The two lookups differ on a type without a picture: by type there is no icon, by file type
    // the document icon steps in. 'TEXT' and 0 show this.
    const std::vector<Case> cases = {
        {PlatformIcons::kFolder, PlatformIcons::kFolder, PlatformIcons::kFolder},
        {PlatformIcons::kOpenFolder, PlatformIcons::kOpenFolder, PlatformIcons::kOpenFolder},
        {PlatformIcons::kHardDisk, PlatformIcons::kHardDisk, PlatformIcons::kHardDisk},
        {PlatformIcons::kNetwork, PlatformIcons::kNetwork, PlatformIcons::kNetwork},
        {PlatformIcons::kCaution, PlatformIcons::kCaution, PlatformIcons::kCaution},
        {PlatformIcons::kStop, PlatformIcons::kStop, PlatformIcons::kStop},
        {0x54455854 /* 'TEXT' */, 0, PlatformIcons::kDocument},
        {0, 0, PlatformIcons::kDocument},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(typeOf(PlatformIcons::getIconForType(c.type)), c.byType) << std::hex << c.type;
        EXPECT_EQ(typeOf(PlatformIcons::getIconForFileType(c.type, "txt")), c.byFileType) << std::hex << c.type;
    }
    // The counter is shared by the whole process and earlier lookups have raised it, so only the
    // difference is checked.
    const int32_t before = PlatformIcons::countLookups();
    // typeOf is called just to give the icon's count back.
    typeOf(PlatformIcons::getIconForType(PlatformIcons::kFloppy));
    EXPECT_EQ(PlatformIcons::countLookups(), before + 1);
}

TEST(PlatformIcons, PathsShowVolumeFolderOrDocumentIcons)
{
    IconBundle bundle;
    std::filesystem::create_directories(bundle.at("net"));
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a lookup sees it. The mount table below is written in the same way.
    std::ofstream(bundle.at("notes.txt")) << "text";
    // Each line names a source, a mount point and a file system type. The nfs4 line makes the
    // "net" folder a network volume, and the overlay line makes "/" a local one.
    std::ofstream(bundle.at("mounts")) << "overlay / overlay rw 0 0\nserver:/export " << bundle.at("net")
                                       << " nfs4 rw 0 0\nproc /proc proc rw 0 0\n";
    PlatformVolumes::setMountTableOverride(bundle.at("mounts").c_str());
    struct Case
    {
        std::string path;
        uint32_t type;
    };
    // "net" and "Resources" are both directories; being a mount point is what gives the first a
    // volume icon and not a folder icon. A path that does not exist gives none.
    const std::vector<Case> cases = {
        {"/", PlatformIcons::kHardDisk},
        {bundle.at("net"), PlatformIcons::kNetwork},
        {bundle.at("Resources"), PlatformIcons::kFolder},
        {bundle.at("notes.txt"), PlatformIcons::kDocument},
        {bundle.at("missing"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typeOf(PlatformIcons::getIconForPath(c.path.c_str())), c.type) << c.path;
    EXPECT_EQ(PlatformIcons::getIconForPath(nullptr), nullptr);
    // Reached even when a row fails, because only EXPECT checks stand between setting and removing
    // the override.
    PlatformVolumes::setMountTableOverride(nullptr);
}

TEST(PlatformIcons, MissingOrDamagedPicturesGiveNoIcon)
{
    {
        // In a block of its own because the destructor clears the Contents override, which would
        // undo the one set after it.
        IconBundle empty(false);
        EXPECT_EQ(PlatformIcons::getIconForType(PlatformIcons::kFolder), nullptr);
        // The document fallback needs its picture too, so even this lookup comes back empty.
        EXPECT_EQ(PlatformIcons::getIconForFileType(0, "txt"), nullptr);
        // A truncated PNG file.
        std::ofstream(empty.at("Resources/icons/folder.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n\0\0";
        // Writing the literal stops at its first zero byte, so the file holds just the eight-byte
        // PNG signature. The picture is found this time but cannot be decoded.
        EXPECT_EQ(PlatformIcons::getIconForType(PlatformIcons::kFolder), nullptr);
    }
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, "");
    EXPECT_EQ(PlatformIcons::getIconForType(PlatformIcons::kFolder), nullptr);
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
}

TEST(PlatformIcons, PlotsCentredAtAnySizeKeepingProportions)
{
    IconBundle bundle;
    PlatformIcon* icon = PlatformIcons::getIconForType(PlatformIcons::kDocument);
    ASSERT_NE(icon, nullptr);
    ImageWatcher context;
    // The largest square in 64 x 32 has side 32, centred at x = (64 - 32) / 2 = 16.
    icon->plot(context, 0, 0, 64, 32);
    // Enlarged past the 32 pixel original; the negative y passes through unchanged.
    icon->plot(context, 10, -139, 128, 128);
    // The width limits this one: side 20, at y = 5 + (100 - 20) / 2 = 45.
    icon->plot(context, 5, 5, 20, 100);
    // An empty rectangle draws nothing, so four calls leave three entries.
    icon->plot(context, 0, 0, 0, 10);
    EXPECT_EQ(context.draws, (std::vector<std::vector<float>>{{16, 0, 32, 32}, {10, -139, 128, 128}, {5, 45, 20, 20}}));
    icon->release();
}

TEST(PlatformIcons, TheAlertIconsShowAYellowWarningTriangleAndARedStopSign)
{
    IconBundle bundle;
    // Pixels of the 32 x 32 pictures, rows top first, drawn 1:1 (premultiplied
    // ARGB; 0 is transparent).
    struct Pixel
    {
        int32_t x;
        int32_t y;
        uint32_t argb;
    };
    const struct
    {
        uint32_t type;
        std::vector<Pixel> pixels;
    } cases[] = {
        // A yellow triangle, point up, with a black exclamation mark.
        {PlatformIcons::kCaution,
         {{0, 0, 0},
          {16, 2, 0},
          {4, 16, 0},
          {16, 6, 0xFFFACD1E},
          {26, 26, 0xFFFACD1E},
          {16, 16, 0xFF000000},
          {16, 24, 0xFF000000}}},
        // A red octagon with a white bar across.
        {PlatformIcons::kStop,
         {{0, 0, 0},
          {26, 26, 0},
          {16, 6, 0xFFD21E1E},
          {4, 16, 0xFFD21E1E},
          {8, 16, 0xFFFFFFFF},
          {16, 16, 0xFFFFFFFF},
          {16, 24, 0xFFD21E1E}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << std::hex << c.type);
        PlatformIcon* icon = PlatformIcons::getIconForType(c.type);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getWidth(), 32);
        EXPECT_EQ(icon->getHeight(), 32);
        // One 32-bit value for each pixel, so the result compares directly with the ARGB numbers
        // in the table. Declared before the context, it also outlives it.
        std::vector<uint32_t> pixels(32 * 32);
        std::unique_ptr<PlatformGraphicsContext> context(
            PlatformGraphicsContext::create(reinterpret_cast<uint8_t*>(pixels.data()), 32, 32, 32 * 4));
        ASSERT_TRUE(context);
        // Plotted at the picture's own size so that no scaling blends neighbouring pixels and
        // exact colours can be expected.
        icon->plot(*context, 0, 0, 32, 32);
        // Has to come before the pixels are read, so that the drawing has reached them.
        context->synchronize();
        icon->release();
        // Rows follow one another without padding: the point 16, 6 is at index 6 * 32 + 16 = 208.
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(pixels[size_t(p.y) * 32 + size_t(p.x)], p.argb) << p.x << ", " << p.y;
    }
}
