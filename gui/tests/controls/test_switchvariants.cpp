// The ready-made switch variants drawn on a recording device under a
// recording scheme: the text switch's faces, caption placement, sizing and
// in-place rename; the state text switch's texts; the transparent button's
// face, icon and caption; the icon and custom switches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/buttons/ucustomswitch.h"
#include "gui/controls/buttons/uiconswitch.h"
#include "gui/controls/buttons/ustatetextswitch.h"
#include "gui/controls/buttons/utextswitch.h"
#include "gui/controls/buttons/utransparentbutton.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/recordingscheme.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/text/utextedit.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/views/udrawport.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using Calls = std::vector<RecordingDrawDevice::Call>;

using controltest::RecordingScheme;

// A window stand-in on a recording device (7 pixels a character) with the
// recording scheme as current and main scheme; every previous one comes back.
class SwitchVariantTest : public ::testing::Test
{
protected:
    SwitchVariantTest()
    {
        device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
        root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
        root->setDrawDevice(device.get());
    }
    // Runs before the members are destroyed, so the views leave the root while the scheme, the
    // device and the value references held by the fixture still exist.
    ~SwitchVariantTest() override { root->removeAll(); }
    // Hands the view back in its own type, so a test can build it, add it to the root and keep a
    // typed pointer in one expression.
    template<typename View>
    View* add(View* view)
    {
        root->addChild(view);
        return view;
    }
    // Draws the view afresh and answers what reached the device.
    Calls drawn(UView* view)
    {
        // Both records are emptied first, so what earlier setters or draws left behind can't be
        // counted as part of this draw. The returned calls are a copy that a test may keep; the
        // scheme's log holds just the latest draw.
        device->clearCalls();
        scheme->log.clear();
        root->drawChild(view, view->getFrameBounds());
        return device->getCalls();
    }
    // Writes each drawn text as "text@x", x being the first recorded argument: a "Go" drawn at 23
    // gives "Go@23". The vertical position is dropped, so these strings don't show a caption that
    // moves down.
    static std::vector<std::string> texts(const Calls& calls)
    {
        std::vector<std::string> out;
        for (const RecordingDrawDevice::Call& call : calls)
            if (call.name == "drawText")
                out.push_back(call.text + "@" + std::to_string(call.arguments[0]));
        return out;
    }
    // Keeps the order in which the calls reached the device, and gives an empty list if none has
    // that name. Tests check the size before they index into the result.
    static Calls named(const Calls& calls, const char* name)
    {
        Calls out;
        for (const RecordingDrawDevice::Call& call : calls)
            if (call.name == name)
                out.push_back(call);
        return out;
    }
    // Makes a fresh value over 0 and 1 and sets it to the number. The returned reference takes
    // over the one from new, so nothing has to be released by hand.
    static CmRef<UIntValue> onOff(int32_t number)
    {
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
        value->setValue(number);
        return value;
    }
    // The pixels are left as constructed: the tests read sizes, positions and draw modes from the
    // recorded calls, not picture contents.
    static CmRef<UDIBitmap> bitmap(int32_t width, int32_t height)
    {
        return CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    }

    // Sizing and drawing count characters differently here: sizeToFit sees 10 pixels a character,
    // so "abcde" is 50 wide, while the recording device places text at 7, so "Go" is 14 wide.
    // Expected numbers must use the width that belongs to the step under test.
    texttest::FixedMeasurer measurer{10, 16};
    CmRef<RecordingDrawDevice> device;
    CmRef<viewtest::RecordingRoot> root;
    CmRef<RecordingScheme> scheme = CmRef<RecordingScheme>::adopt(new RecordingScheme);
    // Must stay below the scheme, because members are built in order and destroyed in reverse: the
    // scope needs a finished scheme to install, and has to put the previous ones back before this
    // one goes.
    controltest::SchemeScope schemeScope{scheme.get()};
};

