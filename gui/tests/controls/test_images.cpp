// Image views: sizing from the bitmap, selecting and replacing bitmaps,
// listener messages, the classes createImage picks, and what the plain,
// scaled, repeated and nine-part images draw, bitmaps of 0 x 0 included.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/controls/uanimatedimage.h"
#include "gui/controls/urepeatedimage.h"
#include "gui/controls/uscaledimage.h"
#include "gui/controls/utiledborderimage.h"
#include "gui/controls/utiledmarginimage.h"
#include "gui/geometry/upoint.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "testsupport/drawing/recordingdrawdevice.h"

using viewtest::describe;

namespace
{

// The result holds the one reference there is, so the reference counts checked in the tests start
// from 1.
CmRef<UBitmap> bitmapOf(int32_t width, int32_t height)
{
    return CmRef<UBitmap>::adopt(new UBitmap(UPoint(width, height)));
}

// The bitmap draws as "source -> destination mode"; a draw at a point is
// the whole bitmap.
std::vector<std::string> bitmapDraws(const RecordingDrawDevice& device)
{
    std::vector<std::string> draws;
    for (const RecordingDrawDevice::Call& call : device.getCalls())
    {
        // For drawBitmap the arguments are the source in 0 to 3, the destination in 4 to 7 and the
        // mode in 8; for drawBitmapAt they are x, y and the mode.
        const std::vector<int32_t>& a = call.arguments;
        if (call.name == "drawBitmap")
            draws.push_back(describe(FTypes::Rect(a[0], a[1], a[2], a[3])) + " -> " +
                            describe(FTypes::Rect(a[4], a[5], a[6], a[7])) + " " + std::to_string(a[8]));
        else if (call.name == "drawBitmapAt")
        {
            // The call keeps the bitmap as an untyped pointer, so the bitmap must still be alive
            // when the calls are read. A 100 x 50 bitmap at (10, 5) in mode 3 gives "0,0,100,50 ->
            // 10,5,110,55 3".
            UBitmap* bitmap = static_cast<UBitmap*>(const_cast<void*>(call.object));
            const int32_t w = bitmap->getWidth(), h = bitmap->getHeight();
            draws.push_back(describe(FTypes::Rect(0, 0, w, h)) + " -> " +
                            describe(FTypes::Rect(a[0], a[1], a[0] + w, a[1] + h)) + " " + std::to_string(a[2]));
        }
    }
    return draws;
}

// A root at (0, 0) drawing on a recording device.
struct ImageScene
{
    // The device and the root are declared further down but are built before this body runs. The
    // device comes first among them, so it outlives the root that draws on it.
    ImageScene() { root->setDrawDevice(device.get()); }

