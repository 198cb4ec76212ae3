// Check boxes and radio buttons under scripted input: the click loop with
// its radio, push and outside-release rules, the space bar, sizing, the
// bitmap and theme boxes, and a window closed by the click it handles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/controls/ubitmapcheckbox.h"
#include "gui/controls/ucrossbox.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/controls/ucustomradiobutton.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/udrawport.h"
#include "platform/theme/platformtheme.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using controltest::ValueRecorder;

// The new value starts with one reference, which adopt takes over, so the caller's CmRef is the
// owner. The range goes in through the constructor before the number is set.
CmRef<UIntValue> makeValue(int32_t minimum, int32_t maximum, int32_t number)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
    value->setValue(number);
    return value;
}

// Counts its draws.
class CountingBox : public UCustomCheckBox
{
public:
    using UCustomCheckBox::UCustomCheckBox;
    // Counts the call first and then paints as usual, so a test can tell how often the box was
    // asked to draw while the window still gets its picture.
    bool draw(const FTypes::Rect& update) override
    {
        ++draws;
        return UCustomCheckBox::draw(update);
    }
    int32_t draws = 0;
};

// Adds nothing to the base fixture, whose window, press() and expectedGuardTrips the tests below
// use; it gives them a common test name.
class CheckBoxTest : public controltest::ControlWindow
{
};

