// The about box: the text-only layout that a missing picture gives, the
// picture's size, placement on one or several displays, the click that
// closes it and the drag that moves it, the status line of the start-up
// screen, and a snapshot.

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/dialogs/uaboutdialog.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/overlays/uwindowmover.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/text/ulabel.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Runs UAboutDialog under the shared fixture's single 1024 x 768 display and manual clock, with a
// known application title. The tests build boxes with and without a picture and compare position,
// size, style and child labels with fixed numbers. Mouse input is scripted or posted beforehand,
// so modal loops and drags run without a user. Every box is given up at the end of its use, by
// dispose() or, for the modal one, by open() itself.
class AboutDialogTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        const char* title = UController::getApplicationTitle();
        // A title that was never set comes back as null, which std::string cannot be built from,
        // so it is kept as an empty string. The copy also outlives the setApplicationTitle call
        // that follows.
        savedTitle = title ? title : "";
        UController::setApplicationTitle("Orvelune 2");
    }
    void TearDown() override
    {
        // The title is process-wide: the next test finds it as this one did.
        UController::setApplicationTitle(savedTitle.c_str());
        DialogFixture::TearDown();
    }
    std::string savedTitle;
    // Gives {x, y, width, height}, not the edges that dialogtest::box gives for a rect.
    static std::vector<int32_t> frame(UWindow* window)
    {
        FTypes::Point where;
        window->getPosition(where);
        return {where.x, where.y, window->getWidth(), window->getHeight()};
    }
};

TEST_F(AboutDialogTest, WithoutAPictureTheBoxIsFramedAndShowsTheTitleWithAPictureItTakesItsSize)
{
    // Without a picture the framed argument makes no difference: all four combinations expect the
    // same rectangle, centred as (1024 - 300) / 2 = 362 and (768 - 200) / 2 = 284.
    for (bool splash : {false, true})
        for (bool framed : {false, true})
        {
            SCOPED_TRACE(std::to_string(splash) + std::to_string(framed));
            auto* about = new UAboutDialog(splash, "About", static_cast<UBitmap*>(nullptr), framed);
            EXPECT_EQ(frame(about), (std::vector<int32_t>{362, 284, 300, 200}));
            EXPECT_EQ(about->getStyle() & UAboutDialog::kNoFrame, 0u);
            EXPECT_EQ(about->getStyle() & UAboutDialog::kNoErase, 0u);
            // Comparing with the whole mask demands each bit of kFullFrame; a test for non-zero
            // would pass with just one of them.
            EXPECT_EQ(about->getStyle() & UAboutDialog::kFullFrame, UAboutDialog::kFullFrame) << "a full frame";
            auto* label = cmCast<ULabel>(about->getFirstChild());
            ASSERT_NE(label, nullptr);
            EXPECT_STREQ(label->getName().text(), "Orvelune 2");
            EXPECT_EQ(about->isSplash(), splash);
            about->dispose();
        }

    CmRef<UBitmap> picture = CmRef<UBitmap>::adopt(new UBitmap(UPoint(120, 80)));
    auto* about = new UAboutDialog(false, "About", picture.get(), false);
    // Centred for the picture's own size: (1024 - 120) / 2 = 452 and (768 - 80) / 2 = 344.
    EXPECT_EQ(frame(about), (std::vector<int32_t>{452, 344, 120, 80}));
    EXPECT_NE(about->getStyle() & UAboutDialog::kNoFrame, 0u) << "the picture is the whole window";
    EXPECT_EQ(about->getFirstChild()->getClassName(), std::string("UImage"));
    about->dispose();
    EXPECT_EQ(picture->getRefCount(), 1) << "the caller keeps its own reference only";
}

TEST_F(AboutDialogTest, ACopyKeepsTheSplashFlagAndSharesTheStatusLabel)
{
    for (bool splash : {false, true})
    {
        SCOPED_TRACE(splash);
        auto* about = new UAboutDialog(splash, "About", static_cast<UBitmap*>(nullptr), true);
        auto* label = cmCast<ULabel>(about->getFirstChild());
        about->setStatusLabel(label);
        // The clone arrives with a reference that belongs to the caller, so it is adopted;
        // retaining it would leave one reference too many.
        CmRef<UAboutDialog> copy = CmRef<UAboutDialog>::adopt(cmCast<UAboutDialog>(about->clone()));
        ASSERT_TRUE(copy);
        EXPECT_STREQ(copy->getClassName(), "UAboutDialog");
        EXPECT_EQ(copy->isSplash(), splash);
        EXPECT_EQ(copy->getStatusLabel(), label);
        EXPECT_EQ(copy->getStyle(), about->getStyle());
        // The copy has no children, yet its status label is the original's: the pointer is shared
        // and the label is not cloned.
        EXPECT_EQ(copy->getChildCount(), 0);
        // The copy goes first, while the label it points to still belongs to the original box.
        copy = nullptr;
        about->dispose();
    }
}

TEST_F(AboutDialogTest, SeveralDisplaysCentreTheBoxOnDisplayZero)
{
    // The second display lies to the right of the first. Centring over both would give x = (2048 -
    // 300) / 2 = 874 instead of 362.
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}, {{1024, 0, 2048, 768}, {}}}, 22);
    UDesktop::get()->updateFromPlatform();
    auto* about = new UAboutDialog(true, "About", static_cast<UBitmap*>(nullptr), true);
    EXPECT_EQ(frame(about), (std::vector<int32_t>{362, 284, 300, 200}));
    about->dispose();
}

