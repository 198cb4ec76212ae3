// The push-button painter: kinds, states, adornments and the default pulse
// look different, nothing is painted outside the background bounds, and
// the push-button heights answer constants until the table has entries.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/platformgraphicscontext.h"
#include "platform/graphics/platformpixels.h"
#include "platform/theme/platformtheme.h"

namespace
{

using namespace PlatformTheme;

// The button at (15, 15) with size 30 x 20 leaves 15 pixels free on the left, top and right and 25
// below, where stray shadow or ring pixels would show up.
constexpr int32_t kCanvas = 60;
// All four bytes are equal, so the comparison does not depend on the byte order of a pixel.
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The button painted over (15, 15, 30, 20) on a white canvas, y downward,
// antialiasing off so that looks compare pixel for pixel.
std::vector<uint32_t> paint(const PushButtonDrawInfo& info, float width = 30, float height = 20)
{
    // One integer per pixel lets whole pixels be compared at once; the context sees the same
    // memory as bytes. The zeros it starts with are not white, hence the fill below.
    std::vector<uint32_t> pixels(size_t(kCanvas) * kCanvas);
    std::unique_ptr<PlatformGraphicsContext> context(PlatformGraphicsContext::create(
        reinterpret_cast<uint8_t*>(pixels.data()), kCanvas, kCanvas, kCanvas * PlatformPixels::kBytesPerPixel));
    EXPECT_TRUE(context);
    if (!context)
        return pixels;
    context->setShouldAntialias(false);
    context->setFillColor(1, 1, 1, 1);
    context->fillRect(0, 0, kCanvas, kCanvas);
    // y downward, as the drawing devices set it up.
    context->translate(0, kCanvas);
    // Together with the translation this makes pixel row y match button coordinate y. The bounds
    // check below relies on that when it compares rows with drawn.y.
    context->scale(1, -1);
    drawPushButton(*context, info, 15, 15, width, height);
    context->synchronize();
    return pixels;
}

// The phase is the distance between now and pulseStart, where 1.0 is a whole pulse. The start of
// 100 is arbitrary, and 100.5 and 101 are exact as doubles, so rounding cannot disturb the image
// comparison.
PushButtonDrawInfo look(int32_t kind, int32_t state, int32_t adornment, double phase = 0)
{
    PushButtonDrawInfo info;
    info.kind = kind;
    info.state = state;
    info.adornment = adornment;
    info.pulseStart = 100;
    info.now = 100 + phase;
    return info;
}

TEST(PushButtonPainter, KindsStatesAdornmentsAndThePulseLookDifferent)
{
    struct Case
    {
        const char* what;
        PushButtonDrawInfo info;
    };
    // The order matters: the checks after the loop refer to looks[4], the inactive button, and
    // looks[5], the default one at phase 0. Insert new cases at the end or adjust those indexes.
    const Case cases[] = {
        {"normal", look(kPushButtonNormal, kButtonActive, kAdornmentNone)},
        {"small", look(kPushButtonSmall, kButtonActive, kAdornmentNone)},
        {"mini", look(kPushButtonMini, kButtonActive, kAdornmentNone)},
        {"pressed", look(kPushButtonNormal, kButtonPressed, kAdornmentNone)},
        {"inactive", look(kPushButtonNormal, kButtonInactive, kAdornmentNone)},
        {"default", look(kPushButtonNormal, kButtonActive, kAdornmentDefault)},
        {"default half a pulse later", look(kPushButtonNormal, kButtonActive, kAdornmentDefault, 0.5)},
        {"focused", look(kPushButtonNormal, kButtonActive, kAdornmentFocus)},
        {"default and focused", look(kPushButtonNormal, kButtonActive, kAdornmentDefault | kAdornmentFocus)},
    };
    std::vector<std::vector<uint32_t>> looks;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> pixels = paint(c.info);
        // Each image is compared with the earlier ones only, which covers every pair once. Looks
        // are stored in case order, so cases[i] names the right one.
        for (size_t i = 0; i < looks.size(); i++)
            EXPECT_NE(pixels, looks[i]) << "same as " << cases[i].what;
        looks.push_back(pixels);

        // Nothing outside the background bounds, something inside them.
        const Bounds drawn = getPushButtonBackgroundBounds(c.info, 15, 15, 30, 20);
        bool inside = false;
        for (int32_t y = 0; y < kCanvas; y++)
            for (int32_t x = 0; x < kCanvas; x++)
            {
                // The far edges are excluded: a width of 30 from x 15 covers columns 15 to 44.
                const bool within =
                    x >= drawn.x && x < drawn.x + drawn.width && y >= drawn.y && y < drawn.y + drawn.height;
                const uint32_t pixel = pixels[size_t(y) * kCanvas + x];
                if (!within)
                {
                    // ASSERT ends the test at the first stray pixel instead of reporting possibly
                    // thousands of them.
                    ASSERT_EQ(pixel, kWhite) << x << "," << y;
                }
                inside = inside || pixel != kWhite;
            }
        EXPECT_TRUE(inside);
    }
    // A whole pulse later the default button looks as at its start; an
    // inactive default button does not pulse.
    EXPECT_EQ(paint(look(kPushButtonNormal, kButtonActive, kAdornmentDefault, 1.0)), looks[5]);
    // looks[4] was painted without an adornment, so the default mark must leave no trace on an
    // inactive button.
    EXPECT_EQ(paint(look(kPushButtonNormal, kButtonInactive, kAdornmentDefault)), looks[4]);
    // Empty faces paint nothing.
    EXPECT_EQ(paint(look(kPushButtonNormal, kButtonActive, kAdornmentFocus), 0, 20),
              std::vector<uint32_t>(size_t(kCanvas) * kCanvas, kWhite));
}