    std::vector<std::string> draw(UImage* image, const FTypes::Rect& update)
    {
        // An image is added on its first draw only, so a test can draw the same one twice with
        // different update rectangles.
        if (!image->getParent())
            root->addChild(image);
        // Calls left by an earlier draw are dropped, so the result describes this one alone.
        device->clearCalls();
        image->draw(update);
        return bitmapDraws(*device);
    }

    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
};

// Counts the image's own invalidations.
class CountingImage : public UImage
{
public:
    using UImage::UImage;
    // Counts and then passes the call on, so the image behaves as it would without the counter.
    bool invalidateRect(const FTypes::Rect& rect) override
    {
        ++invalidations;
        return UImage::invalidateRect(rect);
    }
    int32_t invalidations = 0;
};

// Logs a message as its name, its point or "none", and " view" when the message carries one:
// "MouseDown 3,4 view". It answers 1, so a test can tell that an image's answer came from here.
class Listener : public CmObject
{
public:
    int32_t handleMessage(FMessage* message) override
    {
        // The cast gives null when the message has no "Where" or holds some other object there;
        // both are logged as "none".
        UPoint* where = dynamic_cast<UPoint*>(message->getObject("Where"));
        log.push_back(std::string(message->getName()) + " " +
                      (where ? std::to_string(where->x) + "," + std::to_string(where->y) : "none") +
                      (message->getObject("View") ? " view" : ""));
        return 1;
    }
    std::vector<std::string> log;
};

TEST(Image, TakesTheBitmapSizeAndDrawsItClipped)
{
    ImageScene scene;
    CmRef<UBitmap> bitmap = bitmapOf(40, 30);
    // An empty rectangle takes the size of the bitmap: 5 + 40 = 45 and 6 + 30 = 36.
    UImage* sized = new UImage(URect(5, 6, 5, 6), bitmap.get());
    EXPECT_EQ(describe(sized->getRect()), "5,6,45,36");
    // One reference is the test's, the other the image's.
    EXPECT_EQ(bitmap->getRefCount(), 2);
    EXPECT_EQ(scene.draw(sized, URect(0, 0, 100, 100)), (std::vector<std::string>{"0,0,40,30 -> 5,6,45,36 4"}));
    // The update rectangle is in the image's own coordinates. It is cut to the bitmap's height of
    // 30, and the destination is the same piece moved by (5, 6): 10 + 5 = 15, 10 + 6 = 16.
    EXPECT_EQ(scene.draw(sized, URect(10, 10, 20, 50)), (std::vector<std::string>{"10,10,20,30 -> 15,16,25,36 4"}));

    // A rectangle that is not empty is kept. The bitmap is then drawn unscaled from the top left,
    // and the image's height of 10 cuts it to 40 x 10.
    UImage* kept = new UImage(URect(0, 0, 100, 10), bitmap.get());
    EXPECT_EQ(describe(kept->getRect()), "0,0,100,10");
    kept->setDrawMode(5);
    EXPECT_EQ(scene.draw(kept, URect(0, 0, 100, 10)), (std::vector<std::string>{"0,0,40,10 -> 0,0,40,10 5"}));

    UImage* empty = new UImage(URect(0, 0, 10, 10), nullptr);
    EXPECT_TRUE(scene.draw(empty, URect(0, 0, 10, 10)).empty());
    // Removing the views ends them, and their references to the bitmap go with them.
    scene.root->removeAll();
    EXPECT_EQ(bitmap->getRefCount(), 1);
}

TEST(Image, SelectsAndReplacesBitmapsOfItsList)
{
    CmRef<UBitmap> first = bitmapOf(10, 10);
    CmRef<UBitmap> second = bitmapOf(20, 20);
    CmRef<CountingImage> image = CmRef<CountingImage>::adopt(new CountingImage(URect(0, 0, 30, 30), first.get()));
    // Adding puts the bitmap behind the current one; the selection stays and nothing needs
    // redrawing.
    image->addBitmap(second.get());
    EXPECT_EQ(image->getCurrentBitmap(), first.get());
    EXPECT_EQ(image->invalidations, 0);

    image->selectBitmap(1);
    EXPECT_EQ(image->getCurrentBitmap(), second.get());
    // Selecting the current bitmap again must not redraw, so the count stays at 1.
    image->selectBitmap(1);
    EXPECT_EQ(image->invalidations, 1);
    image->selectBitmap(2);  // past the list: nothing, one redraw
    EXPECT_EQ(image->getCurrentBitmap(), nullptr);
    // Index 2 already left nothing selected, and -1 selects nothing as well. What is shown stays
    // the same, so the count stays at 2.
    image->selectBitmap(-1);
    EXPECT_EQ(image->invalidations, 2);

    // The replaced bitmap leaves the list and its reference goes.
    image->selectBitmap(0);
    CmRef<UBitmap> third = bitmapOf(5, 5);
    // Replacing acts on the selected entry, which is why index 0 was selected first. The list
    // keeps its two entries, and the old bitmap is left with the test's reference alone.
    image->replaceBitmap(third.get());
    EXPECT_EQ(image->getCurrentBitmap(), third.get());
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(image->getBitmapCount(), 2);
    image->replaceBitmap(nullptr);
    EXPECT_EQ(image->getCurrentBitmap(), nullptr);
    EXPECT_EQ(third->getRefCount(), 1);

    // A clone holds references of its own; a subclass without a clone of its
    // own answers none.
    EXPECT_EQ(image->clone(), nullptr);
    CmRef<UImage> plain = CmRef<UImage>::adopt(new UImage(URect(0, 0, 30, 30), second.get()));
    // The three are the test's own, the one in the list of the counting image, and the one the
    // plain image has just taken.
    EXPECT_EQ(second->getRefCount(), 3);
    CmRef<UImage> copy = CmRef<UImage>::adopt(static_cast<UImage*>(plain->clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getBitmapCount(), 1);
    // The copy adds a reference instead of sharing the plain image's, so either can go first.
    EXPECT_EQ(second->getRefCount(), 4);
}

TEST(Image, ToldListenerGetsMouseMessagesWithThePoint)
{
    Listener listener;
    CmRef<UImage> image = CmRef<UImage>::adopt(new UImage(URect(0, 0, 30, 30), nullptr));
    // Without a listener the image does not take the entry, and the press goes nowhere.
    EXPECT_FALSE(image->onMouseEnter(FTypes::Point(1, 1)));
    image->onMouseDown(FTypes::Point(3, 4));
    EXPECT_TRUE(listener.log.empty());

    // The listener was declared before the image, so it is still there when the image is
    // destroyed.
    image->setListener(&listener);
    // With a listener the entry is taken, but no message is sent for it: the log below begins with
    // "MouseDown".
    EXPECT_TRUE(image->onMouseEnter(FTypes::Point(1, 1)));
    image->onMouseDown(FTypes::Point(3, 4));
    image->onMouseMove(FTypes::Point(5, 6));
    image->onMouseUp(FTypes::Point(7, 8));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"MouseDown 3,4 view", "MouseMove 5,6 view", "MouseUp 7,8 view"}));
}