// For an on/off switch the pressed look shows the state a release would bring: on and pressed
// draws element 4, off and pressed draws element 6, the same as on at rest. A push switch has its
// own pressed element, 5.
TEST_F(SwitchVariantTest, TextSwitchFaceFollowsKindValueAndPressedLook)
{
    struct Case
    {
        const char* what;
        uint32_t style;
        int32_t value;
        bool hilite;
        // The complete scheme log expected from one draw; an empty list means that no face may be
        // drawn.
        std::vector<std::string> face;
    };
    // The two rollover rows differ just in the pressed look: without it the face is missing, with
    // it there is a sunken bevel. The bevel is logged as 39x19 for a 40 by 20 view, one pixel less
    // each way.
    const Case cases[] = {
        {"push at rest", USwitchBase::kPush, 0, false, {"element 4"}},
        {"push pressed", USwitchBase::kPush, 0, true, {"element 5"}},
        {"onoff on", USwitchBase::kOnOff, 1, false, {"element 6"}},
        {"onoff on and pressed", USwitchBase::kOnOff, 1, true, {"element 4"}},
        {"onoff off and pressed", USwitchBase::kOnOff, 0, true, {"element 6"}},
        {"nodraw", USwitchBase::kPush | USwitchBase::kNoDraw, 0, true, {}},
        {"rollover away", USwitchBase::kPush | USwitchBase::kRollover, 0, false, {}},
        {"rollover pressed", USwitchBase::kPush | USwitchBase::kRollover, 0, true, {"sunken 39x19"}},
    };
    for (const Case& test : cases)
    {
        CmRef<UIntValue> value = onOff(test.value);
        UTextSwitch* control = add(new UTextSwitch(FTypes::Rect(0, 0, 40, 20), nullptr, "Go", test.style, value.get()));
        // Sets the pressed look directly, without a mouse event, so the value stays what the row
        // says.
        control->setHilite(test.hilite);
        const Calls calls = drawn(control);
        EXPECT_EQ(scheme->log, test.face) << test.what;
        // Every face keeps its caption; a pressed push caption moves by (1, 1).
        ASSERT_EQ(texts(calls).size(), 1u) << test.what;
    }
}

// Follows one switch through a chain of changes, so the order counts: the offset set halfway still
// applies to the later draws, and the disabled value is needed for the last two checks.
TEST_F(SwitchVariantTest, TextSwitchCaptionPlacementColourAndHiding)
{
    CmRef<UIntValue> value = onOff(0);
    UTextSwitch* control = add(new UTextSwitch(FTypes::Rect(0, 0, 60, 20), nullptr, "Go", 0, value.get()));
    // Centred: (60 - 2 x 7) / 2.
    EXPECT_EQ(texts(drawn(control)), std::vector<std::string>{"Go@23"});
    control->setHilite(true);
    // The pressed look moves the caption one pixel to the right, from 23 to 24.
    EXPECT_EQ(texts(drawn(control)), std::vector<std::string>{"Go@24"});
    control->setHilite(false);

    // An offset of (4, 0) adds flush left, kept afterwards.
    control->setTextOffset(UPoint(4, 0));
    // Flush left, the offset alone decides the position: 0 + 4 = 4, and the centring that gave 23
    // is gone.
    EXPECT_EQ(texts(drawn(control)), std::vector<std::string>{"Go@4"});
    EXPECT_EQ(control->getTextAlignment(), UDrawDevice::kAlignLeft);

    // A disabled value greys the caption; with 0x200 it hides it.
    value->setEnabled(false);
    const Calls greyed = drawn(control);
    ASSERT_EQ(named(greyed, "setFont").size(), 1u);
    // The device keeps the font it was last given, so after the draw its colour is the one the
    // caption was written in.
    EXPECT_TRUE(device->getFont().getColor().equals(scheme->getColor(21)));
    EXPECT_EQ(texts(greyed).size(), 1u);
    // The value is still disabled here, which is what makes this style hide the caption; the style
    // was 0 until now, and then the caption was greyed but drawn.
    control->setStyle(UTextSwitch::kHideDisabledCaption);
    EXPECT_TRUE(texts(drawn(control)).empty());
}

