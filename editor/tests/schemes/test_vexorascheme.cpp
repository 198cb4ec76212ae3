// The instrument's schemes: the progress bar drawn from the skin bitmap (on
// a recording device and, as a snapshot, on a real one), the skin scroll
// bars and when the toolkit's are used instead, the dialog scheme's white
// background and standard font, the system icons taken at a skin change,
// and both schemes made by class name.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "editor/schemes/vexorascheme.h"
#include "editor/startup/vexoraskinresources.h"
#include "editor/tests/startup/vexoraskinfixture.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/controls/ubitmapscrollbar.h"
#include "gui/fonts/ufonttable.h"
#include "gui/icons/uicondict.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/skin/resources/uskinbitmap.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "platform/files/platformfolders.h"
#include "platform/graphics/platformpngwriter.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

// Draws and creates things through a VexoraScheme and a VexoraDialogScheme while a test skin is
// loaded, then checks what came out. The fixture gives each test a new scheme with two known
// colours. Each test then loads a skin, often with its definition text edited first, because
// bitmaps, frames and icons come from the loaded skin. Progress bars go either to a recording
// device, whose calls are compared as strings, or to a bitmap whose pixels are sampled. The scroll
// bar and icon tests also change process-wide settings, which they put back at their end.
constexpr uint32_t kIndeterminateRGB = 0xC00000;
// Differs from kIndeterminateRGB so that a recorded setBrush shows which part of the bar is being
// filled: this one marks the done part when no bitmap is there.
constexpr uint32_t kHighlightRGB = 0x0000C0;

class VexoraSchemeTest : public vexoraskin::VexoraSkinTest
{
protected:
    void SetUp() override
    {
        VexoraSkinTest::SetUp();
        vexora->setColor(VexoraScheme::kIndeterminateBrush, UColor::UColorFromRGB24(kIndeterminateRGB));
        vexora->setColor(25, UColor::UColorFromRGB24(kHighlightRGB));
    }
    void TearDown() override
    {
        // Drops this reference before the base fixture tears down, so whatever the base set up
        // still exists at that moment.
        vexora = nullptr;
        VexoraSkinTest::TearDown();
    }

    // The calls of the names, each as name and integer arguments.
    static std::vector<std::string> shapes(const RecordingDrawDevice& device)
    {
        // One string per call, such as "fillRect 60 0 210 12", so a whole drawing can be compared
        // in order with a list of literals.
        std::vector<std::string> out;
        for (const RecordingDrawDevice::Call& call : device.getCalls())
        {
            // Font changes are left out here so that the expected lists hold only brushes and
            // shapes; the progress test checks the font separately.
            if (call.name == "setFont")
                continue;
            std::string line = call.name;
            for (int32_t argument : call.arguments)
                line += " " + std::to_string(argument);
            if (!call.text.empty())
                line += " '" + call.text + "'";
            out.push_back(line);
        }
        return out;
    }

    // Created with the fixture object, which gtest makes anew for each test, so colours set in one
    // test don't reach the next.
    CmRef<VexoraScheme> vexora = CmRef<VexoraScheme>::adopt(new VexoraScheme);
};

}  // namespace

