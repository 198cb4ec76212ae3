// A swatch of the scheme on a real device: the 39 colours, frames, bevels,
// tab panes, tabs, a separator, group boxes and progress bars, painted
// through the scheme with antialiasing off; and a theme element drawn by a
// view on a window.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "gui/tests/schemes/schemetesthelpers.h"
#include "gui/tests/views/viewhooktesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "platform/windows/platformwindow.h"

namespace
{

std::vector<uint32_t> region(UDIBitmap& bitmap, const URect& rect)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x)
            pixels.push_back(pixelAt(bitmap, x, y));
    return pixels;
}

// Cell n of a row of cells 50 x 26 with a gap of 10.
URect cell(int32_t row, int32_t n)
{
    return URect(8 + n * 60, row, 8 + n * 60 + 50, row + 26);
}

// Progress bar n: a progress view's rect starts at x = 0.
URect bar(int32_t row, int32_t n)
{
    return URect(0, row + n * 9, 120, row + n * 9 + 8);
}

// Equal but for the rounding of 16-bit components to 8 bits on the way.
bool closeColors(uint32_t pixel, uint32_t rgb)
{
    for (int32_t shift : {0, 8, 16})
    {
        int32_t a = int32_t(pixel >> shift & 0xFF), b = int32_t(rgb >> shift & 0xFF);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

}  // namespace

TEST_F(SchemeTest, SwatchPaintsEveryElementAndStateThroughTheScheme)
{
    CmRef<UScheme> scheme = initialised();
    constexpr int32_t kWidth = 500, kHeight = 220;
    constexpr int32_t kSwatchRow = 8, kFrameRow = 40, kTabRow = 76, kBarRow = 112, kBoxRow = 150;
    UDIBitmap bitmap(UPoint(kWidth, kHeight), 32);
    {
        UOffscreen device(&bitmap);
        ASSERT_NE(device.getContext(), nullptr);
        device.getContext()->setShouldAntialias(false);
        device.setBrush(UBrush::UBrushNamed(UColor::kWhite));
        device.fillRect(URect(0, 0, kWidth, kHeight));

        for (int32_t index = 0; index < UScheme::kColorCount; ++index)
        {
            device.setBrush(*scheme->getBrush(index));
            device.fillRect(URect(8 + index * 12, kSwatchRow, 18 + index * 12, kSwatchRow + 24));
        }
        const int32_t frameKinds[] = {0, 7, 8, 4, 5, 9, 10, 17};
        for (int32_t n = 0; n < 8; ++n)
            scheme->drawElement(device, cell(kFrameRow, n), frameKinds[n], nullptr);
        const int32_t tabKinds[] = {11, 12, 13, 14, 15, 16};
        for (int32_t n = 0; n < 6; ++n)
            scheme->drawElement(device, cell(kTabRow, n), tabKinds[n], nullptr);
        const float fractions[] = {-1.0f, 0.0f, 0.5f, 1.0f};
        for (int32_t n = 0; n < 4; ++n)
            scheme->drawProgress(device, bar(kBarRow, n), fractions[n], nullptr);
        scheme->drawElement(device, URect(8, kBoxRow, 158, kBoxRow + 60), 2, "Group");
        scheme->drawElement(device, URect(178, kBoxRow, 328, kBoxRow + 60), 3, nullptr);
        scheme->drawBevel(device, URect(348, kBoxRow, 398, kBoxRow + 26), false);
        scheme->drawBevel(device, URect(418, kBoxRow, 468, kBoxRow + 26), true);
        device.getContext()->synchronize();
    }

    for (int32_t index = 0; index < UScheme::kColorCount; ++index)
    {
        uint32_t pixel = pixelAt(bitmap, 12 + index * 12, kSwatchRow + 12);
        EXPECT_TRUE(closeColors(pixel, scheme->getColor(index).getRGB24())) << index << ": " << std::hex << pixel;
    }

    // Every element leaves a mark, and the states of one painter differ.
    const std::vector<uint32_t> blank(50 * 26, 0xFFFFFFFFu);
    for (int32_t row : {kFrameRow, kTabRow})
        for (int32_t n = 0; n < 6; ++n)
            EXPECT_NE(region(bitmap, cell(row, n)), blank) << row << " " << n;
    struct Pair
    {
        int32_t row, first, second;
        const char* what;
    };
    const Pair pairs[] = {
        {kFrameRow, 0, 2, "list frame active, inactive"},
        {kFrameRow, 0, 1, "list frame, text field frame"},
        {kFrameRow, 3, 4, "button face, pressed"},
        {kTabRow, 0, 1, "tab pane top, bottom"},
        {kTabRow, 2, 3, "tab front, back"},
        {kTabRow, 4, 5, "bottom tab front, back"},
        {kTabRow, 2, 4, "tab up, down"},
    };
    for (const Pair& pair : pairs)
        EXPECT_NE(region(bitmap, cell(pair.row, pair.first)), region(bitmap, cell(pair.row, pair.second))) << pair.what;
    // Below 0, empty, half, full.
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_NE(region(bitmap, bar(kBarRow, n)), region(bitmap, bar(kBarRow, n + 1))) << "progress bar " << n;
    // The bevel and its pressed form draw alike through drawElement 4 and 9.
    EXPECT_EQ(region(bitmap, cell(kFrameRow, 3)), region(bitmap, cell(kFrameRow, 5)));
}

TEST_F(SchemeTest, ThemeElementsFollowTheViewPortOntoTheWindow)
{
    viewtest::FakePlatform platform;
    viewtest::FakeWindows windows;
    CmRef<UScheme> scheme = initialised();

    // A view at (40, 20) draws a front tab over its whole 50 x 30 area.
    class TabView : public UView
    {
    public:
        TabView(const FTypes::Rect& frame, UScheme& scheme) : UView(frame), scheme(scheme) {}
        bool draw(const FTypes::Rect&) override
        {
            UDrawPort port(this);
            scheme.drawElement(port, URect(0, 0, 50, 30), UScheme::kTabFront, nullptr);
            return true;
        }
        UScheme& scheme;
    };
    viewtest::RecordingRoot* window = new viewtest::RecordingRoot(FTypes::Rect(0, 0, 120, 70));
    PlatformWindow* native = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 120, 70});
    windows.windows[window] = native;
    window->addChild(new TabView(FTypes::Rect(40, 20, 90, 50), *scheme));
    {
        UScreen* screen = new UScreen(window, nullptr);
        {
            UDrawPort port(window);
            port.setBrush(UBrush::UBrushNamed(UColor::kWhite));
            port.fillRect(URect(0, 0, 120, 70));
        }
        window->draw(FTypes::Rect(0, 0, 120, 70));
        screen->release();
    }

    cairo_surface_t* surface = native->getSurface();
    auto pixel = [surface](int32_t x, int32_t y)
    {
        const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return PlatformPixels::read(row, x);
    };
    const uint32_t white = pixel(0, 0);
    EXPECT_NE(pixel(40, 20), white);  // the tab's outline at the view's corner
    EXPECT_NE(pixel(89, 49), white);
    EXPECT_NE(pixel(60, 35), white);  // its face
    EXPECT_EQ(pixel(39, 35), white);  // nothing left of the view
    EXPECT_EQ(pixel(90, 35), white);  // nor right of it
    EXPECT_EQ(pixel(60, 19), white);
    window->release();
    PlatformWindow::dispose(native);
}
