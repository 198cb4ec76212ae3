// The disclosure triangle: where its corners lie for each state, and that
// the painted pixels point right when collapsed and down when expanded,
// inside the 9 x 9 box of the outline views.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/platformgraphicscontext.h"
#include "platform/theme/platformdisclosure.h"

namespace
{

constexpr int32_t kSize = 20;

// Dark pixels of a triangle painted into the box (5, 5, 9, 9) of a white
// 20 x 20 canvas, flipped as the draw devices flip it (y downward); one flag
// per pixel, row by row.
std::vector<bool> paintTriangle(bool expanded, int32_t state)
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    std::unique_ptr<PlatformGraphicsContext> context(
        PlatformGraphicsContext::create(pixels.data(), kSize, kSize, kSize * 4));
    std::vector<bool> dark(size_t(kSize) * kSize, false);
    if (!context)
        return dark;
    context->translate(0, kSize);
    context->scale(1, -1);
    context->setShouldAntialias(false);
    context->setFillColor(1, 1, 1, 1);
    context->fillRect(0, 0, kSize, kSize);
    PlatformTheme::drawDisclosureTriangle(*context, state, expanded, 5, 5, 9, 9);
    context->synchronize();
    for (int32_t i = 0; i < kSize * kSize; ++i)
        dark[size_t(i)] = pixels[size_t(i) * 4 + 1] < 0xC0;  // the green byte in either byte order
    return dark;
}

int32_t countRow(const std::vector<bool>& dark, int32_t y)
{
    int32_t n = 0;
    for (int32_t x = 0; x < kSize; ++x)
        n += dark[size_t(y * kSize + x)] ? 1 : 0;
    return n;
}

int32_t countColumn(const std::vector<bool>& dark, int32_t x)
{
    int32_t n = 0;
    for (int32_t y = 0; y < kSize; ++y)
        n += dark[size_t(y * kSize + x)] ? 1 : 0;
    return n;
}

}  // namespace

TEST(DisclosureTriangle, CornersPointRightWhenCollapsedAndDownWhenExpanded)
{
    PlatformTheme::DisclosurePoint corners[3];
    ASSERT_TRUE(PlatformTheme::getDisclosureTriangleShape(false, 5, 5, 9, 9, corners));
    // Collapsed: two corners share the left edge, the tip lies right, halfway down.
    EXPECT_FLOAT_EQ(corners[0].x, corners[2].x);
    EXPECT_GT(corners[1].x, corners[0].x + 5);
    EXPECT_FLOAT_EQ(corners[1].y, 9.5f);
    ASSERT_TRUE(PlatformTheme::getDisclosureTriangleShape(true, 5, 5, 9, 9, corners));
    // Expanded: two corners share the top edge, the tip lies below, halfway across.
    EXPECT_FLOAT_EQ(corners[0].y, corners[1].y);
    EXPECT_GT(corners[2].y, corners[0].y + 5);
    EXPECT_FLOAT_EQ(corners[2].x, 9.5f);
    for (const PlatformTheme::DisclosurePoint& p : corners)
    {
        EXPECT_GE(p.x, 5.0f);
        EXPECT_LE(p.x, 14.0f);
        EXPECT_GE(p.y, 5.0f);
        EXPECT_LE(p.y, 14.0f);
    }
    PlatformTheme::DisclosurePoint untouched[3] = {{1, 2}, {3, 4}, {5, 6}};
    EXPECT_FALSE(PlatformTheme::getDisclosureTriangleShape(true, 5, 5, 0, 9, untouched));
    EXPECT_FLOAT_EQ(untouched[0].x, 1.0f);
}

TEST(DisclosureTriangle, PaintedPixelsStayInTheBoxAndPointTheRightWay)
{
    const struct
    {
        const char* what;
        bool expanded;
    } cases[] = {{"collapsed", false}, {"expanded", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<bool> dark = paintTriangle(c.expanded, PlatformTheme::kDisclosureActive);
        int32_t inside = 0;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                if (dark[size_t(y * kSize + x)])
                {
                    EXPECT_TRUE(x >= 5 && x < 14 && y >= 5 && y < 14) << "pixel " << x << "," << y;
                    ++inside;
                }
        EXPECT_GT(inside, 20);
        if (c.expanded)
        {
            // Wide at the top, narrow at the bottom.
            EXPECT_GT(countRow(dark, 7), countRow(dark, 11) + 3);
            EXPECT_EQ(countColumn(dark, 6), countColumn(dark, 12)) << "symmetric across";
        }
        else
        {
            // Tall at the left, short at the right.
            EXPECT_GT(countColumn(dark, 7), countColumn(dark, 11) + 3);
            EXPECT_EQ(countRow(dark, 6), countRow(dark, 12)) << "symmetric top to bottom";
        }
    }
    // The empty box paints nothing; an inactive triangle is lighter than the
    // active one but still drawn.
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0xFF);
    std::unique_ptr<PlatformGraphicsContext> context(
        PlatformGraphicsContext::create(pixels.data(), kSize, kSize, kSize * 4));
    ASSERT_TRUE(context);
    PlatformTheme::drawDisclosureTriangle(*context, PlatformTheme::kDisclosureActive, false, 5, 5, 9, 0);
    context->synchronize();
    for (uint8_t byte : pixels)
        ASSERT_EQ(byte, 0xFF);
    const std::vector<bool> inactive = paintTriangle(false, PlatformTheme::kDisclosureInactive);
    EXPECT_GT(std::count(inactive.begin(), inactive.end(), true), 0);
}
