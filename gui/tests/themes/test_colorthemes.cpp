// Colour themes: item colours, the stored theme form in the defaults store,
// the manager's dependents and presets, the theme menu, and theme bitmaps
// that re-tint grey artwork when the theme changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/themes/icolorthemedependent.h"
#include "gui/themes/ucolorthemebitmap.h"
#include "gui/themes/ucolorthememanager.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/presets/fpresetlist.h"
#include "platform/graphics/platformpixels.h"

namespace
{

// Leaves the manager as a process starts it: no themes, none current.
class ColorThemeTest : public ::testing::Test
{
protected:
    // The cases start from the default theme: a skin loaded earlier in the
    // process left its own theme (named by the skin) current.
    void SetUp() override
    {
        UColorThemeManager& manager = UColorThemeManager::instance();
        // The name is copied into a string of its own, because removeTheme is called with it to
        // take away the very theme it came from.
        const std::string current = manager.getCurrentTheme()->getName();
        if (current != UColorTheme::kDefaultName)
            manager.removeTheme(current.c_str());
    }
    void TearDown() override
    {
        UColorThemeManager& manager = UColorThemeManager::instance();
        for (const char* name : created)
            manager.removeTheme(name);
        manager.removeTheme(UColorTheme::kDefaultName);
        // The stored groups go too: selecting a theme loads what was saved under its name, so one
        // test's colours would turn up in the next.
        if (FDefaultPool* pool = FDefaultPool::get())
            for (const char* name : created)
                pool->removeGroup((std::string("UColorTheme\\") + name).c_str(), 0);
    }
    // Names of the themes a test uses, for TearDown to remove. Only pointers are kept, so the text
    // must outlive the test body, as string literals do.
    std::vector<const char*> created;
};

// Several recorders can write into one log, which then also shows the order in which they were
// told. They live on the test's stack, so a test calls removeDependent before they go out of
// scope.
struct Recorder : IColorThemeDependent
{
    Recorder(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) override
    {
        // A null theme or item is written as "-", so a change of the whole default theme reads
        // "early:UColorTheme:-" for the recorder named early.
        log.push_back(std::string(name) + ":" + (theme ? theme->getName() : "-") + ":" +
                      (item ? item->getName() : "-"));
    }
    std::vector<std::string>& log;
    const char* name;
};

// Reads a pixel of row 0; x must lie within the width. A bitmap that is no UDIBitmap, or has no
// row 0, gives the marker 0xDEADBEEF, so the comparison fails with a value that is easy to
// recognise.
uint32_t pixelAt(UBitmap* bitmap, int32_t x)
{
    auto* pixels = cmCast<UDIBitmap>(bitmap);
    return pixels && pixels->getRow(0) ? PlatformPixels::read(pixels->getRow(0), x) : 0xDEADBEEFu;
}

}  // namespace

TEST(ColorThemeItems, ColourComponentsAreClampedAndScaled)
{
    struct Case
    {
        float red, green, blue;
        uint16_t r, g, b;
    };
    // A component is limited to 0..1, multiplied by 255, cut to a whole number and put into the
    // high byte. So 1.5 gives 0xFF00, and 0.5 gives 127.5, cut to 127, which is 0x7F00. In the
    // last row 25.5, 51 and 76.5 become 25, 51 and 76.
    const Case cases[] = {
        {1.5f, -0.2f, 0.5f, 0xFF00, 0, 0x7F00},
        {0.0f, 1.0f, 0.999f, 0, 0xFF00, 0xFE00},
        {0.1f, 0.2f, 0.3f, 25 * 256, 51 * 256, 76 * 256},
    };
    for (const Case& c : cases)
    {
        UColorThemeItem item("x");
        item.setRGB(c.red, c.green, c.blue);
        UColor color;
        item.getColor(color);
        EXPECT_EQ(color.getRed(), c.r) << c.red;
        EXPECT_EQ(color.getGreen(), c.g) << c.green;
        EXPECT_EQ(color.getBlue(), c.b) << c.blue;
        // setColor takes the high bytes back as fractions.
        UColorThemeItem back("y");
        // The way back must not lose a step: 0x7F00 becomes the fraction 127/255, and scaling that
        // again has to give 127, although the result is cut and not rounded.
        back.setColor(color);
        UColor again;
        back.getColor(again);
        EXPECT_TRUE(again.equals(color));
    }
}

