// The custom image: its defaults key, dropping files on it, the path
// remembered across detach and attach, kept when it cannot be read, the skin
// reset, which views on top refuse a drag, and the scaled bitmap it draws.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/customimage/ucustomimage.h"
#include "gui/controls/customimage/uscaledbitmap.h"
#include "gui/controls/uframe.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/windows/udocwindow.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/graphics/platformpixels.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/tempfolder.h"

namespace
{

using namespace dialogtest;

// One flat colour, so a single pixel read later tells which picture was drawn, whatever the
// scaling.
CmRef<UDIBitmap> filled(int32_t width, int32_t height, uint32_t rgb)
{
    auto bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    bitmap->fill(UColor::UColorFromRGB24(rgb));
    return bitmap;
}

CmRef<FNPath> nativePath(const std::string& text)
{
    auto path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
    path->fromNative(text.c_str());
    return path;
}

// The base view covers the window's content from (0, 0) at the same 200 x 150 size, so frames
// given to addImage and points given to pixelAt share one coordinate system. Its name, Main,
// becomes the last part of the keys under which images store their paths.
class CustomImageTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        png = folder.at("photo.png");
        ASSERT_TRUE(writeBitmapToFile(png.c_str(), *filled(40, 30, 0x2080E0), false, nullptr));
        text = folder.at("notes.txt");
        std::ofstream(text) << "not a picture";
        setSkinName("");
        window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), 0, "Custom");
        window->show();
        window->setDeferDrawing(false);
        base = new UBaseView(FTypes::Rect(0, 0, 200, 150), 0, "Main");
        window->addChild(base);
    }
    void TearDown() override
    {
        // The window goes first, because an image stores its path when it is detached. Groups
        // removed earlier could come back and hand a remembered picture to the next test, as the
        // pool is shared through FDefaultPool::get().
        window->dispose();
        if (FDefaultPool* pool = FDefaultPool::get())
            for (const char* key : {"UCustomImage", "UCustomImage\\Main", "UCustomImage\\Dark\\Main"})
                pool->removeGroup(key, 0);
        UIWizard::releaseInstance();
        DialogFixture::TearDown();
    }

    static void setSkinName(const char* name)
    {
        UIWizard::getInstance()->getDescription()->setInfo("Skin-Name", name, true);
    }
    // A custom image at (10, 10) inside parent, shown at once.
    UCustomImage* addImage(UView* parent, uint32_t options = 0, const FTypes::Rect& frame = {10, 10, 50, 40})
    {
        // The parent holds the image from here on; a test that takes it out with removeChild must
        // release it. The default frame is 40 x 30, the size of both the skin's bitmap and the
        // photo.
        auto* image = new UCustomImage(frame, skin.get(), options, nullptr);
        parent->addChild(image);
        return image;
    }
    // The drop's answer.
    static int32_t dropPath(UCustomImage* image, const std::string& file, bool& entered)
    {
        // path is declared before pack and so outlives it. onDrop is called even after a refused
        // enter, so the caller sees both answers for a file that is not a picture.
        CmRef<FNPath> path = nativePath(file);
        UDragPack pack(path.get(), nullptr, 0);
        entered = image->onDragEnter(FTypes::Point(1, 1), &pack);
        return image->onDrop(FTypes::Point(1, 1), &pack);
    }
    static CmObject* storedPath(const char* key)
    {
        FDefaults* group = FDefaultPool::get()->getGroup(key, 0, false);
        return group ? group->getObject(UCustomImage::kPathName) : nullptr;
    }
    // The window pixel at a point of the content.
    uint32_t pixelAt(int32_t x, int32_t y) const
    {
        // Cairo may hold back drawing, so the surface is flushed before its memory is read. Rows
        // are addressed by the stride, which can be larger than the width in bytes. The mask drops
        // the top byte so that the result compares with plain 0xRRGGBB numbers.
        cairo_surface_t* surface = window->getNativeWindow()->getSurface();
        cairo_surface_flush(surface);
        const uint8_t* row =
            cairo_image_surface_get_data(surface) + size_t(y) * size_t(cairo_image_surface_get_stride(surface));
        return PlatformPixels::read(row, x) & 0x00FFFFFFu;
    }

    orvtest::TempFolder folder;
    std::string png;
    std::string text;
    CmRef<UDIBitmap> skin = filled(40, 30, 0x808080);
    UDocWindow* window = nullptr;
    UBaseView* base = nullptr;
};

}  // namespace

