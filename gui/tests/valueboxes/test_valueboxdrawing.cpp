// The value box's own painting (themed arrows, the colour theme's colour of
// the LED arrows, frame, value bar), its sizing, the bar's pop-up slider
// under scripted input and the mouse-mode preference offered to the
// preference registry.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/controls/buttons/uupdownbox.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/overlays/upopupslider.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/recordingscheme.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/valueboxes/urationalvaluebox.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/kinds/valueboxmousemode.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/windows/udesktop.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using Calls = std::vector<RecordingDrawDevice::Call>;
using Rect = std::vector<int32_t>;

Rect rectOf(const RecordingDrawDevice::Call& call)
{
    return Rect(call.arguments.begin(), call.arguments.begin() + 4);
}

// A 100 x 30 box at the origin of a recording window stand-in, on a 0..100
// value, under the recording scheme (field border 2): its field area is
// (2, 4, 85, 24) with "horiz-valuebar", so the bar's track is (2, 26, 84, 28).
class ValueBoxPaintTest : public ::testing::Test
{
protected:
    ValueBoxPaintTest()
    {
        root->setDrawDevice(device.get());
        value->setValue(50);
    }
    ~ValueBoxPaintTest() override { root->removeAll(); }

    UValueBox* addBox(uint32_t options)
    {
        UValueBox* box =
            new UValueBox(FTypes::Rect(0, 0, 100, 30), options | UTextDisplay::kSizeDisplay, value.get(), "", 0);
        root->addChild(box);
        return box;
    }

    texttest::FixedMeasurer measurer;
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
    CmRef<controltest::RecordingScheme> scheme =
        CmRef<controltest::RecordingScheme>::adopt(new controltest::RecordingScheme);
    controltest::SchemeScope schemeScope{scheme.get()};
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
};

TEST_F(ValueBoxPaintTest, ValueBarTrackFillAndHandleFollowTheValue)
{
    struct Case
    {
        uint32_t options;
        int32_t value;
        Rect filled;
        Rect handle;
    };
    const uint32_t bar = UTextDisplay::kBorder | UValueBox::kHorizValueBar;
    // Travel 84 - 2 - 3 = 79 pixels; the bilinear centre is 2 + 39 = 41.
    const Case cases[] = {
        {bar, 50, {2, 26, 42, 28}, {42, 26, 45, 28}},
        {bar, 0, {2, 26, 2, 28}, {2, 26, 5, 28}},
        {bar, 100, {2, 26, 81, 28}, {81, 26, 84, 28}},
        {bar | UValueBox::kBilinear, 50, {41, 26, 42, 28}, {42, 26, 45, 28}},
        {bar | UValueBox::kBilinear, 20, {21, 26, 41, 28}, {18, 26, 21, 28}},
    };
    UColor handleColor = UColor::UColorFromRGB24(0x102030);
    scheme->setSkinColor("valuebarhandle", handleColor);
    for (const Case& test : cases)
    {
        value->setValue(test.value);
        UValueBox* box = addBox(test.options);
        device->clearCalls();
        box->drawValueBar(*device);
        const Calls fills = device->callsNamed("fillRect");
        ASSERT_EQ(fills.size(), 4u);
        EXPECT_EQ(rectOf(fills[0]), (Rect{2, 2, 85, 28}));  // the background behind field and bar
        EXPECT_EQ(rectOf(fills[1]), (Rect{2, 26, 84, 28}));
        EXPECT_EQ(rectOf(fills[2]), test.filled) << test.options << " " << test.value;
        EXPECT_EQ(rectOf(fills[3]), test.handle) << test.options << " " << test.value;
        EXPECT_TRUE(device->getBrush().getColor().equals(handleColor));
    }

    // A change of the value repaints the bar at once, in frame coordinates.
    UValueBox* box = addBox(bar);
    value->setValue(100);
    device->clearCalls();
    box->update(value.get(), UValue::kChanged);
    const Calls fills = device->callsNamed("fillRect");
    ASSERT_GE(fills.size(), 4u);
    EXPECT_EQ(rectOf(fills[3]), (Rect{81, 26, 84, 28}));
}