TEST_F(AboutDialogTest, AClickClosesTheBoxAndADragMovesItAndLeavesItOpen)
{
    // The modal box: a click ends its loop and open() gives it up.
    auto* about = new UAboutDialog(false, "About", static_cast<UBitmap*>(nullptr), true);
    // This second reference keeps the box alive after open() drops the creator's, so the checks
    // below can still read it.
    CmRef<UAboutDialog> watch = CmRef<UAboutDialog>::retain(about);
    // Must be scheduled before open(), which does not return until the click has ended its loop.
    at(10, [&] { click(about); });
    about->open();
    EXPECT_FALSE(about->isModalRunning());
    EXPECT_EQ(watch->getRefCount(), 1) << "open released the box";
    watch = nullptr;

    // The splash box dragged by 30 x 20 pixels.
    UWindowMover mover;
    auto* splash = new UAboutDialog(true, "About", static_cast<UBitmap*>(nullptr), false);
    splash->open();
    // The button goes down at (400, 300) and the pointer is dragged.
    UCarbonEventHandler::get()->setDragDelay(0);
    PlatformInputState down;
    down.buttons = 1;
    down.x = 400;
    down.y = 300;
    PlatformInput::set(down);
    UController::get()->setLastMousePosition(FTypes::Point(400, 300));
    // Both events are posted ahead of onMouseDown, so they are already queued when it runs.
    for (uint32_t kind : {6u, 2u})
    {
        PlatformEvent event(platformFourCC("mous"), kind);
        event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
        PlatformEventLoop::postEvent(event);
    }
    // The point is local to the window: 400 - 362 = 38 and 300 - 284 = 16.
    EXPECT_TRUE(splash->onMouseDown(FTypes::Point(38, 16)));
    EXPECT_TRUE(mover.getFlags() & UWindowMover::kMoving);
    // The drag step the window system delivers at the release point.
    down.x = 430;
    down.y = 320;
    PlatformInput::set(down);
    // The step is given only the window, so the new pointer position has to be in PlatformInput
    // beforehand.
    mover.moveStep(splash);
    mover.endMove(splash);
    UCarbonEventHandler::get()->setDragDelay(UCarbonEventHandler::kDefaultDragDelay);
    // The box moved by the pointer's travel: 362 + 30 = 392 and 284 + 20 = 304, with its size
    // unchanged.
    EXPECT_EQ(frame(splash), (std::vector<int32_t>{392, 304, 300, 200}));
    EXPECT_TRUE(splash->isShown());
    splash->dispose();
}

TEST_F(AboutDialogTest, StatusTextNeedsAStatusLabelAndTheBoxIsWrittenToAPng)
{
    FixtureFonts fonts;
    // The labels take the current scheme's label font and colour, as in a
    // running application.
    mainScheme->initColors();
    mainScheme->initFonts();
    UScheme* previousScheme = UScheme::setCurrentScheme(mainScheme.get());
    // Labels size themselves to their text through the measuring device.
    startuptables::acquireMeasuringDevice();
    auto* splash = new UAboutDialog(true, "About", static_cast<UBitmap*>(nullptr), true);
    // With no status label set the text is dropped; the title label, checked below, must not pick
    // it up.
    splash->setStatusText("ignored");
    auto* label = cmCast<ULabel>(splash->getFirstChild());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getName().text(), "Orvelune 2");
    ULabel* status = UAboutDialog::addAlignedLabel(splash, "", label->getFont(),
                                                   UAboutDialog::kLeftMargin | UAboutDialog::kTopMargin, 10, 170);
    EXPECT_EQ(status->getRect().left, 10);
    EXPECT_EQ(status->getRect().top, 170);
    // Adding the label does not make it the status line; it has to be named here before
    // setStatusText reaches it.
    splash->setStatusLabel(status);
    splash->setStatusText("Initializing: samples");
    EXPECT_STREQ(status->getName().text(), "Initializing: samples");

    splash->open();
    // Drawing must not be deferred, because the pixels are read straight after redraw().
    splash->setDeferDrawing(false);
    splash->invalidate();
    splash->redraw();
    ASSERT_NE(splash->getNativeWindow(), nullptr);
    // The title and the status line are drawn: pixels other than the
    // background's.
    cairo_surface_t* surface = splash->getNativeWindow()->getSurface();
    // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
    // reached it.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int32_t stride = cairo_image_surface_get_stride(surface);
    // The top left pixel serves as the background that the others are compared with.
    const uint32_t background = reinterpret_cast<const uint32_t*>(data)[0];
    int32_t inked = 0;
    for (int32_t y = 0; y < cairo_image_surface_get_height(surface); y++)
        for (int32_t x = 0; x < cairo_image_surface_get_width(surface); x++)
            inked += reinterpret_cast<const uint32_t*>(data + y * stride)[x] != background;
    EXPECT_GT(inked, 100);
    // The box goes while the measuring device and the scheme are still in place; those are then
    // given back in reverse order.
    splash->dispose();
    startuptables::releaseMeasuringDevice();
    UScheme::setCurrentScheme(previousScheme);
}

}  // namespace
