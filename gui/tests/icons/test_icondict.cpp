// Icon bitmaps and the icon dictionary over the platform's icon set: where
// an icon is plotted, which icon a path, URL or volume kind gets, and that a
// file type's system icon is looked up once.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/icons/uicondict.h"
#include "gui/icons/uiconentry.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "platform/files/platformvolumes.h"
#include "platform/images/platformimagecodecs.h"
#include "platform/tests/icons/iconbundle.h"

namespace
{

// The platform icon type an icon bitmap shows; 0 for none.
uint32_t iconTypeOf(UBitmap* bitmap)
{
    // A bitmap of another class and an icon bitmap without an icon both give 0, so a test
    // comparing with a real type fails on either.
    UIconBitmap* icon = cmCast<UIconBitmap>(bitmap);
    return icon && icon->getIcon() ? icon->getIcon()->getType() : 0;
}

// Replaces an icon of the bundle by an opaque square, so every plotted
// pixel shows.
void writeOpaqueIcon(const IconBundle& bundle, const char* fileName)
{
    // The image has 32 x 32 = 1024 equal pixels, and each row takes 32 * 4 = 128 bytes.
    // ASSERT_TRUE leaves only this helper on failure; the calling test goes on with the old icon.
    const std::vector<uint32_t> pixels(32 * 32, 0xFF204080u);
    std::vector<uint8_t> png;
    ASSERT_TRUE(PlatformImageCodecs::encode("public.png", reinterpret_cast<const uint8_t*>(pixels.data()), 32, 32,
                                            32 * 4, png));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before an icon is loaded from it.
    std::ofstream(bundle.at(std::string("Resources/icons/") + fileName), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

FNPath nativePath(const std::string& text, int16_t type)
{
    return FNPath::FNPathFromNative(text.c_str(), type);
}

}  // namespace

TEST(IconBitmaps, IconsPlotCentredAtTheSourceSizeOrSmaller)
{
    IconBundle bundle;
    // Has to come before the icon is created, so that the replaced picture is the one that gets
    // plotted.
    writeOpaqueIcon(bundle, "harddisk.png");
    CmRef<UIconBitmap> icon = CmRef<UIconBitmap>::adopt(UIconBitmap::UIconBitmapFromType(PlatformIcons::kHardDisk));
    // The size of the bitmap does not follow the 32-pixel picture just written; the picture is
    // enlarged when plotted.
    EXPECT_EQ(icon->getWidth(), 128);
    UDIBitmap target(UPoint(200, 150), 32);
    {
        // The device ends with this block, before the pixels of the target are examined.
        UOffscreen device(&target);
        device.drawBitmap(icon.get(), URect(0, 0, 128, 128), URect(0, 0, 200, 150), UBitmap::kModeCopy);
    }
    const PaintedArea area = paintedArea(target);
    // A 128-pixel square centred in 200 x 150 leaves (200 - 128) / 2 = 36 at the left and (150 -
    // 128) / 2 = 11 at the top.
    EXPECT_EQ((std::vector<int32_t>{area.left, area.top, area.right, area.bottom}),
              (std::vector<int32_t>{36, 11, 164, 139}));
    // The bounds alone would also fit a picture with holes; the count shows that every pixel
    // inside them was painted.
    EXPECT_EQ(area.count, 128 * 128);

    struct Case
    {
        URect source, destination, expected;
    };
    // The smaller of the two ratios sets the scale, and 1 is the most. For 64 x 32 the ratios are
    // 0.5 and 0.25, giving 32 x 32 with 16 left free on each side. In the third case 128 x 64
    // shrinks by 0.25 to 32 x 16, and the height of 80 leaves 32 above it, so the top is 10 + 32 =
    // 42. A destination without width gives an empty rectangle.
    const std::vector<Case> cases = {
        {{0, 0, 128, 128}, {0, 0, 200, 150}, {36, 11, 164, 139}},
        {{0, 0, 128, 128}, {0, 0, 64, 32}, {16, 0, 48, 32}},  // shrunk, proportions kept
        {{0, 0, 128, 64}, {10, 10, 42, 90}, {10, 42, 42, 58}},
        {{0, 0, 128, 128}, {0, 0, 0, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(UIconBitmap::iconRectFor(c.source, c.destination).equals(c.expected))
            << c.destination.right << "x" << c.destination.bottom;
}

TEST(IconBitmaps, AnUnknownTypeGivesAnEmptyBitmapThatDrawsNothing)
{
    IconBundle bundle;
    // The factory still returns an object for a type it does not know, so callers test hasIcon and
    // not the pointer.
    CmRef<UIconBitmap> unknown = CmRef<UIconBitmap>::adopt(UIconBitmap::UIconBitmapFromType(0x7A7A7A7A));
    EXPECT_FALSE(unknown->hasIcon());
    EXPECT_EQ(unknown->getWidth(), 0);
    EXPECT_EQ(unknown->getHeight(), 0);
    CmRef<UIconBitmap> sized =
        CmRef<UIconBitmap>::adopt(UIconBitmap::UIconBitmapFromTypeSized(UPoint(16, 12), 0x7A7A7A7A));
    // The requested size is kept even though there is no icon to fill it.
    EXPECT_EQ(sized->getWidth(), 16);
    UDIBitmap target(UPoint(40, 40), 32);
    {
        UOffscreen device(&target);
        // One draw has an empty source rectangle and the other a real one without a picture;
        // neither may touch the target.
        device.drawBitmap(unknown.get(), URect(0, 0, 0, 0), URect(0, 0, 40, 40), UBitmap::kModeCopy);
        device.drawBitmap(sized.get(), URect(0, 0, 16, 12), URect(0, 0, 40, 40), UBitmap::kModeCopy);
    }
    EXPECT_EQ(paintedArea(target).count, 0);
}

TEST(IconDict, FoldersFileTypesAndUrlsGetTheirIcons)
{
    IconBundle bundle;
    std::filesystem::create_directories(bundle.at("folder"));
    std::ofstream(bundle.at("take.xyz1")) << "data";
    UIconDict dict;
    // Holds only while no other dictionary is alive, because the earliest one remains the
    // instance.
    EXPECT_EQ(UIconDict::getInstance(), &dict);

    FNPath folder = nativePath(bundle.at("folder"), FPath::kFolder);
    // The dictionary hands out its own shared bitmaps, so pointers can be compared. The second
    // argument chooses the open folder.
    EXPECT_EQ(dict.getIconFor(folder, false, 0), dict.getFolderIcon());
    EXPECT_EQ(dict.getIconFor(folder, true, 0), dict.getOpenFolderIcon());
    EXPECT_EQ(iconTypeOf(dict.getFolderIcon()), PlatformIcons::kFolder);
    EXPECT_EQ(iconTypeOf(dict.getOpenFolderIcon()), PlatformIcons::kOpenFolder);

    // An unknown file type asks the platform once and keeps the answer.
    FNPath file = nativePath(bundle.at("take.xyz1"), FPath::kFile);
    // Lookups are counted for the whole process, so only the difference matters. The count is read
    // after the folder icons have been fetched, which keeps those out of it.
    const int32_t before = PlatformIcons::countLookups();
    UBitmap* first = dict.getIconFor(file, false, 0);
    UBitmap* second = dict.getIconFor(file, false, 0);
    EXPECT_EQ(PlatformIcons::countLookups(), before + 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(iconTypeOf(first), PlatformIcons::kDocument);
    EXPECT_EQ(dict.getIcon(nullptr, false, 0), nullptr);

    // A URL whose protocol has a named icon gets it without a lookup; one
    // without a valid file type gets the document icon (none is set).
    CmRef<UBitmap> web = CmRef<UBitmap>::adopt(new UBitmap(UPoint(8, 8)));
    dict.setNamedIcon("http", web.get(), false, 0);
    FUrl page = FUrl::FUrlFromText("http://example.com/index.html");
    EXPECT_EQ(dict.getIconFor(page, false, 0), web.get());
    FUrl other = FUrl::FUrlFromText("gopher://example.com/");
    EXPECT_EQ(dict.getIconFor(other, false, 0), dict.getDocumentIcon());
    EXPECT_EQ(PlatformIcons::countLookups(), before + 1);
    // One reference is held by this test and one by the dictionary, which took its own. Answering
    // getIconFor added none.
    EXPECT_EQ(web->getRefCount(), 2);

    // The counted answer for callers that keep it.
    UBitmap* kept = UIconDict::getIconReference(&file, 0);
    EXPECT_EQ(kept, first);
    EXPECT_EQ(kept->getRefCount(), 2);
    kept->release();
    EXPECT_EQ(UIconDict::getIconReference(nullptr, 0), nullptr);
}

TEST(IconDict, AnUnresolvedSkinIconFallsThroughToTheSystemIcon)
{
    IconBundle bundle;
    std::ofstream(bundle.at("song.xyz2")) << "data";
    UIconDict dict;
    FNPath file = nativePath(bundle.at("song.xyz2"), FPath::kFile);
    const FFileType type = file.getFileType();
    // Names a skin icon that cannot be resolved here. The entry exists but is not valid, so a
    // check for null alone would take it for a usable icon.
    dict.setSkinIcon(type, "icon.xyz2", 0);
    ASSERT_NE(dict.getIconForKey(type, 0), nullptr);
    EXPECT_FALSE(dict.getIconForKey(type, 0)->isValid());
    UBitmap* icon = dict.getIconFor(file, false, 0);
    EXPECT_EQ(iconTypeOf(icon), PlatformIcons::kDocument);
    // The system icon has replaced the invalid entry, so the next request finds it directly.
    EXPECT_EQ(dict.getIconForKey(type, 0), icon);
    // Slot 1 is separate; slots other than 0 and 1 hold nothing.
    EXPECT_EQ(dict.getIconForKey(type, 1), nullptr);
    // The slot number is out of range, so the bitmap is not stored. No pointer to it is kept here,
    // and the flag is true where calls that keep their own reference pass false.
    dict.setIconForFileType(type, new UBitmap(UPoint(2, 2)), true, 7);
    EXPECT_EQ(dict.getIconForKey(type, 7), nullptr);
}

TEST(IconDict, VolumeKindsShowTheirNamedIcons)
{
    IconBundle bundle;
    std::filesystem::create_directories(bundle.at("net"));
    // Describes two mounts, a root and a network file system, so the result does not depend on the
    // machine running the test.
    std::ofstream(bundle.at("mounts")) << "overlay / overlay rw 0 0\nserver:/export " << bundle.at("net")
                                       << " nfs4 rw 0 0\n";
    PlatformVolumes::setMountTableOverride(bundle.at("mounts").c_str());
    UIconDict dict;
    dict.loadVolumeIcons();
    // The table is needed only while loadVolumeIcons reads it; clearing it at once keeps it from
    // reaching other tests.
    PlatformVolumes::setMountTableOverride(nullptr);
    EXPECT_EQ(iconTypeOf(dict.getIconByName("Harddisk", 0)), PlatformIcons::kHardDisk);
    EXPECT_EQ(iconTypeOf(dict.getIconByName("Network Drive", 0)), PlatformIcons::kNetwork);
    EXPECT_EQ(dict.getIconByName("Floppy", 0), nullptr);

    // Two separate bitmaps of equal size, told apart by their pointers, so the cases show which
    // name was chosen.
    CmRef<UBitmap> floppy = CmRef<UBitmap>::adopt(new UBitmap(UPoint(1, 1)));
    CmRef<UBitmap> disc = CmRef<UBitmap>::adopt(new UBitmap(UPoint(1, 1)));
    dict.setNamedIcon("Floppy", floppy.get(), false, 0);
    dict.setNamedIcon("CD-ROM", disc.get(), false, 0);
    struct Case
    {
        int32_t kind;
        UBitmap* icon;
    };
    // Kinds 2, 4, 8 and 32 each lead to a different name, while 16 shares the Harddisk icon with
    // 2.
    const std::vector<Case> cases = {
        {2, dict.getIconByName("Harddisk", 0)},
        {4, floppy.get()},
        {8, disc.get()},
        {32, dict.getIconByName("Network Drive", 0)},
        {16, dict.getIconByName("Harddisk", 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dict.getVolumeIcon(c.kind, 0), c.icon) << c.kind;
    // Storing the same bitmap again changes nothing, counts included.
    dict.setNamedIcon("Floppy", floppy.get(), false, 0);
    // Still one reference here and one in the dictionary; neither storing twice nor the
    // getVolumeIcon calls changed that.
    EXPECT_EQ(floppy->getRefCount(), 2);
}

TEST(IconDict, TheFirstDictionaryIsTheProcessWideOne)
{
    IconBundle bundle;
    {
        // The order of declaration matters: the second dictionary must not take the place of the
        // first. Locals end in reverse order, so the first is the last to go, and then no instance
        // is left.
        UIconDict first;
        UIconDict second;
        EXPECT_EQ(UIconDict::getInstance(), &first);
    }
    EXPECT_EQ(UIconDict::getInstance(), nullptr);
    // Without a dictionary a native path still gets its own icon.
    FNPath root = nativePath(bundle.at("Resources"), FPath::kFolder);
    // With no dictionary to keep the bitmap, the reference returned belongs to the caller, hence
    // adopt.
    CmRef<UBitmap> own = CmRef<UBitmap>::adopt(UIconDict::getIconReference(&root, 0));
    EXPECT_EQ(iconTypeOf(own.get()), PlatformIcons::kFolder);
}