TEST_F(ValueBoxPaintTest, ArrowsAreBevelButtonsPressedOnTheirHalf)
{
    UValueBox* box = addBox(UTextDisplay::kBorder);
    struct Case
    {
        int32_t pressed;
        std::vector<std::string> elements;
    };
    const Case cases[] = {
        {0, {"element 9", "element 9"}},
        {1, {"element 10", "element 9"}},
        {2, {"element 9", "element 10"}},
    };
    for (const Case& test : cases)
    {
        scheme->log.clear();
        device->clearCalls();
        box->drawArrows(*device, test.pressed);
        EXPECT_EQ(scheme->log, test.elements) << test.pressed;
        // The button face behind both: right of the field (2, 2, 85, 28) by 3,
        // as high as the border.
        const Calls fills = device->callsNamed("fillRect");
        ASSERT_EQ(fills.size(), 7u);
        EXPECT_EQ(rectOf(fills[0]), (Rect{88, 1, 99, 29}));
        // Then the two arrows, a pixel row at a time around the centre
        // column 93: the up arrow's tip at 6 over its base at 8 (a quarter
        // down the box), the down arrow's base at 21 over its tip at 23.
        const Rect arrows[] = {{93, 6, 94, 7},   {92, 7, 95, 8},   {91, 8, 96, 9},
                               {91, 21, 96, 22}, {92, 22, 95, 23}, {93, 23, 94, 24}};
        for (size_t i = 0; i < std::size(arrows); ++i)
            EXPECT_EQ(rectOf(fills[i + 1]), arrows[i]) << test.pressed << " row " << i;
        EXPECT_TRUE(device->getBrush().getColor().equals(UColor::UColorNamed(UColor::kBlack)));
    }
    // The LED arrows are flat: no scheme elements.
    UValueBox* led = addBox(UTextDisplay::kLed);
    scheme->log.clear();
    led->drawArrows(*device, 1);
    EXPECT_TRUE(scheme->log.empty());

    // A whole draw: the frame (element 8 when disabled), then the arrows.
    for (const bool enabled : {true, false})
    {
        value->setEnabled(enabled);
        scheme->log.clear();
        root->drawChild(box, box->getFrameBounds());
        EXPECT_EQ(scheme->log,
                  (std::vector<std::string>{enabled ? "element 7" : "element 8", "element 9", "element 9"}));
        // A disabled box greys its arrows with the inactive label pen.
        const UColor arrows = enabled ? UColor::UColorNamed(UColor::kBlack) : scheme->getPen(21)->getColor();
        box->drawArrows(*device, 0);
        EXPECT_TRUE(device->getBrush().getColor().equals(arrows)) << enabled;
    }
    value->setEnabled(true);
}

TEST_F(ValueBoxPaintTest, LedArrowsTakeTheThemesGadgetColourAndWhiteWithoutIt)
{
    // The skin's colour of that name is not the one that counts.
    scheme->setSkinColor("datafieldledgadget", UColor::UColorFromRGB24(0x0000FF));
    UColorThemeManager& themes = UColorThemeManager::instance();
    themes.removeTheme(UColorTheme::kDefaultName);
    for (const bool themed : {false, true})
    {
        SCOPED_TRACE(themed ? "themed" : "no theme colour");
        UColor expected = UColor::UColorNamed(UColor::kWhite);
        if (themed)
        {
            UColorThemeItem* item = themes.getCurrentTheme()->findItem("datafieldledgadget", true);
            item->setColor(UColor::UColorFromRGB24(0xC01020));
            item->getColor(expected);
        }
        UValueBox* box = addBox(UTextDisplay::kLed);
        device->clearCalls();
        box->drawArrows(*device, 0);
        EXPECT_TRUE(device->getBrush().getColor().equals(expected)) << "the value box";

        auto* upDown =
            new UUpDownBox(FTypes::Rect(0, 40, 12, 60), UUpDownBox::kUpDown | UUpDownBox::kLed, value.get(), "");
        root->addChild(upDown);
        device->clearCalls();
        upDown->draw(upDown->getClientRect());
        ASSERT_FALSE(device->callsNamed("fillPolygon").empty());
        EXPECT_TRUE(device->getBrush().getColor().equals(expected)) << "the up/down box";

        auto* rational = new URationalValueBox(FTypes::Rect(0, 70, 80, 90), UTextDisplay::kLed, "", nullptr);
        root->addChild(rational);
        for (UUpDownBox* part : {rational->getNumeratorBox(), rational->getDenominatorBox()})
            EXPECT_TRUE(part->getColor().equals(expected)) << "the rational box's up/down boxes";
    }
    themes.removeTheme(UColorTheme::kDefaultName);
}