TEST(Image, CreateImagePicksTheClassByStyle)
{
    // Without the custom image creator a start-up earlier in the process
    // may have installed; put back at the end.
    const struct NoCustomCreator
    {
        // Setting a creator returns the one it replaces, so this one line both saves and clears
        // it. The destructor puts it back even when an ASSERT leaves the test early.
        UImage::CustomImageCreator saved = UImage::setCustomImageCreator(nullptr);
        ~NoCustomCreator() { UImage::setCustomImageCreator(saved); }
    } noCustomCreator;
    CmRef<UBitmap> bitmap = bitmapOf(40, 40);
    struct Case
    {
        uint32_t style;
        const char* className;
    };
    // 0x01 scales, also together with 0x100, but combined with 0x02 or 0x08 it falls back to the
    // plain image. Either repeat bit, or both, gives the repeated image. The styles with 0x10
    // yield no image at all for this plain bitmap, even with 0x01 set.
    const Case cases[] = {
        {0x101, "UScaledImage"},
        {0x01, "UScaledImage"},
        {0x02, "URepeatedImage"},
        {0x04, "URepeatedImage"},
        {0x06, "URepeatedImage"},
        {0x20, "UTiledMarginImage"},
        {0x40, "UTiledBorderImage"},
        {0x00, "UImage"},
        {0x03, "UImage"},
        {0x09, "UImage"},
        {0x10, nullptr},
        {0x11, nullptr},
    };
    for (const Case& test : cases)
    {
        CmRef<UView> view = CmRef<UView>::adopt(UImage::createImage(URect(0, 0, 0, 0), bitmap.get(), test.style));
        if (!test.className)
        {
            EXPECT_EQ(view.get(), nullptr) << test.style;
            // The reference is null here, so the class checks below must be skipped.
            continue;
        }
        ASSERT_NE(view.get(), nullptr) << test.style;
        EXPECT_STREQ(view->getClassName(), test.className) << test.style;
        EXPECT_TRUE(view->isKindOf("UImage"));
    }
    CmRef<UView> scaled = CmRef<UView>::adopt(UImage::createImage(URect(), bitmap.get(), 0x101));
    // Of the style 0x101 the scaled image keeps just the option for its proportions.
    EXPECT_EQ(static_cast<UScaledImage*>(scaled.get())->getOptions(), UImage::kKeepAspect);
    CmRef<UView> border = CmRef<UView>::adopt(UImage::createImage(URect(), bitmap.get(), 0x40));
    EXPECT_FALSE(border->isKindOf("UTiledMarginImage"));
    // No margin is passed, so it follows from the bitmap: 18 on either side of 40 leaves a middle
    // of 4.
    EXPECT_EQ(describe(static_cast<UTiledBorderImage*>(border.get())->getMargins()), "18,18,18,18");
}