TEST(PushButtonPainter, BackgroundBoundsGrowByTheShadowAndTheFocusRing)
{
    // The shadow adds to the height only; origin and width stay those of the face.
    const Bounds plain =
        getPushButtonBackgroundBounds(look(kPushButtonNormal, kButtonActive, kAdornmentNone), 10, 20, 80, 26);
    EXPECT_EQ((std::vector<float>{plain.x, plain.y, plain.width, plain.height}),
              (std::vector<float>{10, 20, 80, 26 + kPushButtonShadow}));
    // A ring of width r moves the origin by r and adds 2r to each size, so the right edge goes
    // from 90 to 90 + r. Kind and state differ from the plain case, yet the shadow is added just
    // the same.
    const Bounds focused =
        getPushButtonBackgroundBounds(look(kPushButtonMini, kButtonPressed, kAdornmentFocus), 10, 20, 80, 26);
    EXPECT_EQ((std::vector<float>{focused.x, focused.y, focused.width, focused.height}),
              (std::vector<float>{10 - kPushButtonFocusRing, 20 - kPushButtonFocusRing, 80 + 2 * kPushButtonFocusRing,
                                  26 + kPushButtonShadow + 2 * kPushButtonFocusRing}));
}

TEST(PushButtonPainter, PushButtonHeightsAnswerConstantsUntilTheTableHasThem)
{
    int32_t normal = 0;
    int32_t small = 0;
    ASSERT_TRUE(getMetric(kMetricPushButtonHeight, normal));
    ASSERT_TRUE(getMetric(kMetricSmallPushButtonHeight, small));
    EXPECT_EQ(normal, kPushButtonHeight);
    EXPECT_EQ(small, kSmallPushButtonHeight);
    const int32_t custom = 23;
    setMetric(kMetricPushButtonHeight, &custom);
    // From here on the checks are EXPECT, so clearTable is reached even after a failure. No
    // fixture empties the table here, and the 23 would otherwise stay for later tests.
    EXPECT_TRUE(getMetric(kMetricPushButtonHeight, normal));
    EXPECT_EQ(normal, 23);
    clearTable();
    EXPECT_TRUE(getMetric(kMetricPushButtonHeight, normal));
    EXPECT_EQ(normal, kPushButtonHeight);
}

}  // namespace