// The fitted width is the caption plus 25 pixels: 50 + 25 = 75 for "abcde". An edge attached alone
// stays where it is, giving 100..175 or 65..140. With neither or both attached the frame grows
// around its middle: (100 + 140 - 75) / 2 = 82, rounded down, so 82..157.
TEST_F(SwitchVariantTest, TextSwitchSizeToFitGrowsOnTheFreeSideOnly)
{
    struct Case
    {
        const char* caption;
        uint32_t attachment;
        FTypes::Rect fitted;
    };
    // The frame is 100..140; a 5-character caption measures 50 pixels.
    const Case cases[] = {
        {"abcde", UView::kAttachLeft, {100, 0, 175, 20}},
        {"abcde", UView::kAttachRight, {65, 0, 140, 20}},
        {"abcde", 0, {82, 0, 157, 20}},
        {"abcde", UView::kAttachLeft | UView::kAttachRight, {82, 0, 157, 20}},
        {"a", UView::kAttachLeft, {100, 0, 140, 20}},
        {"", 0, {100, 0, 140, 20}},
    };
    for (const Case& test : cases)
    {
        UTextSwitch* control = add(new UTextSwitch(FTypes::Rect(100, 0, 140, 20), nullptr, test.caption, 0));
        // Has to be set before sizeToFit, which decides from it which edge may move.
        control->setAttachment(test.attachment);
        // True is expected for the unchanged frames too, so the result doesn't tell whether the
        // size changed.
        EXPECT_TRUE(control->sizeToFit());
        const URect& frame = control->getRect();
        EXPECT_TRUE(frame.equals(URect(test.fitted.left, test.fitted.top, test.fitted.right, test.fitted.bottom)))
            << test.caption << " " << test.attachment << ": " << frame.left << ".." << frame.right;
    }
    // A switch with a bitmap keeps its size.
    CmRef<UDIBitmap> strip = bitmap(40, 80);
    // The 10 by 10 frame given here doesn't last: the switch ends up 40 wide like its bitmap, not
    // 75 as the caption would need.
    UTextSwitch* withBitmap = add(new UTextSwitch(FTypes::Rect(0, 0, 10, 10), strip.get(), "abcde", 0));
    withBitmap->sizeToFit();
    EXPECT_EQ(withBitmap->getWidth(), 40);
}

// The text goes with the look, not with the value alone. Pressing an on/off switch swaps the two
// texts, so a switch that is off reads "On" while it is held down. A push switch reads "On" while
// pressed, and the multiple kind writes neither text.
TEST_F(SwitchVariantTest, StateTextSwitchWritesTheTextOfItsPressedLook)
{
    struct Case
    {
        const char* what;
        uint32_t style;
        int32_t value;
        bool hilite;
        const char* text;  // null: none
    };
    const Case cases[] = {
        {"onoff off", USwitchBase::kOnOff, 0, false, "Off"},
        {"onoff off pressed", USwitchBase::kOnOff, 0, true, "On"},
        {"onoff on", USwitchBase::kOnOff, 1, false, "On"},
        {"onoff on pressed", USwitchBase::kOnOff, 1, true, "Off"},
        {"push at rest", USwitchBase::kPush, 0, false, "Off"},
        {"push pressed", USwitchBase::kPush, 0, true, "On"},
        // The kind is the low byte: options keep the texts.
        {"push rollover pressed", USwitchBase::kPush | USwitchBase::kRollover, 0, true, "On"},
        {"onoff immediate on", USwitchBase::kOnOff | USwitchBase::kImmediate, 1, false, "On"},
        {"multiple", USwitchBase::kMultiple, 0, false, nullptr},
    };
    CmRef<UDIBitmap> strip = bitmap(40, 160);
    for (const Case& test : cases)
    {
        // Each row gets its own value and switch, so no state carries over from the row before.
        CmRef<UIntValue> value = onOff(test.value);
        UStateTextSwitch* control =
            add(new UStateTextSwitch(FTypes::Rect(0, 0, 40, 20), strip.get(), "Off", "On", value.get(), test.style));
        control->setHilite(test.hilite);
        const std::vector<std::string> shown = texts(drawn(control));
        if (!test.text)
            EXPECT_TRUE(shown.empty()) << test.what;
        else
        {
            // Stops the test here if there is no text, since the next line reads the first entry.
            ASSERT_EQ(shown.size(), 1u) << test.what;
            // Cuts off the "@x" part, so that "Off@" with a position after it compares as "Off";
            // where the text sits is not this test's concern.
            EXPECT_EQ(shown[0].substr(0, shown[0].find('@')), test.text) << test.what;
        }
    }
    // A disabled value: the greyed frame alone.
    CmRef<UIntValue> value = onOff(1);
    value->setEnabled(false);
    UStateTextSwitch* greyed = add(
        new UStateTextSwitch(FTypes::Rect(0, 0, 40, 20), strip.get(), "Off", "On", value.get(), USwitchBase::kOnOff));
    const Calls calls = drawn(greyed);
    EXPECT_TRUE(texts(calls).empty());
    const Calls frames = named(calls, "drawBitmap");
    ASSERT_EQ(frames.size(), 1u);
    // The draw mode is the last recorded argument of drawBitmap. Here the frame itself is greyed;
    // the icon switch below keeps its frame in copy mode and greys the icon.
    EXPECT_EQ(frames[0].arguments.back(), UBitmap::kModeDisabled);
}

