// The keyboard geometry: key edges and keys under positions in both
// layouts, the zoom steps and scroll limits of setView, inputs that are no
// numbers or lie far outside the strip, and the black keys.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "product/keyboard/keyboardgeometry.h"

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(KeyboardGeometryTest, PianoLayoutFromTheDefaults)
{
    struct Case
    {
        int32_t key;
        double x;
    };
    const Case edges[] = {
        {36, 0.0},   {37, 26.0},   {38, 40.0},  {47, 240.0}, {48, 280.0},
        {35, -40.0}, {24, -280.0}, {49, 306.0}, {61, 586.0},
    };
    for (const Case& c : edges)
    {
        KeyboardGeometry geometry;
        EXPECT_DOUBLE_EQ(geometry.pianoKeyX(c.key), c.x) << c.key;
        EXPECT_DOUBLE_EQ(geometry.getOctaveWidth(), 280.0);
    }
    const Case keys[] = {
        {37, 30.0},    // inside C sharp
        {35, 0.0},     // on the lowest key's own edge: the key before
        {36, 1.0},     //
        {37, 40.0},    // on D's edge
        {47, 279.0},   //
        {47, 280.0},   // the next octave's edge
        {48, 281.0},   //
        {35, -5.0},    //
        {23, -285.0},  // an octave to the left, inside B
    };
    for (const Case& c : keys)
    {
        KeyboardGeometry geometry;
        EXPECT_EQ(geometry.pianoKeyAtX(c.x), c.key) << c.x;
    }
}

TEST(KeyboardGeometryTest, PianoKeyAtXInvertsPianoKeyXAtEveryZoom)
{
    for (double zoom : {0.2, 0.5, 0.9})
        for (double scroll : {0.0, 0.3, 1.0})
        {
            KeyboardGeometry geometry;
            geometry.setView(scroll, zoom);
            for (int32_t key = geometry.getLowestKey(); key < 127; key++)
                ASSERT_EQ(geometry.pianoKeyAtX(geometry.pianoKeyX(key) + 0.5), key)
                    << zoom << " " << scroll << " " << key;
        }
}

TEST(KeyboardGeometryTest, SetViewSnapsTheZoomAndLimitsTheLowestKey)
{
    struct Case
    {
        double scroll, zoom;
        bool snap;
        double zoomAfter;
        int32_t lowest;
    };
    const Case cases[] = {
        {1.0, 0.2, true, 0.25, 20},                                   // quarter size allows up to key 20
        {0.5, 0.5, true, 0.5, 64},                                    //
        {1.0, 0.5, true, 0.5, 75},                                    //
        {0.0, 0.9, true, 1.0, 0},                                     //
        {0.6, 0.9, true, 1.0, 77},                                    // 0.6 x 128 + 0.5 truncated
        {1.0, 0.33333, true, 1.0, 101},                               // the boundary itself is full size
        {1.0, 0.666666, true, 1.0, 101}, {0.1, 0.4, false, 0.4, 13},  // without snap the zoom is taken, the limit still follows the step
        {1.0, 0.4, false, 0.4, 75},      {-0.5, 0.9, true, 1.0, 0},  // scroll positions outside 0..1 end at the limits
        {7.0, 0.9, true, 1.0, 101},      {kNaN, 0.9, true, 1.0, 0},   {kInfinity, 0.1, true, 0.25, 20},
        {0.5, kNaN, true, 1.0, 64},      {0.5, 0.0, false, 0.25, 20},  // a zoom that is no positive number snaps even without snap
        {0.5, -1.0, false, 0.25, 20},    {0.5, kNaN, false, 1.0, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scroll << " " << c.zoom << " " << c.snap);
        KeyboardGeometry geometry;
        geometry.setView(c.scroll, c.zoom, c.snap);
        EXPECT_DOUBLE_EQ(geometry.getZoom(), c.zoomAfter);
        EXPECT_DOUBLE_EQ(geometry.getOctaveWidth(), 280.0 * c.zoomAfter);
        EXPECT_EQ(geometry.getLowestKey(), c.lowest);
        if (!std::isnan(c.scroll))
        {
            EXPECT_EQ(geometry.getScrollPosition(), c.scroll);
        }
    }

    // reapplyView snaps the stored requests again.
    KeyboardGeometry geometry;
    geometry.setView(0.5, 0.4, false);
    geometry.reapplyView();
    EXPECT_DOUBLE_EQ(geometry.getZoom(), 0.5);
    EXPECT_EQ(geometry.getLowestKey(), 64);
    EXPECT_DOUBLE_EQ(geometry.getRequestedZoom(), 0.4);
    EXPECT_DOUBLE_EQ(geometry.getRequestedScrollPosition(), 0.5);
}