TEST_F(CustomImageTest, TheKeyJoinsClassSkinNameAndBaseViewName)
{
    struct Case
    {
        const char* skinName;
        bool insideBase;
        const char* key;
    };
    const Case cases[] = {
        {"Dark", true, "UCustomImage\\Dark\\Main"},
        {"", true, "UCustomImage\\Main"},
        {"", false, "UCustomImage"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        setSkinName(c.skinName);
        UCustomImage* image = addImage(c.insideBase ? static_cast<UView*>(base) : window);
        EXPECT_STREQ(image->getKey().text(), c.key);
        // Kept once built.
        setSkinName("Other");
        // The getKey call above fixed the key at the latest. Both of its sources have now changed,
        // the skin name to Other and the parent to the window, so a key built afresh would differ
        // from the row's.
        image->getParent()->removeChild(image);
        window->addChild(image);
        EXPECT_STREQ(image->getKey().text(), c.key);
        window->removeChild(image);
        image->release();
    }
}

TEST_F(CustomImageTest, ADroppedImageShowsAtOnceAndComesBackAfterReattachingButATextFileIsRefused)
{
    UCustomImage* image = addImage(base);
    bool entered = true;
    EXPECT_EQ(dropPath(image, text, entered), 0);
    EXPECT_FALSE(entered);
    EXPECT_EQ(image->getScaledBitmap()->getSource(), skin.get());
    EXPECT_EQ(image->getUserPath(), nullptr);

    // A drop changes the source of the scaled bitmap, which is what gets drawn. The image's own
    // bitmap is left alone, and a skin reset goes back to it.
    EXPECT_EQ(dropPath(image, png, entered), UCustomImage::kDropTaken);
    EXPECT_TRUE(entered);
    window->redraw();
    EXPECT_EQ(pixelAt(20, 20), 0x2080E0u) << "the file is shown, not the skin's grey";
    EXPECT_EQ(image->getCurrentBitmap(), skin.get()) << "the skin's bitmap stays the image's own";

    // Detaching remembers the path; a new image under the same key shows
    // the file again.
    base->removeChild(image);
    image->release();
    auto* remembered = cmCast<FNPath>(storedPath("UCustomImage\\Main"));
    ASSERT_NE(remembered, nullptr);
    char native[FNPath::kNativeSize];
    remembered->toNative(native);
    EXPECT_EQ(std::string(native), png);
    UCustomImage* again = addImage(base);
    // Attaching alone has loaded the file, as nothing was dropped on this image. The pointer check
    // carries the proof, since a width of 40 fits the skin's bitmap as well.
    ASSERT_NE(again->getScaledBitmap()->getSource(), skin.get());
    EXPECT_EQ(again->getScaledBitmap()->getSource()->getWidth(), 40);

    // A skin reset brings the skin's bitmap back and forgets the path; a
    // second reset only clears the stored path.
    UIWizard::getInstance()->notifySkinReset();
    EXPECT_EQ(again->getScaledBitmap()->getSource(), skin.get());
    EXPECT_EQ(again->getUserPath(), nullptr);
    EXPECT_EQ(storedPath("UCustomImage\\Main"), nullptr);
    // No redraw is requested here, so the reset itself must have got the view painted again.
    EXPECT_EQ(pixelAt(20, 20), 0x808080u);
    UIWizard::getInstance()->notifySkinReset();
    EXPECT_EQ(again->getScaledBitmap()->getSource(), skin.get());
}

// In the rows without a drop the picture is the skin's and the user path is null; in the last row
// both come from the photo. A stored path that cannot be loaded must change neither.
TEST_F(CustomImageTest, ARememberedPathThatIsGoneOrNoImageLeavesThePictureAndThePathAsTheyAre)
{
    struct Case
    {
        std::string file;
        bool droppedFirst;
    };
    const Case cases[] = {
        {folder.at("gone.png"), false},
        {text, false},
        {folder.at("gone.png"), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file + (c.droppedFirst ? ", over a dropped picture" : ""));
        UCustomImage* image = addImage(base);
        bool entered = false;
        if (c.droppedFirst)
        {
            ASSERT_EQ(dropPath(image, png, entered), UCustomImage::kDropTaken);
        }
        UBitmap* shown = image->getScaledBitmap()->getSource();
        FPath* shownPath = image->getUserPath();
        // Detached (a dropped picture's path is remembered), the remembered
        // path replaced, attached again: the path is read back.
        base->removeChild(image);
        // The order matters: detaching an image with a dropped picture writes the photo's path,
        // which would replace this one if it were set earlier, and addChild reads the stored path,
        // so it must be in place by then. The pool gets a clone because the temporary path is let
        // go at the end of the statement.
        FDefaultPool::get()->setObject("UCustomImage\\Main", UCustomImage::kPathName, nativePath(c.file)->clone(), 0);
        base->addChild(image);
        EXPECT_EQ(image->getScaledBitmap()->getSource(), shown);
        EXPECT_EQ(image->getUserPath(), shownPath);
        auto* kept = cmCast<FNPath>(storedPath("UCustomImage\\Main"));
        ASSERT_NE(kept, nullptr) << "the remembered path stays";
        char native[FNPath::kNativeSize];
        kept->toNative(native);
        EXPECT_EQ(std::string(native), c.file);
        base->removeChild(image);
        image->release();
        // The next row uses the same key, and its addImage would otherwise find this row's path.
        // This has to follow the removeChild above, which may store a path again.
        FDefaultPool::get()->removeGroup("UCustomImage\\Main", 0);
    }
}

TEST_F(CustomImageTest, DraggingIsRefusedOnlyOverAnotherKindOfViewLyingOnTheImage)
{
    UCustomImage* image = addImage(base, 0, FTypes::Rect(10, 10, 110, 90));
    base->addChild(new UView(FTypes::Rect(20, 20, 40, 30)));               // a button, say
    base->addChild(new UImage(FTypes::Rect(60, 20, 80, 30), skin.get()));  // another image
    base->addChild(new UFrame(FTypes::Rect(20, 60, 40, 70), 0, "frame"));  // a frame
    struct Case
    {
        const char* over;
        FTypes::Point where;  // image-local
        bool accepted;
    };
    // Add the image's origin (10, 10) to get base view coordinates: (15, 15) becomes (25, 25),
    // inside the plain view; (55, 15) becomes (65, 25), inside the other image; (15, 55) becomes
    // (25, 65), inside the frame; (80, 70) becomes (90, 80), where nothing covers the image.
    const Case cases[] = {
        {"the image", {80, 70}, true},
        {"a plain view", {15, 15}, false},
        {"another image", {55, 15}, true},
        {"a frame", {15, 55}, true},
    };
    CmRef<FNPath> path = nativePath(png);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.over);
        UDragPack pack(path.get(), nullptr, 0);
        EXPECT_EQ(image->onDragOver(c.where, &pack), c.accepted);
        EXPECT_EQ(image->onDragEnter(c.where, &pack), c.accepted);
    }
}

