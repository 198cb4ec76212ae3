// Numbered bundle pictures, collections of bitmaps and bitmaps without a
// loader, and the snapshot of image files drawn into an offscreen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/bitmaps/ubitmapfile.h"
#include "gui/bitmaps/ubitmapresource.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "platform/files/platformfolders.h"
#include "platform/graphics/platformpixels.h"
#include "testsupport/tempfolder.h"

namespace
{

// Ends in a slash, so a fixture's file name can be appended as it is.
const std::string kImages = std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/";

// The program's own bundle moved to a scratch bundle for the test's length.
class BundlePictures : public ::testing::Test
{
protected:
    // The folders are made before the override is set. It names Contents, while the pictures go
    // into Resources below it. If the ASSERT_TRUE fails, gtest skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        resources = folder.at("Test.component/Contents/Resources");
        std::filesystem::create_directories(resources);
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents,
                                           folder.at("Test.component/Contents").c_str());
    }
    // The override is set through a static call and so outlasts the fixture object; the null
    // pointer withdraws it before the next test.
    void TearDown() override { PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr); }

    // Copies a fixture into the scratch bundle under the name the test wants. copy_file throws
    // when the target exists, so a name can be put once per test.
    void put(const std::string& fixture, const std::string& name)
    {
        std::filesystem::copy_file(kImages + fixture, resources + "/" + name);
    }

    // As a member it is destroyed after TearDown, so the override is withdrawn while the folder
    // object still lives.
    orvtest::TempFolder folder;
    std::string resources;
};

}  // namespace

TEST_F(BundlePictures, TheFirstExtensionInOrderLoadsOnFirstNeed)
{
    put("rgba3x2.png", "bmp00007.png");
    put("bad_signature.bmp", "bmp00007.jpg");  // would fail if it were chosen
    CmRef<UBitmapResource> bitmap = CmRef<UBitmapResource>::adopt(new UBitmapResource(7));
    // Constructing the object reads nothing; the getWidth() below sets off the search.
    EXPECT_FALSE(bitmap->wasLoadTried());
    EXPECT_EQ(bitmap->getWidth(), 3);
    EXPECT_EQ(bitmap->getHeight(), 2);
    EXPECT_TRUE(bitmap->wasLoadTried());
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    // Fatal on failure, because the next line reads through pixels.
    ASSERT_TRUE(bitmap->getPixels(pixels, rowBytes));
    EXPECT_EQ(PlatformPixels::read(pixels, 0), PlatformPixels::make(255, 255, 0, 0));

    // The .bmp comes before the .png.
    put("rgb24_2x2.bmp", "bmp00008.bmp");
    put("rgba3x2.png", "bmp00008.png");
    // Width 2 can come only from the .bmp, as the .png is 3 wide.
    EXPECT_EQ(CmRef<UBitmapResource>::adopt(new UBitmapResource(8))->getWidth(), 2);
}

TEST_F(BundlePictures, AMissingPictureIsSearchedOnceAndDrawsAnOutline)
{
    CmRef<UBitmapResource> bitmap = CmRef<UBitmapResource>::adopt(new UBitmapResource(9));
    EXPECT_EQ(bitmap->getData(), nullptr);
    put("rgba3x2.png", "bmp00009.png");
    // Still null although the file is there now: the object remembers its failed search.
    EXPECT_EQ(bitmap->getData(), nullptr);
    EXPECT_EQ(bitmap->getWidth(), 0);

    CmRef<UDIBitmap> canvas = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(10, 10), 32));
    {
        UOffscreen offscreen(canvas.get());
        // Drawing reports success even without a picture. The outline follows the destination's
        // edge, so (2, 2) turns black while (5, 5) inside keeps the canvas's 0.
        EXPECT_TRUE(bitmap->draw(offscreen, URect(0, 0, 4, 4), URect(2, 2, 8, 8), UBitmap::kModeCopy));
    }
    EXPECT_EQ(pixelAt(*canvas, 2, 2), PlatformPixels::make(255, 0, 0, 0));
    EXPECT_EQ(pixelAt(*canvas, 5, 5), 0u);

    // A fresh object finds the file that is there now.
    EXPECT_NE(CmRef<UBitmapResource>::adopt(new UBitmapResource(9))->getData(), nullptr);
}

