/*
 * Checks reference counting of colour spaces and colours, and the display list with its
 * index-to-colour lookup. A colour is built on a space and holds a count on it, so the two can be
 * released in either order. The display override is process-wide and has to be removed before the
 * default screen shows again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/platformcolorspace.h"
#include "platform/graphics/platformdisplays.h"

TEST(PlatformColorSpace, ColoursHoldTheirSpaceAndComponents)
{
    PlatformColorSpace* space = PlatformColorSpace::createDeviceRGB();
    // Three components without alpha, while getComponents gives four values with alpha last.
    EXPECT_EQ(space->getComponentCount(), 3);
    PlatformColor* color = PlatformColor::create(space, 0.25f, 0.5f, 0.75f, 0.125f);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getColorSpace(), space);
    EXPECT_EQ((std::vector<float>(color->getComponents(), color->getComponents() + 4)),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 0.125f}));
    EXPECT_EQ(color->getAlpha(), 0.125f);
    // The colour keeps the space alive after its creator lets go.
    EXPECT_EQ(space->release(), 1);
    EXPECT_EQ(color->addRef(), 2);
    EXPECT_EQ(color->release(), 1);
    EXPECT_EQ(color->release(), 0);
    EXPECT_EQ(PlatformColor::create(nullptr, 0, 0, 0, 1), nullptr);
}

TEST(PlatformDisplays, OneHeadlessScreenUnlessReplaced)
{
    std::vector<PlatformDisplay> displays = PlatformDisplays::getDisplays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_TRUE(displays[0].isScreen && displays[0].isActive);
    EXPECT_EQ(displays[0].pixelSize, 32);
    EXPECT_EQ(displays[0].cmpCount, 3);
    EXPECT_EQ(displays[0].cmpSize, 8);

    // Two entries, to differ from the single default screen.
    std::vector<PlatformDisplay> replaced(2);
    replaced[1].pixelSize = 16;
    PlatformDisplays::setDisplaysOverride(&replaced);
    EXPECT_EQ(PlatformDisplays::getDisplays().size(), 2u);
    PlatformDisplays::setDisplaysOverride(nullptr);
    EXPECT_EQ(PlatformDisplays::getDisplays().size(), 1u);

    // Indexes within and outside 0 to 255 are answered alike.
    for (int32_t index : {0, 5, 255, -1})
    {
        const PlatformRGBColor color = PlatformDisplays::indexToColor(index);
        EXPECT_EQ(color.red + color.green + color.blue, 0) << index;
    }
}