// Bevel, fill and caption are decided separately, so the rows check them one by one. No-draw alone
// suppresses even the caption, unlike on the text switch. Together with rollover it shows a bevel
// under the pointer, and a fill just when there is a caption.
TEST_F(SwitchVariantTest, TransparentButtonPaintsWhatItsOptionsAndStateLight)
{
    struct Case
    {
        const char* what;
        uint32_t style;
        const char* caption;
        bool hover;
        int32_t value;
        std::vector<std::string> bevels;
        size_t fills;
        size_t captions;
    };
    // Both options together: nothing is painted at rest, and the button appears under the pointer.
    const uint32_t ghost = USwitchBase::kNoDraw | USwitchBase::kRollover;
    const Case cases[] = {
        {"plain", 0, "", false, 0, {"raised 39x19"}, 1, 0},
        {"plain on", 0, "", false, 1, {"sunken 39x19"}, 1, 0},
        {"nodraw alone", USwitchBase::kNoDraw, "Go", true, 1, {}, 0, 0},
        {"ghost away", ghost, "", false, 0, {}, 0, 0},
        {"ghost under the pointer", ghost, "", true, 0, {"raised 39x19"}, 0, 0},
        {"ghost with caption under the pointer", ghost, "Go", true, 0, {"raised 39x19"}, 1, 1},
        {"rollover away", USwitchBase::kRollover, "Go", false, 0, {}, 0, 1},
    };
    for (const Case& test : cases)
    {
        CmRef<UIntValue> value = onOff(test.value);
        UTransparentButton* button =
            add(new UTransparentButton(FTypes::Rect(0, 0, 40, 20), value.get(), nullptr, test.style, test.caption));
        // Puts the button into its hover state directly; no mouse event is involved.
        button->setMouseOver(test.hover);
        const Calls calls = drawn(button);
        EXPECT_EQ(scheme->log, test.bevels) << test.what;
        EXPECT_EQ(named(calls, "fillRect").size(), test.fills) << test.what;
        EXPECT_EQ(texts(calls).size(), test.captions) << test.what;
    }

    // The skin's "rolloverButton" colour fills a lit rollover button.
    UColor skinColor = UColor::UColorFromRGB24(0x336699);
    // Set after the table has run, so the rows above are drawn without a skin colour. The scheme
    // belongs to this test's fixture, so the colour doesn't reach other tests.
    scheme->setSkinColor("rolloverButton", skinColor);
    CmRef<UIntValue> value = onOff(0);
    // The combination has to be one that fills: the table shows that without a caption the same
    // lit button gets a bevel and no fill, and the brush would prove nothing.
    UTransparentButton* lit =
        add(new UTransparentButton(FTypes::Rect(0, 0, 40, 20), value.get(), nullptr, ghost, "Go"));
    lit->setMouseOver(true);
    drawn(lit);
    // The recorded calls aren't needed, because the brush left on the device after the draw
    // carries the fill colour.
    EXPECT_TRUE(device->getBrush().getColor().equals(skinColor));
}