// Each row builds a fresh box, queues the whole gesture as a script and then calls onMouseDown
// once. That call runs the tracking loop to the release before it returns, so value, notices,
// flags and draw count can be checked straight after it.
TEST_F(CheckBoxTest, ClickSwitchesOnReleaseInsideByTheRadioAndPushRules)
{
    struct Case
    {
        const char* what;
        uint16_t flags;
        int32_t minimum, maximum, start;
        bool releaseInside, disabled;
        // The numbers the controller hears, in order. An empty list means that the click must not
        // announce anything, which is stricter than the number ending where it began.
        std::vector<int32_t> announced;
        int32_t final;
    };
    // A box is on when its number lies above the minimum, so 2 in the range 0 to 3 counts as on
    // and a click takes it to 0, not to 3. A push box goes to 1 and back to 0 within one click,
    // which final alone could not show; hence announced is {1, 0}.
    const Case cases[] = {
        {"off switches on", 0, 0, 1, 0, true, false, {1}, 1},
        {"on switches off", 0, 0, 1, 1, true, false, {0}, 0},
        {"on is any value above the minimum", 0, 0, 3, 2, true, false, {0}, 0},
        {"radio that is on ignores the click", UCheckBoxBase::kRadio, 0, 1, 1, true, false, {}, 1},
        {"radio that is off switches on", UCheckBoxBase::kRadio, 0, 1, 0, true, false, {1}, 1},
        {"push announces maximum then minimum", UCheckBoxBase::kPush, 0, 1, 0, true, false, {1, 0}, 0},
        {"release outside changes nothing", 0, 0, 1, 0, false, false, {}, 0},
        {"disabled swallows the click", 0, 0, 1, 0, true, true, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ValueRecorder recorder;
        CmRef<UIntValue> value = makeValue(c.minimum, c.maximum, c.start);
        // The value is given the address of a local, so the recorder is taken off again at the end
        // of the round.
        value->setController(&recorder, 1, false);
        CountingBox* box = new CountingBox(FTypes::Rect(10, 10, 110, 30), value.get(), "Box");
        box->setCheckFlag(c.flags, true);
        window->addChild(box);
        box->setEnabled(!c.disabled);
        // Building, adding and enabling the box may draw it too. Counting restarts here so that
        // the bounds below speak of the click alone.
        box->draws = 0;

        // The third argument is the button state: 1 held, 0 released. The last entry lets go at x
        // 60 in both variants; what differs is the last point with the button held. 60 lies in the
        // 100-wide box and 200 beyond it, and the expected outcome follows that point.
        PlatformInputScript::push({at(box, 0, 1, 5, 5), at(box, 10, 1, 50, 8),
                                   at(box, 20, 1, c.releaseInside ? 60 : 200, 8), at(box, 30, 0, 60, 8)});
        press();
        // A disabled box also answers true: it takes the click without acting on it, so the click
        // goes no further.
        EXPECT_TRUE(box->onMouseDown(FTypes::Point(5, 5)));
        EXPECT_EQ(recorder.announced, c.announced);
        EXPECT_EQ(value->getValue(), c.final);
        // The highlight belongs to the press and must be gone afterwards, whether or not the value
        // switched.
        EXPECT_FALSE(box->getFlags() & UView::kHilite);
        // These are lower bounds, so additional redraws do no harm: two for press and release
        // inside, three when the pointer also leaves. A disabled box must not draw at all.
        if (!c.disabled)
            EXPECT_GE(box->draws, c.releaseInside ? 2 : 3);  // press, (leave,) release
        else
            EXPECT_EQ(box->draws, 0);
        // After removal the test still holds a reference to the box and has to release it itself.
        window->removeChild(box);
        box->release();
        value->setController(nullptr, 0, false);
        // A click that ends early, as on a disabled box, can leave entries in the queue. Unless
        // they are played out here, the next row would start with them.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
    }
}

// Stands for a modal dialog by its kind.
class ModalStandIn : public UDocWindow
{
public:
    ModalStandIn() : UDocWindow(FTypes::Rect(100, 100, 300, 200), 0, "modal") {}
    // The claim is made by name alone: the object is no real UModalDialog, so it serves code that
    // asks isKindOf but must not be cast to that class. Other names still get the base's answer.
    bool isKindOf(const char* name) const override
    {
        return CmObject::isSameName("UModalDialog", name) || UDocWindow::isKindOf(name);
    }
};

// Calls onKeyDown directly, so focus plays no part. One modal window serves all rows, with the box
// added and removed each time.
TEST_F(CheckBoxTest, SpaceBarTogglesOnlyInsideAModalDialog)
{
    ModalStandIn* modal = new ModalStandIn;
    modal->show();
    struct Case
    {
        const char* what;
        bool inModal;
        uint16_t flags;
        bool disabled;
        int32_t start;
        uint8_t key;
        bool handled;
        int32_t final;
    };
    // The push row ends at 1, where a click on a push box would return to 0. The radio that is on
    // stays at 1 yet reports the key as handled, and so does the disabled box, which stays at 0.
    // Outside the modal dialog the same key is left for others.
    const Case cases[] = {
        {"space in a modal dialog", true, 0, false, 0, 7, true, 1},
        {"push is not consulted", true, UCheckBoxBase::kPush, false, 0, 7, true, 1},
        {"radio that is on", true, UCheckBoxBase::kRadio, false, 1, 7, true, 1},
        {"disabled swallows it", true, 0, true, 0, 7, true, 0},
        {"another key", true, 0, false, 0, 36, false, 0},
        {"outside a modal dialog", false, 0, false, 0, 7, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UIntValue> value = makeValue(0, 1, c.start);
        UCheckBoxBase* box = new UCustomCheckBox(FTypes::Rect(10, 10, 110, 30), value.get(), "Box");
        box->setCheckFlag(c.flags, true);
        // The two arms have different pointer types, so the cast gives the conditional a common
        // one.
        UWindow* host = c.inModal ? static_cast<UWindow*>(modal) : window;
        host->addChild(box);
        box->setEnabled(!c.disabled);
        // The character is a space in every row; just the key number varies. The row with 36
        // therefore shows that the box goes by the key number and not by the character.
        EXPECT_EQ(box->onKeyDown(UKeyCode(' ', c.key)), c.handled);
        EXPECT_EQ(value->getValue(), c.final);
        host->removeChild(box);
        box->release();
    }
    modal->dispose();
}

TEST_F(CheckBoxTest, SizingClassNamesAndTheSchemeFactory)
{
    UCustomCheckBox theme(FTypes::Rect(0, 0, 80, 20), nullptr, "");
    UCustomRadioButton radio(FTypes::Rect(0, 0, 80, 20), nullptr, "");
    UCrossBox cross(FTypes::Rect(0, 0, 80, 20), nullptr, "");
    // No film strip, so there is no image to make room for and sizeToFit leaves a width of 1.
    UBitmapCheckBox bare(FTypes::Rect(0, 0, 80, 20), nullptr, "", nullptr);
    struct Case
    {
        UCheckBoxBase* box;
        int32_t width;
        const char* className;
    };
    for (const Case& c : {Case{&theme, PlatformTheme::kCheckBoxSize + 1, "UCustomCheckBox"},
                          Case{&radio, PlatformTheme::kRadioButtonSize + 1, "UCustomRadioButton"},
                          Case{&cross, 14, "UCheckBoxBase"}, Case{&bare, 1, "UCheckBoxBase"}})
    {
        SCOPED_TRACE(c.className);
        // All titles are empty, so the width is that of the mark plus one: 14 for the cross box.
        // The height must stay at 20, as sizing touches the width only.
        EXPECT_TRUE(c.box->sizeToFit());
        EXPECT_EQ(c.box->getRect().right - c.box->getRect().left, c.width);
        EXPECT_EQ(c.box->getRect().bottom, 20);
        EXPECT_STREQ(c.box->getClassName(), c.className);
        EXPECT_TRUE(c.box->wantsFocus());
    }
    // The radio button sets this flag itself; the test never calls setCheckFlag on it.
    EXPECT_TRUE(radio.getCheckFlags() & UCheckBoxBase::kRadio);
    // The cross box has no clone of its own: no copy, rather than a plain
    // check box.
    EXPECT_EQ(cross.clone(), nullptr);

    // The start-up hook makes the scheme's factory build check boxes.
    const UScheme::ControlCreator previous = UScheme::setControlCreator(UCheckBox::kControlKind, nullptr);
    startuptables::runInitializer("UCheckBox");
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    CmRef<UView> made =
        CmRef<UView>::adopt(scheme->createControl(UCheckBox::kControlKind, URect(0, 0, 300, 20), 0, nullptr, ""));
    // Restored before the first ASSERT, since a failing ASSERT leaves the test at once and would
    // let the changed factory leak into other tests.
    UScheme::setControlCreator(UCheckBox::kControlKind, previous);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getClassName(), "UCheckBox");
    // The factory was given a width of 300; the result shows that it also fits the box to its
    // empty title.
    EXPECT_EQ(made->getWidth(), PlatformTheme::kCheckBoxSize + 1);
}

TEST_F(CheckBoxTest, BitmapBoxDrawsTheImageOfItsStateAndTheLabelBesideIt)
{
    // A strip of one 12 x 60 frame: six 12 x 10 state images.
    CmRef<UBitmap> pixels = CmRef<UBitmap>::adopt(new UBitmap(UPoint(12, 60)));
    CmRef<UFilmStrip> strip = CmRef<UFilmStrip>::adopt(new UFilmStrip(pixels.get(), 1, false, 0, 0));
    // 2 in the range 0 to 3 is on without being the maximum, so the image choice has to compare
    // with the minimum.
    CmRef<UIntValue> value = makeValue(0, 3, 2);
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    UBitmapCheckBox* box = new UBitmapCheckBox(FTypes::Rect(10, 10, 110, 30), value.get(), "Label", strip.get());
    window->addChild(box);
    box->setDrawDevice(device.get());

    // Draws once into an emptied recording and turns the source row into an image number: a source
    // y of 30 divided by the image height of 10 is image 3. Without a bitmap call it returns -1
    // rather than indexing an empty list.
    auto drawnImage = [&]()
    {
        device->clearCalls();
        box->draw(box->getClientRect());
        const std::vector<RecordingDrawDevice::Call> bitmaps = device->callsNamed("drawBitmap");
        EXPECT_EQ(bitmaps.size(), 1u);
        return bitmaps.empty() ? -1 : bitmaps[0].arguments[1] / 10;
    };
    // The label in the scheme's label colours, 5 px right of the 12-px box,
    // its baseline centred at 10 + (20 - 10 - 3) / 2 = 13 with the recording
    // fonts, 8 below the box's top at (20 - 10) / 2.
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->setColor(UCheckBoxBase::kLabelColor, UColor::UColorFromRGB24(0x102030));
    scheme->setColor(UCheckBoxBase::kInactiveLabelColor, UColor::UColorFromRGB24(0x908070));
    UScheme::setMainScheme(scheme.get());
    EXPECT_EQ(drawnImage(), UBitmapCheckBox::kOnImage);
    // These are the calls of the latest drawnImage(), which clears the recording first, so it has
    // to run before the calls are fetched.
    const std::vector<RecordingDrawDevice::Call> texts = device->callsNamed("drawText");
    const std::vector<RecordingDrawDevice::Call> bitmaps = device->callsNamed("drawBitmap");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Label");
    // Comparing label and bitmap positions cancels the box's place in the window: 12 for the image
    // plus 5 for the gap gives 17.
    EXPECT_EQ(texts[0].arguments[0] - bitmaps[0].arguments[4], 17);
    EXPECT_EQ(texts[0].arguments[1] - bitmaps[0].arguments[5], 8);
    EXPECT_EQ(device->getFont().getColor().getRGB24(), 0x102030u);

    PlatformInputScript::push({at(box, 0, 1, 4, 4), at(box, 5, 0, 4, 4)});
    press();
    box->onMouseDown(FTypes::Point(4, 4));
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(drawnImage(), UBitmapCheckBox::kOffImage);
    box->setEnabled(false);
    EXPECT_EQ(drawnImage(), UBitmapCheckBox::kOffDisabledImage);
    EXPECT_EQ(device->getFont().getColor().getRGB24(), 0x908070u);
    box->setDrawDevice(nullptr);
    // The main scheme is shared beyond this test, so it is cleared before the local scheme goes.
    UScheme::setMainScheme(nullptr);
}

TEST_F(CheckBoxTest, ThemeBoxShowsItsMarkForAnyNonZeroValue)
{
    // The box's pixels in the window for a value in a range at a number.
    auto boxPixels = [&](int32_t minimum, int32_t maximum, int32_t number)
    {
        CmRef<UIntValue> value = makeValue(minimum, maximum, number);
        UCustomCheckBox* box = new UCustomCheckBox(FTypes::Rect(10, 10, 110, 30), value.get(), "");
        window->addChild(box);
        window->redraw();
        std::vector<uint32_t> pixels;
        // A 14 x 14 square at the left edge, centred in the 20-high box: 10 + (20 - 14) / 2 = 13
        // is its first row and 26 its last.
        for (int32_t y = 13; y < 27; ++y)
            for (int32_t x = 10; x < 24; ++x)
                pixels.push_back(eventtest::pixelAt(window->getNativeWindow(), x, y));
        window->removeChild(box);
        box->release();
        return pixels;
    };
    const std::vector<uint32_t> on = boxPixels(0, 1, 1);
    EXPECT_NE(on, boxPixels(0, 1, 0));
    // The number 1 is the minimum of the range 1 to 2, yet the picture equals that of a box that
    // is on: drawing tests for non-zero, not for above the minimum.
    EXPECT_EQ(on, boxPixels(1, 2, 1));

    // ... although a click treats that value as off and switches it on.
    CmRef<UIntValue> value = makeValue(1, 2, 1);
    UCustomCheckBox* box = new UCustomCheckBox(FTypes::Rect(10, 10, 110, 30), value.get(), "");
    window->addChild(box);
    PlatformInputScript::push({at(box, 0, 1, 4, 4), at(box, 5, 0, 4, 4)});
    press();
    box->onMouseDown(FTypes::Point(4, 4));
    EXPECT_EQ(value->getValue(), 2);
}

// Closes its window when it hears of a change.
class WindowCloser : public CmObject
{
public:
    void update(CmObject*, int32_t message) override
    {
        // The pointer is cleared before dispose() runs, so a further notice during the closing
        // finds null and cannot dispose the window twice.
        if (message == UValue::kChanged && window)
            std::exchange(window, nullptr)->dispose();
    }
    UWindow* window = nullptr;
};

// The first half destroys the box from inside its own click: the new value reaches the controller,
// which disposes the window while onMouseDown is still on the stack. The second half gives the
// loop a script without a release.
TEST_F(CheckBoxTest, ClickThatClosesTheWindowAndAPressWithoutRelease)
{
    WindowCloser closer;
    closer.window = window;
    // The test's own reference keeps the value alive when the window and the box are gone, so it
    // can still be read afterwards.
    CmRef<UIntValue> value = makeValue(0, 1, 0);
    value->setController(&closer, 1, false);
    UCustomCheckBox* box = new UCustomCheckBox(FTypes::Rect(10, 10, 110, 30), value.get(), "Close");
    window->addChild(box);
    PlatformInputScript::push({at(box, 0, 1, 4, 4), at(box, 5, 0, 4, 4)});
    press();
    // The box is destroyed during this call, so the pointer must not be used after it. The answer
    // has to be true all the same.
    EXPECT_TRUE(box->onMouseDown(FTypes::Point(4, 4)));
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(closer.window, nullptr);
    window = nullptr;  // gone with its controls
    value->setController(nullptr, 0, false);

    // A script that never releases: the guard ends the loop and counts.
    window = new controltest::LoggingWindow(FTypes::Rect(100, 100, 400, 300));
    window->show();
    UCustomCheckBox* held = new UCustomCheckBox(FTypes::Rect(10, 10, 110, 30), nullptr, "Held");
    window->addChild(held);
    // One entry with the button down and nothing after it, so the loop never sees a release and
    // depends on the guard to end.
    PlatformInputScript::push(at(held, 0, 1, 4, 4));
    press();
    EXPECT_TRUE(held->onMouseDown(FTypes::Point(4, 4)));
    EXPECT_EQ(PlatformInputScript::getGuardTrips(), 1);
    // Tells the fixture that this one trip was intended.
    expectedGuardTrips = 1;
}

}  // namespace
