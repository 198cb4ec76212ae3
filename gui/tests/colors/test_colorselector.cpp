// The colour selector and its dialog, run by script: the dialog's brightness
// arithmetic, the text field, standard colours, the buttons inside a running
// modal loop, the system picker hook and the default seeded at start-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "gui/colors/ucolorcell.h"
#include "gui/colors/ucolorselector.h"
#include "gui/colors/ucolorselectordialog.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/controls/ucontrol.h"
#include "gui/tests/colors/colordialoghelpers.h"
#include "gui/geometry/upoint.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udesktop.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace dialogtest;

// Counts the selector's change notices.
class SelectorWatcher : public CmObject
{
public:
    // Registers with the selector here and leaves it in the destructor, so a watcher must be
    // declared after its selector in order to go first.
    explicit SelectorWatcher(UColorSelector& selector) : selector(selector) { selector.addDependent(this); }
    ~SelectorWatcher() override { selector.removeDependent(this); }
    void update(CmObject* subject, int32_t message) override
    {
        // Both the sender and the message have to match, so other notices are not counted.
        if (subject == &selector && message == UColorSelector::kChanged)
            ++notices;
    }
    UColorSelector& selector;
    int32_t notices = 0;
};

// The dialog's four numbers as one unit, so that a single comparison checks them all.
struct Components
{
    int32_t red, green, blue, brightness;
    bool operator==(const Components&) const = default;
};

// Lets a failed comparison print readable numbers: 0x336699 shows as 51,102,153 v153.
std::ostream& operator<<(std::ostream& out, const Components& c)
{
    return out << c.red << "," << c.green << "," << c.blue << " v" << c.brightness;
}

Components componentsOf(UColorSelectorDialog& dialog)
{
    return {dialog.getRedValue()->getValue(), dialog.getGreenValue()->getValue(), dialog.getBlueValue()->getValue(),
            dialog.getBrightnessValue()->getValue()};
}

class ColorSelectorTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        for (UScheme* scheme : {mainScheme.get(), dialogScheme.get()})
            scheme->setMetric(3, 16);
    }
    void TearDown() override
    {
        // The hook is static and would carry over into the next test, where the default picker is
        // expected to run the dialog.
        UColorSelector::setSystemPicker(nullptr);
        DialogFixture::TearDown();
    }

    // Null when the front modal window is not a colour selector dialog. The scripted steps call
    // this at the time they run, because the dialog does not exist before run() opens it.
    static UColorSelectorDialog* frontDialog()
    {
        return cmCast<UColorSelectorDialog>(UDesktop::get()->getFrontModalWindow());
    }
    // A press on the dialog's button of that title, as the button reports it.
    static void press(UColorSelectorDialog* dialog, const char* title) { colortest::pressButton(dialog, title); }

    FixtureFonts fonts;
};

TEST_F(ColorSelectorTest, TheDialogStartsFromTheSelectorsColourWithAWhiteBase)
{
    UColorSelector selector(UColor::UColorFromRGB24(0x336699), false);
    UColorSelectorDialog* dialog = new UColorSelectorDialog(FTypes::Rect(0, 0, 400, 310), &selector);
    EXPECT_EQ(std::string(dialog->getName().text()), "Color Selector");
    // The brightness is the largest of the three components, here the blue 0x99.
    EXPECT_EQ(componentsOf(*dialog), (Components{0x33, 0x66, 0x99, 0x99}));
    EXPECT_EQ(dialog->getValueSlider()->getValue()->getValue(), 0x99);
    EXPECT_EQ(dialog->getHexValue()->getValue(), 0x336699);
    EXPECT_EQ(dialog->getPreviewCell()->getColor().getRGB24(), 0x336699u);
    EXPECT_EQ(dialog->getBaseColor().getRGB24(), 0xFFFFFFu);

    // The base is White, so the first brightness move gives a grey.
    dialog->getBrightnessValue()->setValueAndNotify(40);
    EXPECT_EQ(componentsOf(*dialog), (Components{40, 40, 40, 40}));
    EXPECT_EQ(dialog->getValueSlider()->getValue()->getValue(), 40);
    dialog->dispose();
}