TEST_F(ColorThemeTest, ThemeStateIsKeptInTheDefaultsStoreWithoutDuplicates)
{
    UColorThemeManager& manager = UColorThemeManager::instance();
    created.push_back(UColorTheme::kDefaultName);
    UColorTheme* theme = manager.getCurrentTheme();
    ASSERT_NE(theme, nullptr);
    EXPECT_STREQ(theme->getName(), "UColorTheme");
    theme->findItem("accent", true)->setRGB(0.25f, 0.5f, 1.0f);
    theme->findItem("scheme.buttonface", true)->setRGB(1.0f, 0.0f, 0.0f);
    theme->saveState();

    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    // The group is the prefix "UColorTheme" followed by the theme's name, which for the default
    // theme is the same word again. TearDown builds its group names the same way.
    auto* stored = cmCast<FAttributes>(pool->getObject("UColorTheme\\UColorTheme", "State", "FAttributes", 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getListCount("Items"), 2);

    // Read into a theme holding one of the items and another of its own:
    // items are found by name, none is removed or duplicated, twice over.
    UColorTheme copy("copy");
    // The order of these two calls fixes the indexes checked below: "other" is 0 and "accent" is
    // 1. Reading fills "accent" in place and appends "scheme.buttonface" as 2.
    copy.findItem("other", true)->setRGB(0.5f, 0.5f, 0.5f);
    copy.findItem("accent", true);
    copy.readFromAttributes(*stored);
    copy.readFromAttributes(*stored);
    ASSERT_EQ(copy.getItemCount(), 3);
    EXPECT_STREQ(copy.getItem(0)->getName(), "other");
    EXPECT_STREQ(copy.getItem(1)->getName(), "accent");
    EXPECT_STREQ(copy.getItem(2)->getName(), "scheme.buttonface");
    EXPECT_FLOAT_EQ(copy.getItem(1)->getBlue(), 1.0f);
    EXPECT_FLOAT_EQ(copy.getItem(0)->getRed(), 0.5f);

    // Selecting the theme again (an empty name is the default theme) loads
    // what was saved into a fresh theme.
    manager.removeTheme("UColorTheme");
    manager.selectTheme("");
    UColorTheme* reloaded = manager.getCurrentTheme();
    EXPECT_STREQ(reloaded->getName(), "UColorTheme");
    // The saved fractions 0.25, 0.5 and 1.0 come back as 63.75 cut to 63, 127.5 cut to 127, and
    // 255, each in the high byte.
    EXPECT_TRUE(reloaded->getItemColorValue("accent").equals(UColor::UColorRGB16(63 * 256, 127 * 256, 0xFF00)));
    // For an unknown item getItemColor returns false and leaves the caller's colour alone, so a
    // caller can put its fallback there beforehand.
    UColor untouched = UColor::UColorFromRGB24(0x123456);
    EXPECT_FALSE(reloaded->getItemColor(untouched, "missing"));
    EXPECT_EQ(untouched.getRGB24(), 0x123456u);
    pool->removeGroup("UColorTheme\\UColorTheme", 0);
}

TEST_F(ColorThemeTest, NotificationSetsSchemeColoursThenTellsDependentsByPriority)
{
    UColorThemeManager& manager = UColorThemeManager::instance();
    created.push_back(UColorTheme::kDefaultName);
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    // The notification writes into the main scheme, so the scheme has to be set before
    // notifyThemeChanged. It is taken out again at the end, before the local reference goes.
    UScheme::setMainScheme(scheme.get());
    const UColor focusBefore = scheme->getColor(UScheme::colorIndexFromName("buttonhilight"));

    UColorTheme* theme = manager.getCurrentTheme();
    theme->findItem("scheme.buttonface", true)->setRGB(0.0f, 1.0f, 0.0f);
    theme->findItem("buttonhilight", true)->setRGB(1.0f, 0.0f, 1.0f);  // no prefix: skipped

    std::vector<std::string> log;
    Recorder first(log, "first"), early(log, "early"), second(log, "second");
    // A lower priority number is told earlier, and equal numbers keep the order of adding: "early"
    // with -1 comes before "first" and "second", though it was added between them.
    manager.addDependent(&first, 0);
    manager.addDependent(&early, -1);
    manager.addDependent(&second, 0);
    // A null theme means the current one, so the log shows "UColorTheme". A null item is passed on
    // as null and means that no single item is named.
    manager.notifyThemeChanged(nullptr, nullptr);
    UColorThemeItem* accent = theme->findItem("accent", true);
    manager.notifyThemeChanged(theme, accent);
    manager.removeDependent(&first);
    manager.removeDependent(&early);
    manager.removeDependent(&second);

    EXPECT_EQ(log, (std::vector<std::string>{"early:UColorTheme:-", "first:UColorTheme:-", "second:UColorTheme:-",
                                             "early:UColorTheme:accent", "first:UColorTheme:accent",
                                             "second:UColorTheme:accent"}));
    EXPECT_EQ(scheme->getColor(UScheme::colorIndexFromName("buttonface")).getRGB24(), 0x00FF00u);
    EXPECT_TRUE(scheme->getColor(UScheme::colorIndexFromName("buttonhilight")).equals(focusBefore));
    UScheme::setMainScheme(nullptr);
}

TEST_F(ColorThemeTest, PresetsRestoreIntoThemesAndTellOnlyForTheCurrentOne)
{
    UColorThemeManager& manager = UColorThemeManager::instance();
    created.push_back(UColorTheme::kDefaultName);
    created.push_back("Other");
    UColorTheme* current = manager.getCurrentTheme();
    UColorTheme* other = manager.findTheme("Other", true);
    current->findItem("accent", true)->setRGB(1.0f, 1.0f, 0.0f);
    CmRef<FAttributes> preset = CmRef<FAttributes>::adopt(manager.storePreset(current));
    ASSERT_NE(preset.get(), nullptr);
    EXPECT_EQ(manager.storePreset(preset.get()), nullptr);  // not a theme

    std::vector<std::string> log;
    Recorder told(log, "told");
    manager.addDependent(&told, 0);
    // Restoring into a theme that is not current succeeds and changes its items, but tells nobody.
    // The log is checked here, before the restore into the current theme adds its entry.
    EXPECT_TRUE(manager.restorePreset(other, preset.get()));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(other->getItemColorValue("accent").equals(UColor::UColorRGB16(0xFF00, 0xFF00, 0)));
    EXPECT_TRUE(manager.restorePreset(current, preset.get()));
    // The return value is true even though the object holds no preset. That nothing happened shows
    // in the log, which ends with the single entry from the restore before.
    EXPECT_TRUE(manager.restorePreset(current, current));  // not a tree: nothing happens
    manager.removeDependent(&told);
    EXPECT_EQ(log, std::vector<std::string>{"told:UColorTheme:-"});
}

TEST_F(ColorThemeTest, ThemeMenuEditCommandReachesTheEditorHook)
{
    // A static can be used in the lambda without a capture. It keeps its value when the test is
    // run again in the same process, hence the reset on the next line.
    static int opened = 0;
    opened = 0;
    UColorThemeManager& manager = UColorThemeManager::instance();
    created.push_back(UColorTheme::kDefaultName);
    UColorThemeManager::EditorHook previous = UColorThemeManager::setEditorOpener([] { ++opened; });

    CmRef<UMenu> menu = CmRef<UMenu>::adopt(manager.buildThemeMenu());
    ASSERT_GE(menu->countItems(), 1);
    auto* edit = cmCast<UCommandMenuItem>(menu->getItem(0));
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->getTitle(), "Edit Theme...");
    EXPECT_EQ(edit->getTag(), UColorThemeManager::kEditCommand);
    edit->select();
    EXPECT_EQ(opened, 1);

    FMessage select("MenuSelect");
    // This tag acts as the edit command does. The count goes from 1 to 2 through this message
    // alone, as neither tag 5 nor "MenuCanSelect" opens the editor.
    select.setInt("Tag", 10000);
    EXPECT_EQ(manager.handleMessage(&select), 1);
    select.setInt("Tag", 5);  // no such preset: handled, nothing happens
    EXPECT_EQ(manager.handleMessage(&select), 1);
    FMessage other("MenuCanSelect");
    EXPECT_EQ(manager.handleMessage(&other), 0);
    EXPECT_EQ(opened, 2);
    UColorThemeManager::setEditorOpener(previous);
}