TEST_F(CustomImageTest, WithScaleAViewOfThePicturesSizeDrawsThePictureItself)
{
    struct Case
    {
        FTypes::Rect frame;
        bool same;
    };
    // The first frame is 40 x 30 like the photo, so the copy is the source pointer itself. The
    // second is 80 x 60, twice the size, and needs a separate bitmap.
    for (const Case& c : {Case{{10, 10, 50, 40}, true}, Case{{10, 10, 90, 70}, false}})
    {
        UCustomImage* image = addImage(base, UImage::kScale, c.frame);
        bool entered = false;
        ASSERT_EQ(dropPath(image, png, entered), UCustomImage::kDropTaken);
        window->redraw();
        UScaledBitmap* scaled = image->getScaledBitmap();
        ASSERT_NE(scaled->getCopy(), nullptr);
        EXPECT_EQ(scaled->getCopy() == scaled->getSource(), c.same);
        EXPECT_EQ(scaled->getCopy()->getWidth(), c.frame.right - c.frame.left);
        // For the larger frame this is (88, 68), well past (50, 40) where an unscaled photo would
        // end, so the colour shows that the picture was stretched.
        EXPECT_EQ(pixelAt(c.frame.right - 2, c.frame.bottom - 2), 0x2080E0u) << "the picture fills the view";
        base->removeChild(image);
        image->release();
    }
}

