// The image objects, the drawing context's layout checks and the PNG writer.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/platformgraphicscontext.h"
#include "platform/graphics/platformimage.h"
#include "platform/graphics/platformpixels.h"
#include "platform/graphics/platformpngwriter.h"
#include "testsupport/tempfolder.h"

// Image creation over pixels, masked copies and drawing contexts are held to the same layout
// rules, so each row is tried on all three.
TEST(PlatformImages, BadLayoutsAreRefused)
{
    std::vector<uint8_t> pixels(64 * 4);
    struct Case
    {
        uint8_t* pixels;
        int32_t width, height, rowBytes;
    };
    // Four pixels of 4 bytes need 16 bytes a row: 15 is one short and 6 holds only one whole
    // pixel. The other rows have enough bytes and fail on the null pointer, the zero width or the
    // negative height.
    const Case cases[] = {
        {nullptr, 4, 4, 64},       {pixels.data(), 0, 4, 64}, {pixels.data(), 4, -1, 64},
        {pixels.data(), 4, 4, 15}, {pixels.data(), 4, 4, 6},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlatformImage::createOverPixels(c.pixels, c.width, c.height, c.rowBytes), nullptr);
        EXPECT_EQ(PlatformImage::createMasked(c.pixels, c.width, c.height, c.rowBytes, 0, 0, 0), nullptr);
        EXPECT_EQ(PlatformGraphicsContext::create(c.pixels, c.width, c.height, c.rowBytes), nullptr);
    }
    // The layout is valid here, so the failure comes from the folder that does not exist.
    EXPECT_FALSE(PlatformPngWriter::write("/nonexistent-folder/x.png", pixels.data(), 4, 4, 64));
}

TEST(PlatformImages, MaskedImageIsACopyWithTheKeyCleared)
{
    std::vector<uint8_t> pixels(64);
    PlatformPixels::write(pixels.data(), 0, PlatformPixels::make(255, 255, 0, 255));
    // One step of blue away from the key colour 255, 0, 255: the match has to be exact, so this
    // pixel stays.
    PlatformPixels::write(pixels.data(), 1, PlatformPixels::make(255, 255, 0, 254));
    PlatformImage* image = PlatformImage::createMasked(pixels.data(), 2, 1, 64, 255, 0, 255);
    ASSERT_NE(image, nullptr);
    const uint8_t* data = cairo_image_surface_get_data(image->getSurface());
    EXPECT_NE(data, pixels.data());
    // A pixel of the key colour becomes 0, fully transparent, with its colour cleared too.
    EXPECT_EQ(PlatformPixels::read(data, 0), 0u);
    EXPECT_EQ(PlatformPixels::read(data, 1), PlatformPixels::make(255, 255, 0, 254));
    // The source is untouched.
    EXPECT_EQ(PlatformPixels::read(pixels.data(), 0), PlatformPixels::make(255, 255, 0, 255));
    image->release();
}

TEST(PlatformImages, PngRoundTripKeepsThePixels)
{
    orvtest::TempFolder folder;
    // Two rows of 64 bytes, of which two pixels use only 8; the writer has to step by the row
    // length and not by the width.
    std::vector<uint8_t> pixels(64 * 2);
    PlatformPixels::write(pixels.data(), 0, PlatformPixels::make(255, 10, 20, 30));
    // Row 1, column 1, while the other pixel is at row 0, column 0: together they catch rows that
    // were skipped or misplaced.
    PlatformPixels::write(pixels.data() + 64, 1, PlatformPixels::make(255, 200, 100, 50));
    const std::string path = folder.at("out.png");
    ASSERT_TRUE(PlatformPngWriter::write(path.c_str(), pixels.data(), 2, 2, 64));
    // Read back with cairo itself, so the check does not rest on the project's own decoder.
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    const uint8_t* data = cairo_image_surface_get_data(read);
    // Cairo picks its own row length, which need not be the 64 bytes used for writing.
    const int stride = cairo_image_surface_get_stride(read);
    EXPECT_EQ(PlatformPixels::read(data, 0), PlatformPixels::make(255, 10, 20, 30));
    EXPECT_EQ(PlatformPixels::read(data + stride, 1), PlatformPixels::make(255, 200, 100, 50));
    cairo_surface_destroy(read);
}
