// The product's views as orvelune-views draws them, each compared with its
// reference in snapshots/ (testsupport/drawing/snapshotcheck.h), and the
// check itself: it forgives a font's antialiasing but not a control that
// moved.

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/platformpixels.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "tools/views/viewpictures.h"

namespace
{

class ViewPicturesTest : public testing::Test
{
protected:
    // One instrument for every view: the process starts the library once.
    static void SetUpTestSuite()
    {
        pictures = new viewpictures::ViewPictures;
        viewpictures::Options options;
        options.skin = std::string(ORV_SOURCE_DIR) + "/product/skin/skin.xml";
        options.contentFolder = ORV_PIANO_CONTENT_FOLDER;
        opened = pictures->open(options, openError);
    }
    static void TearDownTestSuite()
    {
        delete pictures;
        pictures = nullptr;
    }
    static testsupport::SnapshotPicture draw(const std::string& name)
    {
        viewpictures::Picture picture;
        std::string error;
        EXPECT_TRUE(pictures->draw(name, picture, error)) << name << ": " << error;
        return testsupport::pictureFromPixels(picture.pixels.data(), picture.width, picture.height, picture.rowBytes);
    }
    static inline viewpictures::ViewPictures* pictures = nullptr;
    static inline bool opened = false;
    static inline std::string openError;
};

}  // namespace

TEST_F(ViewPicturesTest, EveryViewMatchesItsReference)
{
    ASSERT_TRUE(opened) << openError;
    for (const std::string& name : viewpictures::viewNames())
    {
        // What the full editor shows of the machine it runs on: the memory
        // read-outs of its Options page and the volumes in its browse tree;
        // and what the browser keeps for the process and the user's
        // settings: the file-type toggles and the preview volume.
        testsupport::SnapshotTolerance tolerance;
        if (name == "full-editor-skin-options")
            tolerance.ignored = {{515, 136, 601, 178}};
        else if (name == "full-editor-skin-import")
            tolerance.ignored = {{8, 147, 608, 337}};
        else if (name == "browser-skin-window")
            tolerance.ignored = {{0, 87, 600, 277}, {0, 48, 600, 68}, {430, 323, 542, 339}};
        EXPECT_TRUE(testsupport::matchesSnapshot(name, draw(name), tolerance)) << name;
    }
}

TEST_F(ViewPicturesTest, UnknownViewsAreRefused)
{
    ASSERT_TRUE(opened) << openError;
    viewpictures::Picture picture;
    std::string error;
    EXPECT_FALSE(pictures->draw("no-such-view", picture, error));
    EXPECT_NE(error.find("no-such-view"), std::string::npos);
}

TEST_F(ViewPicturesTest, TheCheckForgivesAntialiasingButNotAMovedControl)
{
    ASSERT_TRUE(opened) << openError;
    const testsupport::SnapshotPicture editor = draw("piano-editor");
    ASSERT_GT(editor.width, 0);
    const testsupport::SnapshotTolerance tolerance;
    // Every pixel a little lighter, as another font renderer's greys: same.
    testsupport::SnapshotPicture lighter = editor;
    for (uint32_t& pixel : lighter.pixels)
    {
        auto lift = [](uint8_t component) { return uint8_t(component > 235 ? 255 : component + 20); };
        pixel = PlatformPixels::make(PlatformPixels::alphaOf(pixel), lift(PlatformPixels::redOf(pixel)),
                                     lift(PlatformPixels::greenOf(pixel)), lift(PlatformPixels::blueOf(pixel)));
    }
    EXPECT_LE(testsupport::countDifferingPixels(lighter, editor, tolerance),
              testsupport::allowedDifferingPixels(editor, tolerance));
    // The whole picture one pixel to the right: edges match their neighbours.
    testsupport::SnapshotPicture shifted = editor;
    for (int32_t y = 0; y < editor.height; ++y)
        for (int32_t x = 1; x < editor.width; ++x)
            shifted.pixels[size_t(y) * editor.width + x] = editor.at(x - 1, y);
    EXPECT_LE(testsupport::countDifferingPixels(shifted, editor, tolerance),
              testsupport::allowedDifferingPixels(editor, tolerance));
    // The "Bright" button (82, 30 in the sound section at 12, 40; 68 x 24)
    // moved 12 pixels down: far too many pixels differ.
    testsupport::SnapshotPicture moved = editor;
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 68; ++x)
            moved.pixels[size_t(40 + 30 + 12 + y) * editor.width + 12 + 82 + x] = editor.at(12 + 82 + x, 40 + 30 + y);
    EXPECT_GT(testsupport::countDifferingPixels(moved, editor, tolerance),
              testsupport::allowedDifferingPixels(editor, tolerance));
    // Another size never matches.
    testsupport::SnapshotPicture smaller = editor;
    smaller.width -= 1;
    smaller.pixels.resize(size_t(smaller.width) * smaller.height);
    EXPECT_GT(testsupport::countDifferingPixels(smaller, editor, tolerance), 0);
}