TEST_F(ValueBoxPaintTest, SizeToFitPutsFieldTitleAndArrowsSideBySide)
{
    struct Case
    {
        uint32_t options;
        FTypes::Rect fitted;
    };
    // "Gain" measures 40. A 50-pixel field keeps 37 beside the 13-pixel
    // arrows: 37 + 40 + 4 + 2 x 2 + 13 = 98 wide. The LED field keeps 43
    // beside its 7-pixel arrows: 43 + 40 + 4 + 7 = 94. The value bar adds 7
    // to the height.
    const Case cases[] = {
        {UTextDisplay::kBorder, {10, 10, 108, 30}},
        {UTextDisplay::kBorder | UValueBox::kHorizValueBar, {10, 10, 108, 37}},
        {UTextDisplay::kLed, {10, 10, 104, 30}},
    };
    for (const Case& test : cases)
    {
        UValueBox* box = new UValueBox(FTypes::Rect(10, 10, 200, 30), test.options, value.get(), "Gain", 50);
        root->addChild(box);
        const URect& frame = box->getRect();
        EXPECT_TRUE(frame.equals(URect(test.fitted.left, test.fitted.top, test.fitted.right, test.fitted.bottom)))
            << test.options << ": " << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom;
    }
    // Without a title nothing changes.
    UValueBox* plain = new UValueBox(FTypes::Rect(10, 10, 200, 30), UTextDisplay::kBorder, value.get(), "", 50);
    root->addChild(plain);
    EXPECT_TRUE(plain->sizeToFit());
    EXPECT_EQ(plain->getRect().right, 200);
}

// Collects what the value box offers to the preference registry.
struct OfferedPreference
{
    std::string title;
    std::vector<std::string> path;
    std::vector<std::string> choices;
    int32_t chosen = -1;
    std::string section;
    std::string key;
    int32_t tag = 0;
    UValueBox::PreferenceLink link = nullptr;
};
OfferedPreference offered;

void offerPreference(UStringListValue& choices, const char* title, const char* const* path, int32_t depth,
                     const char* section, const char* key, int32_t tag, UValueBox::PreferenceLink link)
{
    offered = OfferedPreference();
    offered.title = title;
    offered.path.assign(path, path + depth);
    for (int32_t i = 0; i < choices.getCount(); ++i)
        offered.choices.push_back(choices.getStringAt(i));
    offered.chosen = choices.getValue();
    offered.section = section;
    offered.key = key;
    offered.tag = tag;
    offered.link = link;
}

TEST(ValueBoxPreference, OffersTheMouseModeAndKeepsItInStep)
{
    const int32_t savedMode = UValueBox::getMouseMode();
    // No registry: nothing is offered, and that is no failure.
    UValueBox::PreferenceRegistration previous = UValueBox::setPreferenceRegistration(nullptr);
    startuptables::runInitializer("UValueBox");
    UValueBox::setPreferenceRegistration(&offerPreference);
    UValueBox::setMouseMode(1);
    startuptables::runInitializer("UValueBox");
    EXPECT_EQ(offered.title, "Value Box/Time Control Mode");
    EXPECT_EQ(offered.path, (std::vector<std::string>{"Editing", "Controls"}));
    EXPECT_EQ(offered.choices,
              (std::vector<std::string>{"Text Input on Left-Click", "Increment/Decrement on Left/Right-Click",
                                        "Increment/Decrement on Left-Click and Drag"}));
    EXPECT_EQ(offered.chosen, 1);
    EXPECT_EQ(offered.section, "UValueBox");
    EXPECT_EQ(offered.key, "Mouse Mode");
    EXPECT_EQ(offered.tag, UValueBox::kMouseModeTag);
    ASSERT_NE(offered.link, nullptr);

    // Storing the preference sets the mode; applying it reads the mode.
    CmRef<UStringListValue> preference = CmRef<UStringListValue>::adopt(new UStringListValue());
    for (const std::string& choice : offered.choices)
        preference->addString(choice.c_str());
    preference->setController(nullptr, UValueBox::kMouseModeTag, false);
    preference->setValue(2);
    offered.link(preference.get(), preference.get());
    EXPECT_EQ(UValueBox::getMouseMode(), 2);
    EXPECT_EQ(getValueBoxMouseMode(), 2);
    UValueBox::setMouseMode(0);
    offered.link(preference.get(), nullptr);
    EXPECT_EQ(preference->getValue(), 0);

    UValueBox::setPreferenceRegistration(previous);
    UValueBox::setMouseMode(savedMode);
}