TEST(KeyboardGeometryTest, StripeLayoutStartsAtThePianoEdgeOfTheLowestKey)
{
    KeyboardGeometry geometry;
    // Before any view the stored octave width is the record's default.
    EXPECT_DOUBLE_EQ(geometry.getOctaveWidth(), 100.0);
    EXPECT_DOUBLE_EQ(geometry.stripeKeyX(37), 26.0);
    EXPECT_DOUBLE_EQ(geometry.stripeKeyX(48), 100.0);

    geometry.setView(0.0, 0.9);  // lowest key 0, full size
    struct Case
    {
        double x;
        int32_t key;
    };
    const Case cases[] = {
        {-5.0, 0},
        {kNaN, 0},
        {-kInfinity, 0},
        {0.0, 0},
        {25.9, 0},
        {26.0, 1},
        {47.0, 1},
        {48.0, 2},
        {279.0, 11},
        {280.0, 12},
        {305.0, 12},
        {10 * 280.0 + 30.0, 121},
        {10 * 280.0 + 250.0, 127},
        {11 * 280.0, 127},
        {1e300, 127},
        {kInfinity, 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(geometry.stripeKeyAtX(c.x), c.key) << c.x;
    for (int32_t key = 0; key < 125; key++)
        ASSERT_EQ(geometry.stripeKeyAtX(geometry.stripeKeyX(key) + 0.5), key) << key;

    // The lowest key's piano offset shifts both layouts alike.
    geometry.setView(1.0, 0.5);  // lowest key 75 (D sharp), half size
    EXPECT_DOUBLE_EQ(geometry.stripeKeyX(75), 0.5 * (70 - 66));
    EXPECT_DOUBLE_EQ(geometry.pianoKeyX(75), 0.0);
    // D sharp's stripe starts right of its piano edge: x = 0 still lies in D.
    EXPECT_EQ(geometry.stripeKeyAtX(0.0), 74);
    EXPECT_EQ(geometry.stripeKeyAtX(2.0), 75);
    EXPECT_EQ(geometry.stripeKeyAtX(-0.5 * 66 - 1.0), 71);
}

TEST(KeyboardGeometryTest, PianoKeyAtXStaysInsideTheKeysForWildPositions)
{
    KeyboardGeometry geometry;
    geometry.setView(0.0, 0.9);
    for (double x : {-1e300, -kInfinity, kNaN, -3000.0})
        EXPECT_EQ(geometry.pianoKeyAtX(x), 0) << x;
    for (double x : {1e300, kInfinity})
    {
        const int32_t key = geometry.pianoKeyAtX(x);
        EXPECT_GT(key, 127) << x;
        EXPECT_LT(key, 200) << x;
    }
}

TEST(KeyboardGeometryTest, BlackKeys)
{
    struct Case
    {
        int32_t key;
        bool black;
    };
    const Case cases[] = {{61, true}, {60, false}, {64, false}, {1, true},   {3, true},    {6, true},
                          {8, true},  {10, true},  {11, false}, {126, true}, {127, false}, {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isBlackKey(c.key), c.black) << c.key;
}

TEST(KeyboardGeometryTest, KeyPitchIsTheSameRecord)
{
    static_assert(std::is_same_v<KeyPitch, KeyboardGeometry>);
    KeyPitch pitch;
    EXPECT_EQ(pitch.getLowestKey(), 36);
    EXPECT_DOUBLE_EQ(pitch.getZoom(), 1.0);
    EXPECT_DOUBLE_EQ(pitch.getScrollPosition(), 0.5);
}

}  // namespace