TEST_F(VexoraSchemeTest, ProgressBarShowsTheBitmapHalvesSplitAtTheFraction)
{
    ASSERT_TRUE(loadSkin()) << UIWizard::getInstance()->getErrorText();
    const URect bar(0, 0, 200, 12);
    // The colour is written in decimal, as shapes() does, which makes this "setBrush 0 12582912".
    const std::string brush17 = "setBrush 0 " + std::to_string(kIndeterminateRGB);
    // Every ordered comparison with NaN is false, so range checks alone may let it through; the
    // table expects it to draw like 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the drawBitmap strings the first four numbers are the source rectangle and the next four
    // the target. The bitmap is 100 by 20 with two halves of 10 rows, and the bar is 200 wide, so
    // 0.5 splits the source at column 50 and the bar at 100.
    const struct
    {
        const char* label;
        float fraction;
        const char* text;
        std::vector<std::string> calls;
    } cases[] = {
        {"half: done columns 0..50 of the lower half, the rest 50..100 of the upper",
         0.5f,
         nullptr,
         {"drawBitmap 0 10 50 20 0 0 100 12 4", "drawBitmap 50 0 100 10 100 0 200 12 4"}},
        {"empty: the upper half only", 0.0f, nullptr, {"drawBitmap 0 0 100 10 0 0 200 12 4"}},
        {"full: the lower half only, then the text",
         1.0f,
         "Done",
         {"drawBitmap 0 10 100 20 0 0 200 12 4", "drawText 'Done'"}},
        {"above 1 stays inside the bar", 1.5f, nullptr, {"drawBitmap 0 10 100 20 0 0 200 12 4"}},
        {"no number counts as empty", nan, nullptr, {"drawBitmap 0 0 100 10 0 0 200 12 4"}},
        {"indeterminate: brush 17, no text", -1.0f, "Busy", {brush17, "fillRect 0 0 200 12"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new device for each case, so the recorded calls start empty.
        RecordingDrawDevice device;
        vexora->drawProgress(device, bar, c.fraction, c.text);
        std::vector<std::string> calls = shapes(device);
        // drawTextInRect measures and places the text itself: only the text
        // matters here.
        for (std::string& call : calls)
            if (call.rfind("drawText ", 0) == 0)
                call = "drawText '" + call.substr(call.find('\'') + 1);
        EXPECT_EQ(calls, c.calls);
        // The text font: the scheme's font 4, transparent, in colour 31.
        ASSERT_FALSE(device.callsNamed("setFont").empty());
        // Checked for every case, including those with a null text, so the font is set even when
        // no text is drawn.
        EXPECT_EQ(device.getFont().getMode(), 0);
        EXPECT_EQ(device.getFont().getColor().getRGB24(), vexora->getColor(31).getRGB24());
    }
}

TEST_F(VexoraSchemeTest, ProgressBarWithoutTheBitmapFillsBothParts)
{
    // Renaming the bitmap in the skin text leaves the skin loadable but with nothing under the
    // name "progressBar".
    ASSERT_TRUE(loadSkin([](std::string& text) { replaceAll(text, "name=\"progressBar\"", "name=\"unused\""); }));
    RecordingDrawDevice device;
    // The bar starts at 10 and is 200 wide, so a quarter is 50 pixels and the split lies at 60.
    // The remaining part, 60 to 210, is expected first, then the done part, 10 to 60.
    vexora->drawProgress(device, URect(10, 0, 210, 12), 0.25f, nullptr);
    EXPECT_EQ(shapes(device),
              (std::vector<std::string>{"setBrush 0 " + std::to_string(kIndeterminateRGB), "fillRect 60 0 210 12",
                                        "setBrush 0 " + std::to_string(kHighlightRGB), "fillRect 10 0 60 12"}));
}

TEST_F(VexoraSchemeTest, ProgressSnapshotOnTheCairoDevice)
{
    ASSERT_TRUE(loadSkin());
    constexpr int32_t kWidth = 220, kRow = 20;
    const float fractions[] = {-1.0f, 0.0f, 0.5f, 1.0f};
    // Four rows of 20 plus 10 make 90 pixels of height; the last bar covers 70 to 82, so white
    // stays visible around every bar.
    UDIBitmap bitmap(UPoint(kWidth, kRow * 4 + 10), 32);
    {
        // The device lives only in this block, so drawing is over and the device gone before the
        // pixels are read.
        UOffscreen device(&bitmap);
        ASSERT_NE(device.getContext(), nullptr);
        device.setBrush(UBrush::UBrushNamed(UColor::kWhite));
        device.fillRect(URect(0, 0, kWidth, kRow * 4 + 10));
        for (int32_t n = 0; n < 4; ++n)
            vexora->drawProgress(device, URect(10, 10 + n * kRow, 210, 10 + n * kRow + 12), fractions[n], nullptr);
        device.getContext()->synchronize();
    }
    auto rgb = [&](int32_t x, int32_t y) { return pixelAt(bitmap, x, y) & 0xFFFFFF; };
    // Allows a difference of 4 per channel, as scaling may blend neighbouring columns. With one
    // step of brightness per column, an expected 150 accepts 146 to 154.
    auto near = [](uint32_t pixel, uint32_t expected)
    {
        for (int32_t shift : {0, 8, 16})
        {
            // Both channels become signed before the subtraction; an unsigned difference would
            // wrap when the pixel is the darker one.
            const int32_t a = int32_t(pixel >> shift & 0xFF), b = int32_t(expected >> shift & 0xFF);
            if (std::abs(a - b) > 4)
                return false;
        }
        return true;
    };
    // Column c of the upper half is grey 200 - c, of the lower half green
    // 255 - c; the 200-pixel bar shows a 100-pixel bitmap twice as wide.
    const int32_t middle = 16;
    EXPECT_TRUE(near(rgb(110, middle), kIndeterminateRGB)) << std::hex << rgb(110, middle);
    // The bars are 12 high and start at 10, so their middles lie at 16, 36, 56 and 76.
    const int32_t empty = middle + kRow, half = middle + 2 * kRow, full = middle + 3 * kRow;
    // Position 110 is 100 pixels into the bar, hence bitmap column 50, and 200 - 50 is 150, or
    // 0x96.
    EXPECT_TRUE(near(rgb(110, empty), 0x969696)) << "column 50 empty: " << std::hex << rgb(110, empty);
    // Position 60 gives column (60 - 10) / 2 = 25, and 255 - 25 is 230, the 0xE6 in the green
    // channel.
    EXPECT_TRUE(near(rgb(60, half), 0x14E628)) << "column 25 done: " << std::hex << rgb(60, half);
    EXPECT_TRUE(near(rgb(160, half), 0x7D7D7D)) << "column 75 empty: " << std::hex << rgb(160, half);
    EXPECT_TRUE(near(rgb(110, full), 0x14CD28)) << "column 50 done: " << std::hex << rgb(110, full);
    EXPECT_TRUE(near(rgb(5, half), 0xFFFFFF)) << "nothing left of the bar";
    EXPECT_TRUE(near(rgb(215, half), 0xFFFFFF)) << "nothing right of it";

    // The samples above tell which bar is wrong; this compares the whole picture with the stored
    // one.
    EXPECT_TRUE(testsupport::matchesSnapshot("editor-progress", bitmap.getPixelMemory(), bitmap.getWidth(),
                                             bitmap.getHeight(), bitmap.getRowBytes()));
}

TEST_F(VexoraSchemeTest, ScrollBarsComeFromTheSkinOnlyWithTwelveFramesAndNativeBarsOff)
{
    // Empties the creator slot for scroll bars before the UScrollBar initializer runs, and keeps
    // the earlier creator to put back after the cases.
    UScheme::ControlCreator saved = UScheme::setControlCreator(VexoraScheme::kScrollBarKind, nullptr);
    startuptables::runInitializer("UScrollBar");
    CmRef<VexoraDialogScheme> dialogScheme = CmRef<VexoraDialogScheme>::adopt(new VexoraDialogScheme(vexora.get()));
    const struct
    {
        const char* label;
        // Changes the skin text before it is loaded; the null one in the first case leaves the
        // text as it is.
        std::function<void(std::string&)> edit;
        bool skinBar;
    } cases[] = {
        {"twelve frames", nullptr, true},
        {"eleven frames",
         [](std::string& t) { replaceAll(t, "<bitmap name=\"up\" path=\"images/scrollframe.png\"/>", ""); }, false},
        {"native bars asked for",
         [](std::string& t)
         { replaceAll(t, "<definitions>", "<definitions><define name=\"Use Native Scrollbars\" value=\"1\"/>"); },
         false},
        {"native bars off",
         [](std::string& t)
         { replaceAll(t, "<definitions>", "<definitions><define name=\"Use Native Scrollbars\" value=\"0\"/>"); },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(loadSkin(c.edit)) << UIWizard::getInstance()->getErrorText();
        CmRef<UView> bar = CmRef<UView>::adopt(vexora->createControl(4, URect(0, 0, 16, 100), 1, nullptr, nullptr));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isKindOf("UBitmapScrollBar"), c.skinBar);
        // Together with the check above, exactly one of the two kinds must match, so a skin bar
        // may not also count as a UScrollBar.
        EXPECT_EQ(bar->isKindOf("UScrollBar"), !c.skinBar);
        if (c.skinBar)
        {
            EXPECT_EQ(static_cast<UBitmapScrollBar*>(bar.get())->getStyle(), 1u) << "the options are the bar's style";
        }
        // Dialogs always get the toolkit's bar.
        CmRef<UView> inDialog =
            CmRef<UView>::adopt(dialogScheme->createControl(4, URect(0, 0, 16, 100), 1, nullptr, nullptr));
        ASSERT_NE(inDialog, nullptr);
        EXPECT_FALSE(inDialog->isKindOf("UBitmapScrollBar"));
    }
    // Other kinds go to the toolkit's factory.
    EXPECT_EQ(vexora->createControl(9, URect(0, 0, 10, 10), 0, nullptr, nullptr), nullptr);
    UScheme::setControlCreator(VexoraScheme::kScrollBarKind, saved);
}

TEST_F(VexoraSchemeTest, DialogSchemeIsWhiteWithTheStandardFontAndForwardsTheRest)
{
    // Gives the wrapped scheme a dark background, so the white found below can't have come from
    // it.
    vexora->setColor(VexoraDialogScheme::kBackgroundIndex, UColor::UColorFromRGB24(0x102030));
    vexora->setColor(5, UColor::UColorFromRGB24(0x405060));
    VexoraDialogScheme dialog(vexora.get());
    EXPECT_EQ(dialog.getColor(28).getRGB24(), 0xFFFFFFu);
    EXPECT_EQ(dialog.getBrush(28)->getColor().getRGB24(), 0xFFFFFFu);
    EXPECT_EQ(dialog.getColor(5).getRGB24(), 0x405060u);
    // Compares pointers: the dialog scheme hands out the wrapped scheme's own brush, not an equal
    // copy.
    EXPECT_EQ(dialog.getBrush(5), vexora->getBrush(5));
    EXPECT_EQ(dialog.getFont(4), vexora->getFont(4));
    UFontDesc* standard = UFontTable::instance()->getStandardFont();
    // The font table may have no standard font, in which case an empty name is expected.
    EXPECT_STREQ(dialog.getFont(9)->getName(), standard ? standard->getName() : "");
    EXPECT_NE(dialog.getFont(9), vexora->getFont(9));
}

TEST_F(VexoraSchemeTest, BothSchemesAreMadeByClassName)
{
    // Must come before the dialog scheme is made: creation by class name passes no delegate, and
    // the last check shows that the main scheme becomes it.
    UScheme::setMainScheme(vexora.get());
    CmRef<CmObject> made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("VexoraScheme"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("UScheme"));
    EXPECT_STREQ(made->getClassName(), "VexoraScheme");
    CmRef<CmObject> dialog =
        CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("VexoraDialogScheme"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isKindOf("UDialogScheme"));
    EXPECT_EQ(static_cast<VexoraDialogScheme*>(dialog.get())->getDelegate(), vexora.get());
}

TEST_F(VexoraSchemeTest, SkinChangeTakesTheSystemFolderIconWhenItLoads)
{
    const std::string contents = scratch.at("Contents");
    std::filesystem::create_directories(contents + "/Resources/icons");
    // Only its address matters, as the test compares pointers and never looks at the pixels.
    CmRef<UBitmap> compactDisc = CmRef<UBitmap>::adopt(new UBitmap(UPoint(16, 16)));

    // No icon set: the skin's folder icon stays, the dictionary keeps its
    // own; the disc drive, missing from the skin, becomes the "CD-ROM" icon.
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, contents.c_str());
    {
        UIconDict dictionary;
        // Set before loadSkin, because the icons are taken while the skin changes.
        dictionary.setNamedIcon("CD-ROM", compactDisc.get(), false, 0);
        UBitmap* dictionaryFolder = dictionary.getFolderIcon();
        ASSERT_TRUE(loadSkin());
        EXPECT_EQ(VexoraSkinResources::getFolderIcon(),
                  static_cast<UBitmap*>(VexoraSkinResources::getBitmap(VexoraSkinResources::kFolderIcon)));
        EXPECT_EQ(dictionary.getFolderIcon(), dictionaryFolder);
        EXPECT_EQ(VexoraSkinResources::getDiscDriveIcon(), compactDisc.get());
    }

    // With the platform's folder icon: it becomes the program's and both of
    // the dictionary's folder icons at the next skin change.
    VexoraSkinResources::release();
    std::filesystem::copy_file(std::string(ORV_SOURCE_DIR) + "/platform/icons/png/folder.png",
                               contents + "/Resources/icons/folder.png");
    {
        UIconDict dictionary;
        ASSERT_TRUE(loadSkin());
        // The cast yields null for a bitmap that isn't a UIconBitmap, which tells the platform's
        // icon from an ordinary skin bitmap.
        auto* folder = dynamic_cast<UIconBitmap*>(VexoraSkinResources::getFolderIcon());
        ASSERT_NE(folder, nullptr);
        EXPECT_TRUE(folder->hasIcon());
        EXPECT_EQ(dictionary.getFolderIcon(), folder);
        EXPECT_EQ(dictionary.getOpenFolderIcon(), folder);
        // This dictionary is a new one, so the "CD-ROM" icon set in the first half is gone.
        EXPECT_EQ(VexoraSkinResources::getDiscDriveIcon(),
                  static_cast<UBitmap*>(VexoraSkinResources::getBitmap(VexoraSkinResources::kDiscDriveIcon)))
            << "without a CD-ROM icon the skin's stays";
    }
    // Removes the override, so later tests no longer look in the scratch folder.
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
}
