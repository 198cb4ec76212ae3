// A skin's bitmaps, film strip, nine-part and theme bitmaps drawn into one
// picture before and after the colour theme changes: only the theme bitmap
// changes its tint.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/object/cmcast.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/themes/ucolorthemebitmap.h"
#include "gui/themes/ucolorthememanager.h"
#include "platform/graphics/platformpixels.h"

using namespace skinload;

namespace
{

class ThemeSnapshotTest : public SkinImageTest
{
protected:
    void TearDown() override
    {
        // The manager is shared by the whole process, so the accent colour set here would
        // otherwise carry over into later tests.
        UColorThemeManager::instance().removeTheme(UColorTheme::kDefaultName);
        SkinImageTest::TearDown();
    }
};

}  // namespace

TEST_F(ThemeSnapshotTest, ThemeBitmapsChangeTintWithTheTheme)
{
    std::string folder = copySkin("derived");
    std::string images = std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/";
    fs::create_directory(folder + "/images");
    fs::copy_file(images + "rgb24_2x2.bmp", folder + "/images/icon.bmp");
    fs::copy_file(images + "rgba3x2.png", folder + "/images/wide.png");
    FNPath path = nativeFile(folder + "/skin.xml");
    UIWizard* wizard = UIWizard::getInstance();
    ASSERT_TRUE(wizard->loadFromPath(&path)) << wizard->getErrorText();
    UIDescription* description = wizard->getDescription();

    UColorThemeManager& manager = UColorThemeManager::instance();
    // The current theme is asked for after the skin has loaded, because loading a skin can make
    // another theme current.
    manager.getCurrentTheme()->findItem("accent", true)->setRGB(1.0f, 0.25f, 0.0f);
    auto* tinted = cmCast<UColorThemeBitmap>(description->getBitmap("tinted"));
    ASSERT_NE(tinted, nullptr);
    manager.notifyThemeChanged(nullptr, nullptr);

    // Each bitmap scaled up in its own 24 x 24 cell.
    const char* const names[] = {"knob", "knobStrip", "wide", "nine", "tinted"};
    auto draw = [&]
    {
        auto canvas = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(24 * 5, 24), 32));
        {
            // The inner block ends the offscreen's life before the canvas is returned and its
            // pixels are read.
            UOffscreen offscreen(canvas.get());
            int32_t x = 0;
            for (const char* name : names)
            {
                UBitmap* bitmap = description->getBitmap(name);
                // A lambda that returns a value cannot use ASSERT, so a missing bitmap is reported
                // and skipped. x still moves on, which keeps the later bitmaps in their own cells.
                EXPECT_NE(bitmap, nullptr) << name;
                if (bitmap)
                    offscreen.drawBitmap(bitmap, bitmap->getRect(), URect(x, 0, x + 24, 24), UBitmap::kModeCopy);
                x += 24;
            }
        }
        return canvas;
    };
    CmRef<UDIBitmap> before = draw();
    // Red and blue swap while green stays at 0.25, so each tint lacks one component entirely and
    // the checks below can look for an exact 0.
    manager.getCurrentTheme()->findItem("accent", false)->setRGB(0.0f, 0.25f, 1.0f);
    manager.notifyThemeChanged(nullptr, nullptr);
    CmRef<UDIBitmap> after = draw();

    // Cell centres: the theme bitmap's cell alone differs.
    for (int32_t cell = 0; cell < 5; ++cell)
    {
        // Row 12 and column cell * 24 + 12 are the middle of a cell; for cell 4 that is column
        // 108.
        const uint32_t was = PlatformPixels::read(before->getRow(12), cell * 24 + 12);
        const uint32_t now = PlatformPixels::read(after->getRow(12), cell * 24 + 12);
        if (cell == 4)
        {
            EXPECT_NE(was, now);
            EXPECT_EQ(PlatformPixels::blueOf(was), 0);  // red-orange before
            EXPECT_EQ(PlatformPixels::redOf(now), 0);   // blue after
        }
        else
            EXPECT_EQ(was, now) << names[cell];
    }
}