// The menu offers the presets of the theme's list and of its sub-lists (as
// sub-menus); an item's tag is the preset's flat index, and choosing it
// restores that preset.
TEST_F(ColorThemeTest, ThemeMenuOffersThePresetsOfSubListsToo)
{
    UColorThemeManager& manager = UColorThemeManager::instance();
    created.push_back(UColorTheme::kDefaultName);
    UColorTheme* current = manager.getCurrentTheme();
    FPresetList* presets = current->getPresetList();
    ASSERT_NE(presets, nullptr);
    // The list is the process's: emptied again whatever happens.
    struct Emptied
    {
        // The destructor does the clearing, so it also runs when a failed ASSERT returns from the
        // test early.
        FPresetList* list;
        ~Emptied() { list->clear(); }
    } emptied{presets};
    current->findItem("accent", true)->setRGB(1.0f, 1.0f, 0.0f);
    presets->add(manager.storePreset(current), "Plain", true, -1);
    current->findItem("accent", true)->setRGB(1.0f, 0.0f, 0.0f);
    presets->addSubList("Warm")->add(manager.storePreset(current), "Red", true, -1);
    // The accent is left blue, which neither preset holds, so each restore below shows as a real
    // change of colour.
    current->findItem("accent", true)->setRGB(0.0f, 0.0f, 1.0f);

    CmRef<UMenu> menu = CmRef<UMenu>::adopt(manager.buildThemeMenu());
    // The edit command is item 0, the "Warm" sub-menu item 1 and "Plain" item 2: sub-lists come
    // before the list's own presets, even though "Plain" was added first.
    ASSERT_EQ(menu->countItems(), 3);
    UMenu* warm = menu->getItem(1)->getSubMenu();
    ASSERT_NE(warm, nullptr);
    EXPECT_STREQ(warm->getTitle(), "Warm");
    ASSERT_EQ(warm->countItems(), 1);
    auto* red = cmCast<UCommandMenuItem>(warm->getItem(0));
    ASSERT_NE(red, nullptr);
    EXPECT_STREQ(red->getTitle(), "Red");
    auto* plain = cmCast<UCommandMenuItem>(menu->getItem(2));
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->getTitle(), "Plain");

    red->select();
    EXPECT_TRUE(current->getItemColorValue("accent").equals(UColor::UColorRGB16(0xFF00, 0, 0)));
    FMessage select("MenuSelect");
    select.setInt("Tag", plain->getTag());
    EXPECT_EQ(manager.handleMessage(&select), 1);
    EXPECT_TRUE(current->getItemColorValue("accent").equals(UColor::UColorRGB16(0xFF00, 0xFF00, 0)));
}

