// The native progress-bar record: it needs a window, keeps its value inside
// its range whatever order the bounds come in, and displays itself into its
// window's surface inside its frame, filled up to its position.

#include <gtest/gtest.h>

#include <cairo.h>

#include <utility>

#include "platform/controls/platformprogressbar.h"
#include "platform/graphics/platformpixels.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Drives progress bars on real window records through creation, range setting and drawing. Both
// tests make the window first, since a bar is created into one, and dispose of the bar before the
// window. The drawing test compares pixels with each other instead of naming colours: pixelAt
// reads what display() left in the window's surface, and a track pixel kept from an empty bar
// serves as the reference.
uint32_t pixelAt(PlatformWindow* window, int32_t x, int32_t y)
{
    cairo_surface_t* surface = window->getSurface();
    // Cairo may hold drawing back, so the surface must be flushed before its bytes are read
    // directly.
    cairo_surface_flush(surface);
    // Rows are stride bytes apart, which can be more than the width needs.
    const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return PlatformPixels::read(row, x);
}

TEST(NativeProgressBar, NeedsAWindowAndKeepsItsValueInRange)
{
    EXPECT_EQ(PlatformProgressBar::create(nullptr, {0, 0, 100, 14}, 0, 0, 10, false), nullptr);
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 120, 40});
    EXPECT_EQ(PlatformProgressBar::create(window, {0, 0, -1, 14}, 0, 0, 10, false), nullptr);

    PlatformProgressBar* bar = PlatformProgressBar::create(window, {10, 10, 100, 14}, 50, 0, 10, true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), window);
    EXPECT_TRUE(bar->isIndeterminate());
    EXPECT_EQ(bar->getValue(), 10) << "created past its maximum";
    struct Step
    {
        int32_t minimum, maximum, value;
        int32_t wantMinimum, wantMaximum, wantValue;
    };
    const Step steps[] = {
        {0, 10000, 2500, 0, 10000, 2500},
        {0, 0, 2500, 0, 0, 0},     // a range of 0..0 holds only 0
        {20, 10, 15, 10, 10, 10},  // a maximum below the minimum takes the minimum along
        {-5, 5, -9, -5, 5, -5},
    };
    for (const Step& s : steps)
    {
        // All rows run on one bar, so each starts from the range the row before it left. Row four
        // sets -5..5 and then -9, which is held at -5.
        bar->setMinimum(s.minimum);
        bar->setMaximum(s.maximum);
        bar->setValue(s.value);
        EXPECT_EQ(bar->getMinimum(), s.wantMinimum) << s.minimum << ".." << s.maximum;
        EXPECT_EQ(bar->getMaximum(), s.wantMaximum) << s.minimum << ".." << s.maximum;
        EXPECT_EQ(bar->getValue(), s.wantValue) << s.minimum << ".." << s.maximum;
    }
    // The last row leaves the value on its minimum, so the fraction is (-5 - -5) / 10 = 0.
    EXPECT_FLOAT_EQ(bar->getFraction(), 0.0f);
    PlatformProgressBar::dispose(bar);
    PlatformWindow::dispose(window);
}

TEST(NativeProgressBar, DisplaysItselfInsideItsFrameFilledToItsPosition)
{
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 120, 40});
    PlatformProgressBar* bar = PlatformProgressBar::create(window, {10, 10, 100, 14}, 0, 0, 100, false);
    ASSERT_NE(bar, nullptr);
    bar->display();
    // The frame covers x 10 to 109, so at 50 of 100 the fill ends near x = 60. Column 85 stays
    // track and column 30 gets filled.
    const uint32_t empty = pixelAt(window, 85, 17);
    bar->setValue(50);
    bar->display();
    EXPECT_EQ(bar->getDisplayCount(), 2);
    EXPECT_NE(pixelAt(window, 30, 17), empty) << "the filled half";
    EXPECT_EQ(pixelAt(window, 85, 17), empty) << "the empty half";
    EXPECT_NE(PlatformPixels::alphaOf(empty), 0) << "the track is painted";
    for (auto [x, y] : {std::pair{5, 17}, std::pair{115, 17}, std::pair{50, 4}, std::pair{50, 30}})
        EXPECT_EQ(pixelAt(window, x, y), 0u) << x << "," << y << " lies outside the frame";

    const uint32_t filled = pixelAt(window, 30, 17);
    // Value and pixel stay the same here, so only the active state can change the colour.
    bar->deactivate();
    bar->display();
    EXPECT_NE(pixelAt(window, 30, 17), filled) << "an inactive bar is dimmed";
    PlatformProgressBar::dispose(bar);
    PlatformWindow::dispose(window);
}

}  // namespace