TEST(Image, ScalesAndTilesOverTheClientArea)
{
    struct Case
    {
        const char* name;
        UImage* image;
        std::vector<std::string> draws;
    };
    CmRef<UBitmap> wide = bitmapOf(100, 50);
    CmRef<UBitmap> tile = bitmapOf(30, 20);
    // Fitting and tiling both work from the bitmap's size: with 0 x 0 there is no ratio to scale
    // by, and a tile step of 0 would not advance. The four "broken" cases must therefore draw
    // nothing and come to an end.
    CmRef<UBitmap> broken = bitmapOf(0, 0);
    // Fitted: 100 x 50 into 60 x 60 scales to 60 x 30, centred at (60 - 30) / 2 = 15. In 120 x 60
    // it already fits, so it is not enlarged but centred at (10, 5), drawn in mode 3 instead of 4.
    // Across: three tiles of 30 reach 90, and the last is cut to 10 for a width of 100. Down: 20 +
    // 20 + 10 = 50.
    const Case cases[] = {
        {"fitted",
         new UScaledImage(URect(0, 0, 60, 60), wide.get(), UImage::kKeepAspect),
         {"0,0,100,50 -> 0,15,60,45 4"}},
        {"fitted at natural size",
         new UScaledImage(URect(0, 0, 120, 60), wide.get(), UImage::kKeepAspect),
         {"0,0,100,50 -> 10,5,110,55 3"}},
        {"stretched", new UScaledImage(URect(0, 0, 60, 60), wide.get(), 0), {"0,0,100,50 -> 0,0,60,60 4"}},
        {"across",
         new URepeatedImage(URect(0, 0, 100, 20), tile.get(), UImage::kHorizontalRepeat),
         {"0,0,30,20 -> 0,0,30,20 4", "0,0,30,20 -> 30,0,60,20 4", "0,0,30,20 -> 60,0,90,20 4",
          "0,0,10,20 -> 90,0,100,20 4"}},
        {"down",
         new URepeatedImage(URect(0, 0, 30, 50), tile.get(), UImage::kVerticalRepeat),
         {"0,0,30,20 -> 0,0,30,20 4", "0,0,30,20 -> 0,20,30,40 4", "0,0,30,10 -> 0,40,30,50 4"}},
        {"fitted broken", new UScaledImage(URect(0, 0, 60, 60), broken.get(), UImage::kKeepAspect), {}},
        {"stretched broken", new UScaledImage(URect(0, 0, 60, 60), broken.get(), 0), {}},
        {"repeated broken", new URepeatedImage(URect(0, 0, 60, 60), broken.get(), UImage::kHorizontalRepeat), {}},
        {"tiled broken", new UTiledMarginImage(URect(0, 0, 60, 60), broken.get(), 0, 4), {}},
    };
    ImageScene scene;
    // The update rectangle is larger than the images, so it is the image's own area that cuts the
    // tiles. The scene adds the images to its root, which ends them with it.
    for (const Case& test : cases)
        EXPECT_EQ(scene.draw(test.image, URect(0, 0, 200, 200)), test.draws) << test.name;
}