TEST_F(ColorThemeTest, ThemeBitmapTintsByLuminanceAndShowsEachRetint)
{
    UColorThemeManager& manager = UColorThemeManager::instance();
    created.push_back(UColorTheme::kDefaultName);
    // White, black and a half-transparent mid grey (premultiplied).
    auto source = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(3, 1), 32));
    PlatformPixels::write(source->getRow(0), 0, PlatformPixels::make(255, 255, 255, 255));
    PlatformPixels::write(source->getRow(0), 1, PlatformPixels::make(255, 0, 0, 0));
    PlatformPixels::write(source->getRow(0), 2, PlatformPixels::make(128, 60, 60, 60));

    // The skin's factory makes the theme bitmap; its missing item is
    // created black, so the artwork starts black.
    SkinThemeBitmapFactory factory = getSkinThemeBitmapFactory();
    ASSERT_NE(factory, nullptr);
    CmRef<UBitmap> made = CmRef<UBitmap>::adopt(factory(source.get(), "accent"));
    auto* bitmap = cmCast<UColorThemeBitmap>(made.get());
    ASSERT_NE(bitmap, nullptr);
    UColorThemeItem* accent = manager.getCurrentTheme()->findItem("accent", false);
    ASSERT_NE(accent, nullptr);
    EXPECT_EQ(pixelAt(bitmap->getDelegate(), 0), PlatformPixels::make(255, 0, 0, 0));

    struct Step
    {
        float red, green, blue;
        uint32_t white, black, grey;
    };
    // Each pixel's grey level is multiplied by the item's fractions and its alpha is kept. A
    // fraction of 0.5 turns white's 255 into 127 and the grey's 60 into 30. The fraction 2.0 is
    // not limited beforehand: 60 becomes 120, while white's 510 stops at 255. Black stays black
    // under either tint.
    const Step steps[] = {
        {1.0f, 0.5f, 0.0f, PlatformPixels::make(255, 255, 127, 0), PlatformPixels::make(255, 0, 0, 0),
         PlatformPixels::make(128, 60, 30, 0)},
        {0.0f, 0.0f, 2.0f, PlatformPixels::make(255, 0, 0, 255), PlatformPixels::make(255, 0, 0, 0),
         PlatformPixels::make(128, 0, 0, 120)},
    };
    // Fetched once and used through both steps, so a retint has to change the pixels of this same
    // bitmap and not put another in its place.
    UBitmap* shown = bitmap->getDelegate();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.blue);
        // The image drawn so far is current before the change ...
        if (PlatformImage* image = shown->createImage())
            image->release();
        EXPECT_FALSE(shown->isDirty());
        accent->setRGB(step.red, step.green, step.blue);
        // Setting the item's colour alone is not relied on to redraw anything; the bitmap hears of
        // the change through this call, which names the item.
        manager.notifyThemeChanged(nullptr, accent);
        // ... and stale after it, so the next drawing shows the new tint.
        EXPECT_TRUE(shown->isDirty());
        EXPECT_EQ(pixelAt(shown, 0), step.white);
        EXPECT_EQ(pixelAt(shown, 1), step.black);
        EXPECT_EQ(pixelAt(shown, 2), step.grey);
    }
    // Another item's change leaves the bitmap as it is.
    UColorThemeItem* otherItem = manager.getCurrentTheme()->findItem("other", true);
    otherItem->setRGB(1.0f, 1.0f, 1.0f);
    manager.notifyThemeChanged(nullptr, otherItem);
    // The expected value is still the tint of the last step, as the bitmap follows "accent" and
    // not "other".
    EXPECT_EQ(pixelAt(shown, 0), steps[1].white);
}
