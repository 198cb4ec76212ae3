/*
 * Exercises the theme code from two sides: the process-wide table of colours and metrics, and the
 * painters that draw elements and buttons into a small pixel buffer. The painting tests share one
 * helper, which hands a painter a fresh white canvas and returns the raw bytes, so looks are
 * compared with each other as whole images instead of with stored pictures. Only the frame test
 * reads single pixels and expects exact colours. Tests that write to the table run in the fixture,
 * because entries outlive the test that set them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/platformgraphicscontext.h"
#include "platform/theme/platformtheme.h"

namespace
{

// Empties the process-wide theme table when the test ends.
class ThemeTable : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has ended the test early, so entries left behind cannot change what
    // a later test reads.
    void TearDown() override { PlatformTheme::clearTable(); }
};

// Boxes must leave room for what is painted around them: the widest one here ends at 4 + 30 = 34,
// and a frame's two extra pixels still fit below 40.
constexpr int32_t kSize = 40;

// The element painted in that state over a white 40 x 40 canvas, with
// antialiasing off so that painters compare pixel for pixel.
template<typename Painter>
std::vector<uint8_t> paintWith(Painter painter)
{
    // Four bytes per pixel, all zero at first. Declared before the context that draws into this
    // memory, so it is destroyed after it.
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    std::unique_ptr<PlatformGraphicsContext> context(
        PlatformGraphicsContext::create(pixels.data(), kSize, kSize, kSize * 4));
    EXPECT_TRUE(context);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and the zeroed canvas is returned instead of dereferencing null.
    if (!context)
        return pixels;
    context->setShouldAntialias(false);
    context->setFillColor(1, 1, 1, 1);
    context->fillRect(0, 0, kSize, kSize);
    painter(*context);
    // Must come before the bytes are compared, so that no drawing is still pending when the buffer
    // is handed back.
    context->synchronize();
    return pixels;
}

std::vector<uint8_t> paint(PlatformTheme::Element element, uint32_t state, float x, float y, float width, float height,
                           float value = 0)
{
    return paintWith([&](PlatformGraphicsContext& context)
                     { PlatformTheme::drawElement(context, element, state, x, y, width, height, value); });
}

}  // namespace

TEST_F(ThemeTable, ShippedTableAnswersNothingAndFilledEntriesAnswer)
{
    // Recognisable starting values: a refused lookup must leave its output as it was, which the
    // checks for 1 and 7 confirm after the five refusals.
    PlatformRGBColor color{1, 2, 3};
    int32_t metric = 7;
    EXPECT_FALSE(PlatformTheme::getBrushColor(15, color));
    EXPECT_FALSE(PlatformTheme::getTextColor(1, color));
    EXPECT_FALSE(PlatformTheme::getHighlightColor(color));
    EXPECT_FALSE(PlatformTheme::getTextHighlightColor(color));
    EXPECT_FALSE(PlatformTheme::getMetric(PlatformTheme::kMetricScrollBarWidth, metric));
    EXPECT_EQ(color.red, 1);
    EXPECT_EQ(metric, 7);

    const PlatformRGBColor red{0xFF00, 0, 0};
    const int32_t width = 17;
    PlatformTheme::setBrushColor(15, &red);
    PlatformTheme::setMetric(PlatformTheme::kMetricScrollBarWidth, &width);
    EXPECT_TRUE(PlatformTheme::getBrushColor(15, color));
    EXPECT_EQ(color.red, 0xFF00);
    EXPECT_FALSE(PlatformTheme::getTextColor(15, color));  // brushes and texts are separate
    EXPECT_TRUE(PlatformTheme::getMetric(PlatformTheme::kMetricScrollBarWidth, metric));
    EXPECT_EQ(metric, 17);

    // Ids outside the tables are refused both ways.
    PlatformTheme::setBrushColor(PlatformTheme::kColorIdCount, &red);
    // The count is the first id past the end, so the set just before has to be dropped rather than
    // stored; -1 tries the other end.
    EXPECT_FALSE(PlatformTheme::getBrushColor(PlatformTheme::kColorIdCount, color));
    EXPECT_FALSE(PlatformTheme::getBrushColor(-1, color));
    EXPECT_FALSE(PlatformTheme::getMetric(PlatformTheme::kMetricIdCount, metric));

    // Passing null removes an entry, and the id is refused again as it was at the start.
    PlatformTheme::setBrushColor(15, nullptr);
    EXPECT_FALSE(PlatformTheme::getBrushColor(15, color));
    EXPECT_GE(PlatformTheme::getSystemVersion(), 0x1040u);
}

TEST(PlatformTheme, EveryStateOfEveryPainterLooksDifferent)
{
    using namespace PlatformTheme;
    struct Case
    {
        Element element;
        // Bit flags that may be combined; 0 is the plain active look.
        std::vector<uint32_t> states;
        float width, height;
    };
    const Case cases[] = {
        {kListBoxFrame, {0, kInactive}, 30, 20},
        {kTextFieldFrame, {0, kInactive}, 30, 20},
        {kGroupBox, {0, kInactive}, 30, 20},
        {kBevelButton, {0, kOn, kInactive, kInactive | kOn}, 30, 20},
        {kPushButton, {0, kOn, kInactive, kInactive | kOn}, 30, 20},
        {kTabPane, {0, kDown, kInactive, kInactive | kDown}, 30, 20},
        {kTab, {0, kOn, kDown, kOn | kDown, kInactive, kInactive | kOn}, 30, 16},
        {kSeparator, {0, kInactive}, 30, 4},
        {kCheckBox, {0, kOn, kMixed, kInactive, kInactive | kOn}, 16, 16},
        {kRadioButton, {0, kOn, kMixed, kInactive, kInactive | kOn}, 16, 16},
    };
    // A box of 0 by 0 stands for the untouched canvas. Comparing with it catches a painter that
    // draws nothing, even for a single state.
    const std::vector<uint8_t> blank = paint(kGroupBox, 0, 0, 0, 0, 0);
    for (const Case& c : cases)
    {
        std::vector<std::vector<uint8_t>> looks;
        for (uint32_t state : c.states)
            looks.push_back(paint(c.element, state, 4, 4, c.width, c.height));
        for (size_t a = 0; a < looks.size(); ++a)
        {
            EXPECT_NE(looks[a], blank) << "element " << c.element << " state " << c.states[a];
            // Starting at a + 1 compares each pair once: the six tab states give 15 comparisons.
            for (size_t b = a + 1; b < looks.size(); ++b)
                EXPECT_NE(looks[a], looks[b])
                    << "element " << c.element << " states " << c.states[a] << ", " << c.states[b];
        }
    }

    // The progress bar by value and by state.
    const std::vector<uint8_t> empty = paint(kProgressBar, 0, 4, 4, 30, 10, 0);
    const std::vector<uint8_t> half = paint(kProgressBar, 0, 4, 4, 30, 10, 0.5f);
    EXPECT_NE(empty, half);
    EXPECT_NE(half, paint(kProgressBar, 0, 4, 4, 30, 10, 1));
    EXPECT_NE(half, paint(kProgressBar, kInactive, 4, 4, 30, 10, 0.5f));
    // Values beyond the ends paint as the ends.
    EXPECT_EQ(empty, paint(kProgressBar, 0, 4, 4, 30, 10, -3));
    EXPECT_EQ(paint(kProgressBar, 0, 4, 4, 30, 10, 1), paint(kProgressBar, 0, 4, 4, 30, 10, 7));
}

TEST(PlatformTheme, FramesPaintTheTwoPixelsRoundTheirBox)
{
    using namespace PlatformTheme;
    // The canvas's colour at (x, y) as 0xRRGGBB (native pixels, blue first).
    auto colourAt = [](const std::vector<uint8_t>& pixels, int32_t x, int32_t y)
    {
        // Rows are packed without padding, so pixel (8, 20) starts at byte (20 * 40 + 8) * 4 =
        // 3232. The red byte is the third and is shifted to the top.
        const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    const struct
    {
        Element element;
        uint32_t state;
        uint32_t outline;
        // For the active list box this equals the canvas colour, so there the outline alone shows
        // that something was painted.
        uint32_t inner;
    } cases[] = {
        {kListBoxFrame, 0, 0x6E6E6E, 0xFFFFFF},
        {kListBoxFrame, kInactive, 0xB4B4B4, 0xF4F4F4},
        {kTextFieldFrame, 0, 0x6E6E6E, 0xC8C8C8},
        {kTextFieldFrame, kInactive, 0xB4B4B4, 0xE6E6E6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "element " << c.element << " state " << c.state);
        // The box (10, 14) - (30, 26), centred vertically so that either
        // direction of the y axis puts it at the same rows: the outline on
        // x 8 and 31, y 12 and 27; the lighter line one pixel in; the box
        // itself untouched.
        const std::vector<uint8_t> pixels = paint(c.element, c.state, 10, 14, 20, 12);
        // One sample near the middle of each side. The box covers x 10 to 29, so the second pixel
        // out is 8 on the left and 31 on the right.
        for (auto [x, y] : {std::pair{8, 20}, {31, 20}, {20, 12}, {20, 27}})
            EXPECT_EQ(colourAt(pixels, x, y), c.outline) << x << "," << y;
        for (auto [x, y] : {std::pair{9, 20}, {30, 20}, {20, 13}, {20, 26}})
            EXPECT_EQ(colourAt(pixels, x, y), c.inner) << x << "," << y;
        // Two opposite corner pixels of the box, then the third pixel out on two sides, where the
        // frame must already have ended.
        for (auto [x, y] : {std::pair{10, 14}, {29, 25}, {7, 20}, {20, 28}})
            EXPECT_EQ(colourAt(pixels, x, y), 0xFFFFFFu) << x << "," << y;
    }
}

namespace
{

std::vector<uint8_t> paintButton(const PlatformTheme::ButtonDrawInfo& info)
{
    return paintWith([&](PlatformGraphicsContext& context) { PlatformTheme::drawButton(context, info, 8, 8, 16, 16); });
}

}  // namespace

TEST_F(ThemeTable, ButtonPainterShowsKindStateValueAndFocusAndItsSizesAreConstants)
{
    using namespace PlatformTheme;
    // Two kinds, three states, three values and two adornments make 36 looks. A failure names
    // indexes counted as kind * 18 + state * 6 + value * 2 + adornment, by position in the loops:
    // look 9 is the active check box with value 1 and focus.
    std::vector<std::vector<uint8_t>> looks;
    for (int32_t kind : {kButtonCheckBox, kButtonRadio})
        for (int32_t state : {kButtonInactive, kButtonActive, kButtonPressed})
            for (int32_t value : {0, 1, 2})
                for (int32_t adornment : {kAdornmentNone, kAdornmentFocus})
                    looks.push_back(paintButton({kind, state, value, adornment}));
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b)
            EXPECT_NE(looks[a], looks[b]) << "looks " << a << " and " << b;
    // The kind numbers 7 and 0 are expected to have no drawing of their own, so the images match
    // although the values, 0 and 1, differ.
    const std::vector<uint8_t> blank = paintButton({7, kButtonActive, 0, 0});
    EXPECT_EQ(blank, paintButton({0, kButtonActive, 1, 0}));

    int32_t metric = 0;
    // The table is empty here, yet these metrics answer from constants, unlike the scroll bar
    // width, which is refused until it is set.
    ASSERT_TRUE(getMetric(kMetricCheckBoxWidth, metric));
    EXPECT_EQ(metric, kCheckBoxSize);
    ASSERT_TRUE(getMetric(kMetricCheckBoxHeight, metric));
    EXPECT_EQ(metric, kCheckBoxSize);
    ASSERT_TRUE(getMetric(kMetricRadioButtonWidth, metric));
    EXPECT_EQ(metric, kRadioButtonSize);
    // A filled entry wins over the constant, and clearing brings it back.
    const int32_t wide = 20;
    setMetric(kMetricRadioButtonWidth, &wide);
    ASSERT_TRUE(getMetric(kMetricRadioButtonWidth, metric));
    EXPECT_EQ(metric, 20);
    clearTable();
    ASSERT_TRUE(getMetric(kMetricRadioButtonWidth, metric));
    EXPECT_EQ(metric, kRadioButtonSize);
}