TEST(ScaledBitmap, TheCopyIsTheSourceAtItsOwnSizeAndIsRemadeOnlyOnChange)
{
    CmRef<UDIBitmap> source = filled(10, 10, 0xC04020);
    auto scaled = CmRef<UScaledBitmap>::adopt(new UScaledBitmap(source.get(), FTypes::Point(10, 10)));
    EXPECT_EQ(scaled->getCopy(), source.get());

    scaled->setSize(FTypes::Point(20, 5));
    auto* copy = cmCast<UDIBitmap>(scaled->getCopy());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source.get());
    EXPECT_EQ(copy->getWidth(), 20);
    EXPECT_EQ(copy->getHeight(), 5);
    EXPECT_TRUE(copy->isOpaque());
    // Column 15 lies beyond the source's 10 columns, so its colour proves the stretch.
    EXPECT_EQ(PlatformPixels::read(copy->getRow(2), 15) & 0x00FFFFFFu, 0xC04020u);
    scaled->setSize(FTypes::Point(20, 5));
    EXPECT_EQ(scaled->getCopy(), copy) << "the same size keeps the copy";

    // This bitmap already has the size set before, 20 x 5, which outlasts the change of source, so
    // the copy becomes the new source itself.
    CmRef<UDIBitmap> other = filled(20, 5, 0x000000);
    scaled->setSource(other.get());
    EXPECT_EQ(scaled->getSource(), other.get());
    EXPECT_EQ(scaled->getCopy(), other.get());
}

TEST(CustomImageCreator, TheSkinsCustomImageStyleMakesACustomImageOnlyWithABitmap)
{
    // The creator is shared by the whole process. It is cleared first so that the one used below
    // must come from the start-up hook, and the old one is put back at the end for later tests.
    const UImage::CustomImageCreator previous = UImage::setCustomImageCreator(nullptr);
    startuptables::runInitializer("UCustomImage");
    CmRef<UDIBitmap> bitmap = filled(8, 6, 0x102030);
    auto made = CmRef<UView>::adopt(
        UImage::createImage(FTypes::Rect(0, 0, 0, 0), bitmap.get(), UImage::kCustom | UImage::kScale));
    auto* image = cmCast<UCustomImage>(made.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getOptions(), UImage::kCustom | UImage::kScale);
    EXPECT_EQ(image->getCurrentBitmap(), bitmap.get());
    EXPECT_EQ(image->getScaledBitmap()->getCopy(), bitmap.get());
    EXPECT_EQ(UImage::createImage(FTypes::Rect(0, 0, 8, 6), nullptr, UImage::kCustom), nullptr);
    UImage::setCustomImageCreator(previous);
}
