// The themed text button: face kind by height against the theme's push-
// button heights, state and adornments, caption size, the click and Return,
// sizing to the caption, and the default button's pulse on the manual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/fonts/ufont.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/switchtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/startup/startuptables.h"
#include "platform/events/platformeventloop.h"
#include "platform/theme/platformtheme.h"

namespace
{

using switchtest::recordedValue;
using switchtest::TimedRecorder;

// Counts its draws.
class CountingButton : public UTextButton
{
public:
    using UTextButton::UTextButton;
    // Counts on entry, whatever the base class then draws or answers.
    bool draw(const FTypes::Rect& update) override
    {
        ++draws;
        return UTextButton::draw(update);
    }
    // Tests set this back to 0 after the first full redraw, so that they count just what follows.
    int32_t draws = 0;
};

class TextButtonTest : public controltest::ControlWindow
{
protected:
    void TearDown() override
    {
        // The theme table and the heights read from it are process-wide.
        PlatformTheme::setMetric(PlatformTheme::kMetricPushButtonHeight, nullptr);
        PlatformTheme::setMetric(PlatformTheme::kMetricSmallPushButtonHeight, nullptr);
        // Has to follow both resets, since the button class keeps heights read earlier; without it
        // the next test would still see the heights set here.
        UTextButton::reloadThemeMetrics();
        ControlWindow::TearDown();
    }
    // Moves the manual clock on by the milliseconds and runs what is due.
    static void runFor(uint64_t milliseconds)
    {
        // One pump stands for one millisecond of the manual clock, so waiting a second means a
        // thousand rounds, with timers firing on the way.
        for (uint64_t i = 0; i < milliseconds; i++)
            PlatformEventLoop::pump();
    }
};

// The face is compared with the theme heights from the largest down. A view of 26 has a face of 20
// and reaches the normal height 20. A view of 20 has a face of 14, which is mini when the small
// height is 17 and small when it is 14.
TEST_F(TextButtonTest, FaceKindFollowsTheDeviceHeightAgainstTheThemeHeights)
{
    struct Case
    {
        int32_t height;  // of the view; the face is 6 pixels lower
        int32_t normalHeight, smallHeight;
        int32_t kind;
    };
    const Case cases[] = {
        {26, 20, 17, PlatformTheme::kPushButtonNormal}, {20, 20, 17, PlatformTheme::kPushButtonMini},
        {20, 20, 14, PlatformTheme::kPushButtonSmall},  {12, 20, 14, PlatformTheme::kPushButtonMini},
        {40, 20, 17, PlatformTheme::kPushButtonNormal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.height << " px, heights " << c.normalHeight << "/" << c.smallHeight);
        PlatformTheme::setMetric(PlatformTheme::kMetricPushButtonHeight, &c.normalHeight);
        PlatformTheme::setMetric(PlatformTheme::kMetricSmallPushButtonHeight, &c.smallHeight);
        // The heights are read into the button class once, so changed metrics take effect after
        // this call; it must come before the kind is asked for.
        UTextButton::reloadThemeMetrics();
        UTextButton button(FTypes::Rect(0, 0, 80, c.height), 0, nullptr, "OK");
        EXPECT_EQ(button.getDrawInfo(c.height - 2 * UTextButton::kFaceInset).kind, c.kind);
    }
}

// Inactive outranks pressed: the disabled row is also pressed and still shows the inactive state.
// The default look gives way while the button is held down, and the default and focus adornments
// can be combined as bits.
TEST_F(TextButtonTest, StateAndAdornmentsShowPressedInactiveDefaultAndFocus)
{
    using namespace PlatformTheme;
    struct Case
    {
        const char* what;
        bool isDefault, pressed, focused, disabled, inactiveWindow;
        int32_t state, adornment;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, false, kButtonActive, kAdornmentNone},
        {"pressed", false, true, false, false, false, kButtonPressed, kAdornmentNone},
        {"default", true, false, false, false, false, kButtonActive, kAdornmentDefault},
        {"default pressed loses the default look", true, true, false, false, false, kButtonPressed, kAdornmentNone},
        {"focused", false, false, true, false, false, kButtonActive, kAdornmentFocus},
        {"default and focused", true, false, true, false, false, kButtonActive, kAdornmentDefault | kAdornmentFocus},
        {"disabled", false, true, false, true, false, kButtonInactive, kAdornmentNone},
        {"inactive window", false, false, false, false, true, kButtonInactive, kAdornmentNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CountingButton* button = new CountingButton(FTypes::Rect(10, 10, 90, 36), 0, nullptr, "OK");
        window->addChild(button);
        button->setDefaultButton(c.isDefault);
        button->setHilite(c.pressed);
        if (c.focused)
            controller->setFocusView(button);
        button->setEnabled(!c.disabled);
        // Deactivates just this view, as it would be in an inactive window, and leaves the shared
        // test window as it is for the next row.
        if (c.inactiveWindow)
            button->activate(false);
        // 20 is the face height of the 26 pixel frame, with 3 pixels taken off above and below.
        const PlatformTheme::PushButtonDrawInfo info = button->getDrawInfo(20);
        EXPECT_EQ(info.state, c.state);
        EXPECT_EQ(info.adornment, c.adornment);
        // Focus is dropped before the button is removed and released, so the controller isn't left
        // pointing at it.
        controller->setFocusView(nullptr);
        window->removeChild(button);
        button->release();
    }
}

TEST_F(TextButtonTest, CaptionSizeFollowsTheSchemesButtonHeight)
{
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    UScheme* previous = UScheme::getCurrentScheme();
    // The scheme is local to this test, so the previous one must be current again before it goes.
    UScheme::setCurrentScheme(scheme.get());
    struct Case
    {
        int32_t height, points;
    };
    // The size stops growing at 13 points: 26 and 30 pixels give the same. Lower buttons step down
    // to 11 and 10, and 8 pixels get 6.
    for (const Case& c : {Case{26, 13}, Case{30, 13}, Case{20, 11}, Case{12, 10}, Case{8, 6}})
    {
        UTextButton button(FTypes::Rect(0, 0, 80, c.height), 0, nullptr, "OK");
        EXPECT_EQ(button.getCaptionSize(), c.points) << c.height;
    }
    UScheme::setCurrentScheme(previous);
}

// A text button acts as a trigger: a click or Return sets the value to its maximum, and neither
// takes it back to 0. Starting from 1, a click changes no number but is announced all the same.
TEST_F(TextButtonTest, ClickAndReturnSetTheMaximumAndNeverReset)
{
    struct Case
    {
        const char* what;
        int32_t start;
        bool releaseInside, disabled;
        std::vector<int32_t> announced;
        int32_t final;
    };
    const Case cases[] = {
        {"released inside", 0, true, false, {1}, 1},
        {"a second click announces again", 1, true, false, {1}, 1},
        {"released outside", 0, false, false, {}, 0},
        {"disabled", 0, true, true, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before the value, so it is destroyed after it and is there for as long as the
        // value may report to it.
        TimedRecorder recorder;
        CmRef<UIntValue> value = recordedValue(recorder, 0, 1, c.start);
        UTextButton* button = new UTextButton(FTypes::Rect(10, 10, 90, 36), 0, value.get(), "OK");
        window->addChild(button);
        button->setEnabled(!c.disabled);
        const int32_t x = c.releaseInside ? 40 : 300;
        // The scripted press, move and release come at 0, 10 and 20 milliseconds. With the button
        // 80 wide, x = 40 lets go inside and x = 300 outside.
        PlatformInputScript::push({at(button, 0, 1, 5, 5), at(button, 10, 1, x, 5), at(button, 20, 0, x, 5)});
        press();
        EXPECT_TRUE(button->onMouseDown(FTypes::Point(5, 5)));
        // Can be checked right away, because onMouseDown follows the mouse up to the release
        // before it returns.
        EXPECT_EQ(recorder.values(), c.announced);
        EXPECT_EQ(value->getValue(), c.final);
        EXPECT_FALSE(button->getFlags() & UView::kHilite);

        // Return: the maximum unless the value is disabled, which leaves the
        // key to others (a dialog's disabled OK cannot accept it).
        recorder.log.clear();
        // Back to 0, so that a 1 afterwards can come from the Return key alone and not from the
        // click.
        value->setValue(0);
        EXPECT_EQ(button->onKeyDown(UKeyCode('\r', 4)), !c.disabled);
        EXPECT_EQ(value->getValue(), c.disabled ? 0 : 1);
        EXPECT_FALSE(button->onKeyDown(UKeyCode(' ', 7)));
        window->removeChild(button);
        button->release();
        // Input that a row left unread, as a disabled button may, would otherwise be taken by the
        // next row's click.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
    }
}

TEST_F(TextButtonTest, SizeToFitWidensByTheAttachmentToTheCaptionPlus28)
{
    const char* caption = "Apply these settings";
    FixtureFonts fonts;
    startuptables::acquireMeasuringDevice();
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initFonts();
    UScheme* previous = UScheme::getCurrentScheme();
    UScheme::setCurrentScheme(scheme.get());
    // Measured with the scheme's message font, so the expected widths follow whatever the fixture
    // fonts give instead of being fixed numbers.
    const int32_t needed = UFont::measureTextWidth(*scheme->getFont(UScheme::kFontMessage), caption) + 28;
    // The caption must need more than the button's 80 pixels, or no row would show any widening.
    ASSERT_GT(needed, 80);
    struct Case
    {
        const char* what;
        uint32_t attachment;
        int32_t left, right;
    };
    // Half the growth goes to each side of the old middle, 140. If 130 were needed, the left edge
    // would be (280 - 130) / 2 = 75 and the right edge 205.
    const int32_t centredLeft = (100 + 180 - needed) / 2;
    const Case cases[] = {
        {"centred", 0, centredLeft, centredLeft + needed},
        {"both sides: centred", UView::kAttachLeft | UView::kAttachRight, centredLeft, centredLeft + needed},
        {"left only", UView::kAttachLeft, 100, 100 + needed},
        {"right only", UView::kAttachRight, 180 - needed, 180},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UTextButton* button = new UTextButton(FTypes::Rect(100, 10, 180, 36), 0, nullptr, caption);
        button->setAttachment(c.attachment);
        window->addChild(button);
        EXPECT_TRUE(button->sizeToFit());
        EXPECT_EQ(button->getRect().left, c.left);
        EXPECT_EQ(button->getRect().right, c.right);
        EXPECT_EQ(button->getRect().bottom, 36);
        window->removeChild(button);
        button->release();
    }
    // Wide enough already, or no caption: unchanged.
    UTextButton wide(FTypes::Rect(0, 0, needed + 5, 20), 0, nullptr, caption);
    // The margin of 28 alone is wider than this button, so a width that stays 10 shows that an
    // empty caption isn't fitted at all.
    UTextButton empty(FTypes::Rect(0, 0, 10, 20), 0, nullptr, "");
    EXPECT_TRUE(wide.sizeToFit());
    EXPECT_TRUE(empty.sizeToFit());
    EXPECT_EQ(wide.getWidth(), needed + 5);
    EXPECT_EQ(empty.getWidth(), 10);
    UScheme::setCurrentScheme(previous);
    startuptables::releaseMeasuringDevice();
}

// Both buttons get a timer once they are in the window, but a tick redraws just the default one.
// The timer follows the attachment: it is absent before addChild and after removeChild.
TEST_F(TextButtonTest, OnlyTheDefaultButtonRedrawsOnThePulseTicks)
{
    CountingButton* ok = new CountingButton(FTypes::Rect(10, 10, 90, 36), 0, nullptr, "OK");
    CountingButton* cancel = new CountingButton(FTypes::Rect(100, 10, 180, 36), 0, nullptr, "Cancel");
    EXPECT_FALSE(ok->hasTimer());
    ok->setDefaultButton(true);
    window->addChild(ok);
    window->addChild(cancel);
    EXPECT_TRUE(ok->hasTimer());
    EXPECT_TRUE(cancel->hasTimer());
    // Draws everything once before the counters are cleared, so the first painting isn't taken for
    // a pulse.
    window->redraw();
    ok->draws = 0;
    cancel->draws = 0;
    runFor(1000);
    // Ten draws in 1000 milliseconds is one per 100; the tolerance of one allows for where the
    // first tick falls.
    EXPECT_NEAR(ok->draws, 10, 1);
    EXPECT_EQ(cancel->draws, 0);

    // Detached: no timer; attached again: the pulse starts anew.
    const double firstStart = ok->getPulseStart();
    window->removeChild(ok);
    EXPECT_FALSE(ok->hasTimer());
    // Lets the clock move on while the button is detached, so that a restarted pulse has a later
    // start time than the first.
    runFor(50);
    window->addChild(ok);
    EXPECT_TRUE(ok->hasTimer());
    EXPECT_GT(ok->getPulseStart(), firstStart);

    // The scheme's factory makes text buttons for kind 0.
    const UScheme::ControlCreator previous = UScheme::setControlCreator(UTextButton::kControlKind, nullptr);
    // The creator was just set to null, so the control made below proves that the initializer
    // registers it.
    startuptables::runInitializer("UTextButton");
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    CmRef<UView> made =
        CmRef<UView>::adopt(scheme->createControl(UTextButton::kControlKind, URect(0, 0, 80, 20), 0, nullptr, "Made"));
    // Restored before the checks, so a failing assertion can't leave the shared creator table
    // changed for other tests.
    UScheme::setControlCreator(UTextButton::kControlKind, previous);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getClassName(), "UTextButton");
    EXPECT_TRUE(made->isKindOf("UDialogControl"));
}

}  // namespace