// Checks that redrawRect reports success by invalidating the window exactly once and sends nothing
// to the device itself. A hidden control answers false instead.
TEST_F(SwitchVariantTest, TransparentFacesRedrawThroughTheWindow)
{
    // What lies behind a transparent face must come first: the window
    // redraws the area instead of the switch painting over it.
    CmRef<UIntValue> value = onOff(0);
    UTransparentButton* button =
        add(new UTransparentButton(FTypes::Rect(10, 20, 50, 40), value.get(), nullptr, 0, "Go"));
    UTextSwitch* rollover = add(new UTextSwitch(FTypes::Rect(60, 20, 100, 40), nullptr, "Go",
                                                USwitchBase::kPush | USwitchBase::kRollover, value.get()));
    // The casts give both pointers the common base type that the braced list needs.
    for (USwitchBase* control : {static_cast<USwitchBase*>(button), static_cast<USwitchBase*>(rollover)})
    {
        root->invalidated.clear();
        device->clearCalls();
        // The rectangle counts from the control's own corner: it covers the whole 40 by 20 face
        // although the frames start at (10, 20) and (60, 20).
        EXPECT_TRUE(control->redrawRect(FTypes::Rect(0, 0, 40, 20)));
        EXPECT_EQ(root->invalidated.size(), 1u);
        EXPECT_TRUE(device->getCalls().empty());
        control->hide();
        EXPECT_FALSE(control->redrawRect(FTypes::Rect(0, 0, 40, 20)));
    }
}

// Beside a caption the 16 by 10 icon starts at x = 3 and ends at 19, and the text follows at 22.
// Without a caption it is centred: (40 - 16) / 2 = 12 across and (20 - 10) / 2 = 5 down.
TEST_F(SwitchVariantTest, IconsSitBesideOrInsideTheirCaptions)
{
    CmRef<UDIBitmap> icon = bitmap(16, 10);
    CmRef<UIntValue> value = onOff(0);
    struct Case
    {
        const char* what;
        const char* caption;
        int32_t value;
        bool enabled;
        std::vector<int32_t> icon;  // x, y, mode
        std::vector<std::string> captions;
    };
    // Switched on, the icon moves by (1, 1) to (4, 6) while the caption stays at 22. Disabling
    // changes the icon's draw mode and leaves both positions alone.
    const Case cases[] = {
        {"caption", "Go", 0, true, {3, 5, UBitmap::kModeTransparent}, {"Go@22"}},
        {"caption, on", "Go", 1, true, {4, 6, UBitmap::kModeTransparent}, {"Go@22"}},
        {"no caption", "", 0, true, {12, 5, UBitmap::kModeTransparent}, {}},
        {"disabled", "Go", 0, false, {3, 5, UBitmap::kModeDisabledMask}, {"Go@22"}},
    };
    for (const Case& test : cases)
    {
        // One value serves all rows, so both its number and its enabled state are set again before
        // each button is made and drawn.
        value->setValue(test.value);
        value->setEnabled(test.enabled);
        UTransparentButton* button =
            add(new UTransparentButton(FTypes::Rect(0, 0, 40, 20), value.get(), icon.get(), 0, test.caption));
        const Calls calls = drawn(button);
        const Calls icons = named(calls, "drawBitmapAt");
        ASSERT_EQ(icons.size(), 1u) << test.what;
        EXPECT_EQ(icons[0].arguments, test.icon) << test.what;
        EXPECT_EQ(texts(calls), test.captions) << test.what;
    }

    // The icon switch: the strip's frame as it is, the icon centred over it.
    value->setValue(0);
    // A push switch has two frames stacked in the strip, so 40 pixels of height make frames of 40
    // by 20.
    CmRef<UDIBitmap> strip = bitmap(40, 40);
    for (const bool enabled : {true, false})
    {
        value->setEnabled(enabled);
        // The 5 by 5 frame is deliberately wrong for the strip, so the height check shows that the
        // bitmap decides the size.
        UIconSwitch* control =
            add(new UIconSwitch(FTypes::Rect(0, 0, 5, 5), strip.get(), icon.get(), USwitchBase::kPush, value.get()));
        EXPECT_EQ(control->getHeight(), 20);  // sized to one frame
        const Calls calls = drawn(control);
        ASSERT_EQ(named(calls, "drawBitmap").size(), 1u);
        // Copy mode is expected for the disabled value as well: the frame doesn't change, and the
        // disabled look comes from the icon's mode alone.
        EXPECT_EQ(named(calls, "drawBitmap")[0].arguments.back(), UBitmap::kModeCopy);
        const Calls icons = named(calls, "drawBitmapAt");
        ASSERT_EQ(icons.size(), 1u);
        // Centred in one frame, not in the whole strip: (40 - 16) / 2 = 12 and (20 - 10) / 2 = 5.
        EXPECT_EQ(icons[0].arguments,
                  (std::vector<int32_t>{12, 5, enabled ? UBitmap::kModeTransparent : UBitmap::kModeDisabledMask}));
    }
}