namespace
{

// A language service that puts "DE:" before every text.
class PrefixingLanguage : public ILanguageService
{
public:
    int32_t getLanguage() override { return 2; }
    int32_t detectSystemLanguage() override { return 2; }
    const char* lookupTranslation(const char* text) override
    {
        texts.push_back(std::string("DE:") + text);
        return texts.back().c_str();
    }
    // Stable addresses for the answers while the service lives.
    std::deque<std::string> texts;
};

}  // namespace

TEST(ValueBoxPreference, TheClickModesAreOfferedInTheUserInterfaceLanguage)
{
    UTranslatableText saved[3];
    for (int i = 0; i < 3; i++)
    {
        saved[i] = UValueBox::mouseModeTexts[i];
        UValueBox::mouseModeTexts[i].translated = false;
    }
    PrefixingLanguage german;
    ILanguageService* previousService = ULanguageInfo::setService(&german);
    UValueBox::PreferenceRegistration previous = UValueBox::setPreferenceRegistration(&offerPreference);
    startuptables::runInitializer("UValueBox");
    EXPECT_EQ(offered.choices,
              (std::vector<std::string>{"DE:Text Input on Left-Click", "DE:Increment/Decrement on Left/Right-Click",
                                        "DE:Increment/Decrement on Left-Click and Drag"}));
    UValueBox::setPreferenceRegistration(previous);
    ULanguageInfo::setService(previousService);
    for (int i = 0; i < 3; i++)
        UValueBox::mouseModeTexts[i] = saved[i];
}

// The value bar's pop-up slider under scripted input in a shown window.
class ValueBarPopupTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        savedSliderMode = USlider::getSliderMode();
        startuptables::runInitializer("UPopupSlider");
    }
    void TearDown() override
    {
        USlider::setSliderMode(savedSliderMode);
        ControlWindow::TearDown();
    }

    // Applies what is left of the script.
    static void drain()
    {
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
    }

    texttest::FixedMeasurer measurer;
    int16_t savedSliderMode = 0;
};

TEST_F(ValueBarPopupTest, AClickOnTheBarOpensThePopupUnlessTouchMode)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    value->setValue(50);
    UValueBox* box = new UValueBox(FTypes::Rect(20, 20, 120, 50),
                                   UTextDisplay::kSizeDisplay | UTextDisplay::kBorder | UValueBox::kHorizValueBar,
                                   value.get(), "", 0);
    window->addChild(box);
    // The field area is 83 x 20; a click 3 pixels above its bottom is on the bar.
    const FTypes::Point onBar(40, box->getHeight() - 3);
    FTypes::Point pressAt = onBar;
    box->localToScreen(pressAt);

    // Touch mode leaves a primary click on the bar alone.
    USlider::setSliderMode(USlider::kModeTouch);
    PlatformInputScript::push({{0, 1, pressAt.x, pressAt.y, 0}, {10, 0, pressAt.x, pressAt.y, 0}});
    press();
    EXPECT_FALSE(box->onMouseDown(onBar));
    drain();

    // Otherwise the horizontal pop-up opens below the field's middle with
    // the pointer on its handle; dragging the handle 32 pixels to the right
    // (a quarter of its 128-pixel travel) raises the value by a quarter of
    // the range, and the pointer goes back where the click was.
    USlider::setSliderMode(0);
    const int32_t handleX = 164;
    const int32_t handleY = 166;
    PlatformInputScript::push(
        {{20, 1, pressAt.x, pressAt.y, 0}, {40, 1, handleX + 32, handleY, 0}, {60, 0, handleX + 32, handleY, 0}});
    press();
    ASSERT_TRUE(box->onMouseDown(onBar));
    const std::vector<PlatformInputScript::Warp>& warps = PlatformInputScript::getWarps();
    ASSERT_EQ(warps.size(), 2u);
    EXPECT_EQ(warps[0].x, handleX);
    EXPECT_EQ(warps[0].y, handleY);
    EXPECT_EQ(warps[1].x, pressAt.x);
    EXPECT_EQ(warps[1].y, pressAt.y);
    EXPECT_EQ(value->getValue(), 75);
    EXPECT_EQ(UDesktop::get()->findWindowByModel("UPopupSlider", nullptr), nullptr);
}

}  // namespace