TEST(Image, NinePartImagesKeepCornersAndLeaveTheBorderInsideEmpty)
{
    ImageScene scene;
    CmRef<UBitmap> bitmap = bitmapOf(12, 12);  // margins 4: a middle of 4 x 4
    // 16 less two margins of 4 leaves 8, which takes two tiles of 4 in either direction.
    UTiledMarginImage* margin = new UTiledMarginImage(URect(0, 0, 16, 16), bitmap.get(), 0x20, 4);
    UTiledBorderImage* border = new UTiledBorderImage(URect(0, 0, 16, 16), bitmap.get(), 0x40, 4);
    const std::vector<std::string> full = scene.draw(margin, URect(0, 0, 16, 16));
    const std::vector<std::string> edges = scene.draw(border, URect(0, 0, 16, 16));
    // 4 corners, 2 x 2 top and bottom pieces, 2 x 2 left and right pieces,
    // 2 x 2 middle pieces; the border image leaves the middle out.
    EXPECT_EQ(full.size(), 16u);
    EXPECT_EQ(edges.size(), 12u);
    // The mode is the last character of a draw's text; mode 3 is the one seen above for a bitmap
    // at its natural size.
    for (const std::string& draw : full)
        EXPECT_EQ(draw.back(), '3') << draw;
    // The lower right of the four middle tiles. The border image must not have it, while its
    // bottom right corner, checked last, moves to the new edge unscaled.
    EXPECT_NE(std::find(full.begin(), full.end(), "4,4,8,8 -> 8,8,12,12 3"), full.end());
    EXPECT_EQ(std::find(edges.begin(), edges.end(), "4,4,8,8 -> 8,8,12,12 3"), edges.end());
    EXPECT_NE(std::find(edges.begin(), edges.end(), "8,8,12,12 -> 12,12,16,16 3"), edges.end());
}

}  // namespace

namespace
{

// Resets the event loop before and after the test, so timers from elsewhere do not tick here and
// none from here go on. The manual clock is a member, so it is in place before SetUp() and until
// after TearDown().
class AnimatedImageTest : public ::testing::Test
{
protected:
    void SetUp() override { PlatformEventLoop::reset(); }
    void TearDown() override { PlatformEventLoop::reset(); }
    PlatformClock::ManualScope clock;
};

TEST_F(AnimatedImageTest, RunsItsFilmStripWhileShownAndAttached)
{
    CmRef<UBitmap> source = bitmapOf(40, 8);
    // A source 40 wide in 4 frames gives frames of 10 x 8, the size of the image below.
    CmRef<UFilmStrip> strip = CmRef<UFilmStrip>::adopt(new UFilmStrip(source.get(), 4, true, 100, 0));
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
    UView* created = UImage::createImage(URect(0, 0, 10, 8), strip.get(), UImage::kAnimate);
    UAnimatedImage* image = cmCast<UAnimatedImage>(created);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->getAnimation(), nullptr);
    EXPECT_EQ(image->getAnimation()->getMode() & UAnimation::kRepeatMask, 1);
    // Creating the image does not start the film: it has no parent yet.
    EXPECT_FALSE(image->getAnimation()->isRunning());

    root->addChild(image);
    EXPECT_TRUE(image->getAnimation()->isRunning());
    image->hide();
    EXPECT_FALSE(image->getAnimation()->isRunning());
    image->show();
    EXPECT_TRUE(image->getAnimation()->isRunning());

    // "AnimationDone" goes on to the listener.
    Listener listener;
    image->setListener(&listener);
    FMessage done("AnimationDone");
    // The 1 is the listener's own answer passed back. "Timer" is not passed on, so it gives 0 and
    // leaves no entry in the log.
    EXPECT_EQ(image->handleMessage(&done), 1);
    FMessage other("Timer");
    EXPECT_EQ(image->handleMessage(&other), 0);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"AnimationDone none"}));

    // Gone while running: the timer goes first, later ticks reach nothing.
    root->removeAll();
    // Nothing is compared: a timer left behind would tick into the destroyed image within this
    // half second. The image went before the listener it points to, which lives until the end of
    // the test.
    PlatformEventLoop::advanceClock(0.5);

    // A plain bitmap gives no animation; the image draws as a plain one.
    CmRef<UAnimatedImage> still =
        CmRef<UAnimatedImage>::adopt(new UAnimatedImage(URect(0, 0, 10, 8), source.get(), true));
    // Animation was asked for with true, but the source is a bitmap and not a film strip.
    EXPECT_EQ(still->getAnimation(), nullptr);
}

}  // namespace