// Lives outside the fixture because the draw function is a plain function without access to the
// test object. It therefore outlasts a test and has to be cleared before use.
std::vector<std::string> customDraws;
// Records one line per call, such as "30x12 pressed 1". Right and bottom stand for width and
// height because the client area starts at (0, 0). The value is read without a check, so a switch
// using this function needs one.
void paintCustom(UDrawPort&, const URect& client, bool pressed, UValue* value)
{
    customDraws.push_back(std::to_string(client.right) + "x" + std::to_string(client.bottom) +
                          (pressed ? " pressed " : " ") + std::to_string(value->getValue()));
}

TEST_F(SwitchVariantTest, CustomSwitchHandsItsFaceToTheDrawFunction)
{
    customDraws.clear();
    CmRef<UIntValue> value = onOff(1);
    UCustomSwitch* control =
        add(new UCustomSwitch(FTypes::Rect(0, 0, 30, 12), value.get(), &paintCustom, USwitchBase::kOnOff, nullptr));
    drawn(control);
    // The pressed look reaches the function as its own argument. The value's number is still 1, so
    // it is up to the function to combine the two.
    control->setHilite(true);
    const Calls calls = drawn(control);
    EXPECT_TRUE(named(calls, "drawBitmap").empty());  // no bitmap: the function alone
    EXPECT_EQ(customDraws, (std::vector<std::string>{"30x12 1", "30x12 pressed 1"}));
    // Without a function the switch can still be drawn; the count stays at two because nothing
    // more is recorded.
    control->setDrawFunction(nullptr);
    drawn(control);
    EXPECT_EQ(customDraws.size(), 2u);
}

TEST_F(SwitchVariantTest, VariantsAreMadeByNameAndClonedWithTheirMembers)
{
    for (const char* name : {"UIconSwitch", "UTextSwitch", "UStateTextSwitch", "UCustomSwitch", "UTransparentButton"})
    {
        CmRef<CmObject> made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance(name));
        ASSERT_TRUE(made) << name;
        // The transparent button is asked for the wider base class, the other four for USwitch.
        // Wrapping the text in std::string compares characters, where two plain pointers would
        // compare addresses.
        EXPECT_TRUE(made->isKindOf(name == std::string("UTransparentButton") ? "USwitchBase" : "USwitch")) << name;
    }
    CmRef<UIntValue> value = onOff(0);
    UTextSwitch* original = add(new UTextSwitch(FTypes::Rect(0, 0, 60, 20), nullptr, "Go", 0, value.get()));
    original->setTextOffset(UPoint(2, 3));
    // Follows the offset on purpose: an offset can bring flush left with it, as the placement test
    // shows, and the copy is expected to report the right alignment.
    original->setTextAlignment(UDrawDevice::kAlignRight);
    // clone hands over a new reference, which the CmRef adopts; the copy isn't added to the root.
    CmRef<UTextSwitch> copy = CmRef<UTextSwitch>::adopt(static_cast<UTextSwitch*>(original->clone()));
    EXPECT_STREQ(copy->getName().text(), "Go");
    EXPECT_EQ(copy->getTextOffset().x, 2);
    EXPECT_EQ(copy->getTextAlignment(), UDrawDevice::kAlignRight);
    EXPECT_EQ(copy->getTextValue(), original->getTextValue());
    // Compares pointers: the copy refers to the very same value object, so a change of that value
    // concerns both switches.
    EXPECT_EQ(copy->getValue(), value.get());
}