TEST(BitmapCollections, FactoriesSelectionAndBounds)
{
    CmRef<UBitmapCollection> range =
        CmRef<UBitmapCollection>::adopt(UBitmapCollection::UBitmapCollectionFromRange(100, 3, 0));
    ASSERT_EQ(range->getCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<UBitmapResource*>(range->getAt(i))->getId(), 100 + i);
    EXPECT_EQ(range->getCurrent(), range->getAt(0));
    // The valid indexes are 0 to 2. select() accepts 3 all the same, and getCurrent() then answers
    // null.
    EXPECT_TRUE(range->select(3));
    EXPECT_EQ(range->getCurrent(), nullptr);
    EXPECT_EQ(range->getAt(-1), nullptr);
    EXPECT_TRUE(range->select(2));
    // Appending a fourth bitmap leaves the selection at index 2.
    EXPECT_TRUE(range->add(new UBitmapFile));
    EXPECT_EQ(range->getCurrent(), range->getAt(2));

    // A zero ends the list: 5 and 9 are taken, the 12 behind it is not.
    const int32_t ids[] = {5, 9, 0, 12};
    CmRef<UBitmapCollection> listed =
        CmRef<UBitmapCollection>::adopt(UBitmapCollection::UBitmapCollectionFromIds(ids, 0));
    EXPECT_EQ(listed->getCount(), 2);
    const int32_t none[] = {0};
    CmRef<UBitmapCollection> empty =
        CmRef<UBitmapCollection>::adopt(UBitmapCollection::UBitmapCollectionFromIds(none, 0));
    EXPECT_EQ(empty->getCount(), 0);
    EXPECT_EQ(empty->getCurrent(), nullptr);
    // A negative count gives an empty collection, not a null pointer.
    EXPECT_EQ(CmRef<UBitmapCollection>::adopt(UBitmapCollection::UBitmapCollectionFromRange(1, -2, 0))->getCount(), 0);

    // A copy holds the same bitmaps with references of its own.
    CmRef<UBitmapCollection> copy = CmRef<UBitmapCollection>::adopt(static_cast<UBitmapCollection*>(listed->clone()));
    // The original goes first, so reading id 9 below shows that the copy's bitmaps outlive the
    // list they came from.
    listed = nullptr;
    EXPECT_EQ(static_cast<UBitmapResource*>(copy->getAt(1))->getId(), 9);
}

TEST(BitmapCollections, ABitmapFileHasOnlyTheDataItIsGiven)
{
    CmRef<UBitmapFile> file = CmRef<UBitmapFile>::adopt(new UBitmapFile);
    EXPECT_EQ(file->getData(), nullptr);
    EXPECT_EQ(file->getWidth(), 0);
    EXPECT_EQ(file->getHeight(), 0);
}

TEST_F(BundlePictures, ImageFilesDrawIntoAnOffscreenSnapshot)
{
    put("rgba3x2.png", "bmp00128.png");
    CmRef<UBitmapResource> png = CmRef<UBitmapResource>::adopt(new UBitmapResource(128));
    CmRef<UDIBitmap> bmp =
        CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromFile((kImages + "rgb24_2x2.bmp").c_str(), 32));
    CmRef<UDIBitmap> frames = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(12, 4), 32));
    frames->fill(UColor::UColorFromRGB24(0x0000FF));
    {
        UOffscreen offscreen(frames.get());
        // Covers columns 4 to 7, the middle third of the 12-wide strip, scaling the 3 x 2 picture
        // up to 4 x 4.
        offscreen.drawBitmap(png.get(), URect(0, 0, 3, 2), URect(4, 0, 8, 4), UBitmap::kModeCopy);
    }
    CmRef<UFilmStrip> film = CmRef<UFilmStrip>::adopt(new UFilmStrip(frames.get(), 3, true, 100, 1));

    CmRef<UDIBitmap> canvas = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(40, 16), 32));
    {
        UOffscreen offscreen(canvas.get());
        offscreen.drawBitmap(png.get(), URect(0, 0, 3, 2), URect(0, 0, 3, 2), UBitmap::kModeCopy);
        film->drawFrameForValue(offscreen, UPoint(14, 0), 0.5f);
        offscreen.drawBitmap(bmp.get(), URect(0, 0, 2, 2), URect(20, 0, 22, 2), UBitmap::kModeCopy);
    }
    EXPECT_EQ(pixelAt(*canvas, 0, 0), PlatformPixels::make(255, 255, 0, 0));
    // The bitmap's left column is blue above red, so a picture drawn upside down would fail here.
    EXPECT_EQ(pixelAt(*canvas, 20, 0), PlatformPixels::make(255, 0, 0, 255));
    EXPECT_EQ(pixelAt(*canvas, 20, 1), PlatformPixels::make(255, 255, 0, 0));
    // One pixel right of and below the film's origin at (14, 0). The strip was filled with blue
    // first, so this shows that a frame was drawn, not which one.
    EXPECT_NE(pixelAt(*canvas, 15, 1), 0u);
}