TEST_F(ColorSelectorTest, EditsKeepTheComponentsBrightnessAndPreviewInStep)
{
    // The edit is a plain function pointer, so the lambdas capture nothing and work on the dialog
    // they are given.
    struct Case
    {
        const char* what;
        void (*edit)(UColorSelectorDialog&);
        Components expected;
        uint32_t preview;
        uint32_t base;
    };
    // Brightness scales the base: 0x804020 is 128, 64, 32 with brightness 128, so 64 halves it to
    // 64, 32, 16. Black has no proportions to keep, so its base is White and brightness 90 gives
    // 0x5A5A5A. Components set by hand become the base themselves; the blue 0x33 in that case is
    // left from the starting colour 0x112233, and the brightness follows the largest, 200.
    const Case cases[] = {
        {"typing Light Blue", [](UColorSelectorDialog& d) { d.getHexValue()->fromString("#99C1FF"); },
         Components{153, 193, 255, 255}, 0x99C1FF, 0x99C1FF},
        {"picking Black", [](UColorSelectorDialog& d) { d.getIndexValue()->setValueAndNotify(0); },
         Components{0, 0, 0, 0}, 0x000000, 0xFFFFFF},
        {"Black, then brightness 90 gives grey",
         [](UColorSelectorDialog& d)
         {
             d.getIndexValue()->setValueAndNotify(0);
             d.getBrightnessValue()->setValueAndNotify(90);
         },
         Components{90, 90, 90, 90}, 0x5A5A5A, 0xFFFFFF},
        {"the brightness slider keeps the proportions of the base",
         [](UColorSelectorDialog& d)
         {
             d.getHexValue()->fromString("#804020");
             d.getValueSlider()->getValue()->setValueAndNotify(64);
         },
         Components{64, 32, 16, 64}, 0x402010, 0x804020},
        {"components set by hand become the base",
         [](UColorSelectorDialog& d)
         {
             d.getRedValue()->setValueAndNotify(200);
             d.getGreenValue()->setValueAndNotify(100);
         },
         Components{200, 100, 0x33, 200}, 0xC86433, 0xC86433},
        {"components all 0 by hand give a White base",
         [](UColorSelectorDialog& d)
         {
             d.getRedValue()->setValueAndNotify(0);
             d.getGreenValue()->setValueAndNotify(0);
             d.getBlueValue()->setValueAndNotify(0);
         },
         Components{0, 0, 0, 0}, 0x000000, 0xFFFFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh selector and dialog for each case, so that no base or component carries over
        // from the edit before.
        UColorSelector selector(UColor::UColorFromRGB24(0x112233), false);
        UColorSelectorDialog* dialog = new UColorSelectorDialog(FTypes::Rect(0, 0, 400, 310), &selector);
        c.edit(*dialog);
        EXPECT_EQ(componentsOf(*dialog), c.expected);
        EXPECT_EQ(dialog->getPreviewCell()->getColor().getRGB24(), c.preview);
        EXPECT_EQ(uint32_t(dialog->getHexValue()->getValue()), c.preview);
        EXPECT_EQ(dialog->getBaseColor().getRGB24(), c.base);
        EXPECT_EQ(selector.getColor().getRGB24(), 0x112233u) << "only OK and Apply write";
        dialog->dispose();
    }
}

TEST_F(ColorSelectorTest, ApplyWritesAndStaysOpenAndCancelKeepsTheAppliedColour)
{
    UColorSelector selector(UColor::UColorFromRGB24(0x000000), false);
    SelectorWatcher watcher(selector);
    std::vector<bool> openAfterApply;
    // The steps are scheduled before run(), which does not return until the dialog closes; they
    // run inside its modal loop.
    at(10, [] { frontDialog()->getHexValue()->fromString("#99C1FF"); });
    at(20, [] { press(frontDialog(), "Apply"); });
    at(30,
       [&]
       {
           press(frontDialog(), "Apply");
           // Read after the second Apply, while the dialog should still be in its loop.
           openAfterApply.push_back(frontDialog() && frontDialog()->isModalRunning());
       });
    at(40, [] { frontDialog()->getHexValue()->fromString("#FF0000"); });
    at(50, [] { press(frontDialog(), "Cancel"); });
    // True although the dialog ends with Cancel, because a colour was applied before.
    EXPECT_TRUE(selector.run());
    // One notice for each Apply, even though the second writes the same colour again; Cancel adds
    // none.
    EXPECT_EQ(watcher.notices, 2);
    EXPECT_EQ(openAfterApply, std::vector<bool>{true});
    // The red typed after the last Apply is dropped by Cancel.
    EXPECT_EQ(selector.getColor().getRGB24(), 0x99C1FFu);
    // A typed colour has index -1, even though this one equals the named colour 19.
    EXPECT_EQ(selector.getColor().getIndex(), -1);
}

TEST_F(ColorSelectorTest, TheSystemPickerHookDecidesTheResult)
{
    struct Case
    {
        const char* what;
        UColorSelector::SystemPicker picker;
        bool picked;
        uint32_t color;
    };
    // The hook's answer alone decides: on false the colour stays and no notice goes out. The
    // second hook inverts the start colour, 0x102030 ^ 0xFFFFFF = 0xEFDFCF, which also shows that
    // it was handed the selector's colour.
    const Case cases[] = {
        {"cancelled", [](const UColor&, UColor&) { return false; }, false, 0x102030},
        {"picked",
         [](const UColor& start, UColor& chosen)
         {
             chosen = UColor::UColorFromRGB24(start.getRGB24() ^ 0xFFFFFF);
             return true;
         },
         true, 0xEFDFCF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UColorSelector::setSystemPicker(c.picker);
        // With true the selector asks the system picker instead of opening its own dialog
        // directly.
        UColorSelector selector(UColor::UColorFromRGB24(0x102030), true);
        SelectorWatcher watcher(selector);
        EXPECT_EQ(selector.run(), c.picked);
        EXPECT_EQ(watcher.notices, c.picked ? 1 : 0);
        EXPECT_EQ(selector.getColor().getRGB24(), c.color);
    }
}

TEST_F(ColorSelectorTest, TheDefaultPickerRunsTheDialogAndCountsOnlyOk)
{
    struct Case
    {
        const char* button;
        bool picked;
    };
    const Case cases[] = {{"OK", true}, {"Cancel", false}};
    // The time keeps growing over the cases, as the second run starts later than the first: its
    // steps are at 110 and 120.
    uint64_t time = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        UColorSelector selector(UColor::UColorFromRGB24(0x102030), true);
        SelectorWatcher watcher(selector);
        at(time, [] { frontDialog()->getIndexValue()->setValueAndNotify(12); });
        // Capturing the case by reference works because run() finishes within the same pass of the
        // loop.
        at(time + 10, [&c] { press(frontDialog(), c.button); });
        time += 100;
        EXPECT_EQ(selector.run(), c.picked);
        EXPECT_EQ(watcher.notices, c.picked ? 1 : 0);
        // Index 12 is red, and it reaches the selector through OK but not through Cancel.
        EXPECT_EQ(selector.getColor().getRGB24(), c.picked ? 0xFF0000u : 0x102030u);
    }
}

TEST_F(ColorSelectorTest, TheDialogAndItsPreviewAfterAnEditAreWrittenToPng)
{
    // Both schemes get their fonts before the dialog is built, as this test really draws it.
    for (UScheme* scheme : {mainScheme.get(), dialogScheme.get()})
        scheme->initFonts();
    UColorSelector selector(UColor::UColorFromRGB24(0x336699), false);
    UColorSelectorDialog* dialog = new UColorSelectorDialog(FTypes::Rect(0, 0, 400, 310), &selector);
    dialog->show();
    dialog->setDeferDrawing(false);
    dialog->redraw();
    PlatformWindow* native = dialog->getNativeWindow();
    ASSERT_NE(native, nullptr);
    dialog->getHexValue()->fromString("#99C1FF");
    // Hands out the notices the edit has put off, so that the redraw below shows the new colour
    // and not the old one.
    FDependencies::getInstance()->deliverDeferred(nullptr);
    dialog->invalidate();
    dialog->redraw();
    dialog->dispose();
}

TEST(ColorSelectorDefaults, TheWindowLocationIsSeededOnlyIntoAnEmptyGroup)
{
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    // Start-up may have seeded the group already; removing it gives the empty state the first half
    // needs.
    pool->removeGroup(UColorSelector::kDefaultsGroup, 0);
    EXPECT_TRUE(UColorSelector::seedDefaults());
    FDefaults* group = pool->getGroup(UColorSelector::kDefaultsGroup, 0, false);
    ASSERT_NE(group, nullptr);
    CmObject* stored = group->getObject(UColorSelector::kWindowLocationKey);
    UPoint* location = cmCast<UPoint>(stored);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->x, 300);
    EXPECT_EQ(location->y, 300);

    // This changes the stored object itself. Seeding again must leave the 12 in place, and still
    // answers true.
    location->x = 12;
    EXPECT_TRUE(UColorSelector::seedDefaults());
    EXPECT_EQ(cmCast<UPoint>(group->getObject(UColorSelector::kWindowLocationKey))->x, 12);
    // Leaves no changed location behind for later tests.
    pool->removeGroup(UColorSelector::kDefaultsGroup, 0);
}

}  // namespace