// The text switch's in-place rename in a shown window: a double click opens
// a field over the switch, committing posts the field's removal, and the
// posted message makes the edited text the caption.
class TextSwitchEditTest : public controltest::ControlWindow
{
protected:
    void TearDown() override
    {
        // The handler object is shared by the whole process, so its handlers are removed before
        // the window goes and don't carry over into later tests.
        UCarbonEventHandler::get()->removeAllHandlers();
        ControlWindow::TearDown();
    }
    // A mouse event read as the handler reads every click: with the count.
    static void clickCount(uint32_t count)
    {
        PlatformEvent click(platformFourCC("mous"), 1);
        click.set(UCarbonEventHandler::kClickCountParam, UCarbonEventHandler::kUInt32Type, count);
        FTypes::Point where;
        UCarbonEventHandler::get()->readMouseEvent(click, true, where);
    }

    texttest::FixedMeasurer measurer;
};

TEST_F(TextSwitchEditTest, DoubleClickRenamesThroughThePostedRemoval)
{
    startuptables::runInitializer("UTextEdit");
    // The caption is a value of its own, so the test can check at the end that the rename reached
    // it and not just the switch's name.
    CmRef<UStringValue> caption = CmRef<UStringValue>::adopt(new UStringValue("Old"));
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    UTextSwitch* control =
        new UTextSwitch(FTypes::Rect(10, 10, 90, 30), nullptr,
                        USwitchBase::kOnOff | USwitchBase::kImmediate | UTextSwitch::kEdit, value.get(), caption.get());
    window->addChild(control);
    EXPECT_STREQ(control->getName().text(), "Old");

    // A single click is the switch's own (the "edit" bit is also the
    // switch base's click-through bit: the click is left to what lies below).
    clickCount(1);
    // The switch is immediate, so this click takes the value from 0 to 1 at once. The double click
    // below must leave that 1 alone.
    control->onMouseDown(FTypes::Point(5, 5));
    EXPECT_EQ(control->getEditControl(), nullptr);
    EXPECT_EQ(value->getValue(), 1);

    clickCount(2);
    EXPECT_TRUE(control->onMouseDown(FTypes::Point(5, 5)));
    // The cast gives null for a missing control or one of another class, so the next check covers
    // both before the field is used.
    UTextEdit* field = cmCast<UTextEdit>(control->getEditControl());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(value->getValue(), 1);  // no toggle
    EXPECT_EQ(field->getParent(), control);
    // The field is a child of the switch and uses its coordinates: the frame 10..90 by 10..30
    // becomes 0..80 by 0..20.
    EXPECT_TRUE(field->getRect().equals(URect(0, 0, 80, 20)));
    // Focus matters for the steps that follow: the keys are sent to the controller, which has to
    // pass them on to this field.
    EXPECT_EQ(controller->getFocusView(), field);
    ASSERT_TRUE(field->getCell().isEditing());
    // The result is "New" and not "OldNew", so what is typed replaces the old caption.
    for (const char character : std::string("New"))
        controller->routeKeyDown(UKeyCode(character, 0, 0));
    controller->routeKeyDown(UKeyCode(0, 4, 0));  // Return commits

    // The field is still there until the posted message arrives.
    EXPECT_EQ(control->getEditControl(), field);
    EXPECT_STREQ(control->getName().text(), "Old");
    // Delivering the posted message is the step that finishes the rename: it removes the field and
    // takes over its text. Code that reads the caption before this point still sees "Old".
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(control->getEditControl(), nullptr);
    EXPECT_EQ(control->getChildCount(), 0);
    EXPECT_STREQ(control->getName().text(), "New");
    FString text;
    caption->toString(text);
    EXPECT_STREQ(text.text(), "New");

    // A disabled value takes the double click and opens nothing.
    value->setEnabled(false);
    // The count of 2 read earlier still stands, so this is a double click again. True means that
    // the click counts as handled although no field appears.
    EXPECT_TRUE(control->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_EQ(control->getEditControl(), nullptr);
}

}  // namespace
