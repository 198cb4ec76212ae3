// The PNG and JPEG codecs: decoding into premultiplied pixels, encoding from
// them, content sniffing and bad input.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/platformpixels.h"
#include "platform/images/platformimagecodecs.h"

namespace
{

using PlatformPixels::make;

// The raw bytes of a 3 x 2 PNG file. If the file cannot be opened the result is empty, and the
// tests that decode it fail there.
std::vector<uint8_t> pngFixture()
{
    std::ifstream file(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/rgba3x2.png", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// A 4 x 4 picture: red, green, blue and white quadrant rows.
std::vector<uint32_t> quadrants()
{
    std::vector<uint32_t> pixels(16);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            pixels[size_t(y * 4 + x)] = y < 2 ? (x < 2 ? make(255, 255, 0, 0) : make(255, 0, 255, 0))
                                              : (x < 2 ? make(255, 0, 0, 255) : make(255, 255, 255, 255));
    return pixels;
}

// Compares two pixels one byte at a time, alpha included. Each channel has to be within the
// tolerance; a larger error in one is not evened out by the others.
bool near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

}  // namespace

TEST(ImageCodecs, DescribeThemselvesAndSniffContent)
{
    int32_t count = 0;
    const PlatformImageCodecs::Codec* list = PlatformImageCodecs::codecs(count);
    // Must hold before the entries are used, since the table is indexed directly below.
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(list[0].extension, "png");
    EXPECT_STREQ(list[1].mimeType, "image/jpeg");
    EXPECT_TRUE(list[1].canWrite);
    // Compared by address: findCodec and sniff hand out entries of this same table, not copies.
    EXPECT_EQ(PlatformImageCodecs::findCodec("public.jpeg"), &list[1]);
    EXPECT_EQ(PlatformImageCodecs::findCodec("com.apple.pict"), nullptr);

    const std::vector<uint8_t> png = pngFixture();
    const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
    const uint8_t bmp[] = {'B', 'M', 0, 0};
    EXPECT_EQ(PlatformImageCodecs::sniff(png.data(), png.size()), &list[0]);
    EXPECT_EQ(PlatformImageCodecs::sniff(jpeg, sizeof jpeg), &list[1]);
    EXPECT_EQ(PlatformImageCodecs::sniff(bmp, sizeof bmp), nullptr);
    // Four bytes are only half of the PNG signature, too few to decide.
    EXPECT_EQ(PlatformImageCodecs::sniff(png.data(), 4), nullptr);
}

TEST(ImageCodecs, PngDecodesPremultipliedAndRoundTrips)
{
    const std::vector<uint8_t> png = pngFixture();
    PlatformImageCodecs::Image image;
    ASSERT_TRUE(PlatformImageCodecs::decode("public.png", png.data(), png.size(), image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    // Colours are multiplied by alpha: full blue at alpha 128 is stored as 128. The last pixel is
    // fully transparent, so whatever colour it had becomes 0.
    const std::vector<uint32_t> expected = {make(255, 255, 0, 0),     make(255, 0, 255, 0), make(128, 0, 0, 128),
                                            make(255, 255, 255, 255), make(255, 0, 0, 0),   0};
    EXPECT_EQ(image.pixels, expected);

    std::vector<uint8_t> encoded;
    // Rows are 12 bytes, three pixels of 4 bytes without padding.
    ASSERT_TRUE(PlatformImageCodecs::encode("public.png", reinterpret_cast<const uint8_t*>(image.pixels.data()), 3, 2,
                                            12, encoded));
    PlatformImageCodecs::Image back;
    ASSERT_TRUE(PlatformImageCodecs::decode("public.png", encoded.data(), encoded.size(), back));
    // PNG stores colours that are not premultiplied, so each pixel is converted twice. Blue 128 at
    // alpha 128 goes to 255 and returns as 128, which is why equality can be asked for.
    EXPECT_EQ(back.pixels, expected);
}

TEST(ImageCodecs, JpegRoundTripsWithinATolerance)
{
    const std::vector<uint32_t> pixels = quadrants();
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(
        PlatformImageCodecs::encode("public.jpeg", reinterpret_cast<const uint8_t*>(pixels.data()), 4, 4, 16, encoded));
    // The encoder's output has to be recognised from its content alone, as the sniffing test does
    // with hand-written bytes.
    ASSERT_EQ(PlatformImageCodecs::sniff(encoded.data(), encoded.size()),
              PlatformImageCodecs::findCodec("public.jpeg"));
    PlatformImageCodecs::Image image;
    ASSERT_TRUE(PlatformImageCodecs::decode("public.jpeg", encoded.data(), encoded.size(), image));
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 4);
    // JPEG is lossy and the colour edges run through the middle of this tiny picture, so channels
    // may be off by up to 40. It stores no alpha, which is fine for opaque pixels.
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_TRUE(near(image.pixels[i], pixels[i], 40)) << i << ": " << std::hex << image.pixels[i];
}

TEST(ImageCodecs, BadInputFailsAndLeavesTheImage)
{
    const std::vector<uint8_t> png = pngFixture();
    const std::vector<uint32_t> pixels = quadrants();
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(
        PlatformImageCodecs::encode("public.jpeg", reinterpret_cast<const uint8_t*>(pixels.data()), 4, 4, 16, jpeg));
    std::vector<uint8_t> hugePng = png;
    // Byte 16 is the top byte of the width: 8 bytes of signature, 4 of chunk length and 4 of chunk
    // type come before it. The check sum is left as it was, so it no longer matches either.
    hugePng[16] = 0x7F;  // width 0x7F000003

    struct Case
    {
        const char* type;
        // The cuts at 40 and 8 bytes fall just after the 33 bytes of signature and header, and
        // right after the signature. PNG bytes offered as JPEG show that the named type decides
        // and the content does not switch the codec.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"public.png", std::vector<uint8_t>(png.begin(), png.begin() + 40)},
        {"public.png", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"public.png", hugePng},
        {"public.jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
        {"public.jpeg", png},
        {"com.apple.pict", png},
        {"public.png", {}},
    };
    for (const Case& c : cases)
    {
        PlatformImageCodecs::Image image;
        // A mark that decode must not touch when it fails.
        image.width = 7;
        EXPECT_FALSE(PlatformImageCodecs::decode(c.type, c.bytes.data(), c.bytes.size(), image))
            << c.type << " " << c.bytes.size();
        EXPECT_EQ(image.width, 7);
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(PlatformImageCodecs::encode("public.png", nullptr, 1, 1, 4, out));
    // Four pixels need 16 bytes a row, so a row length of 8 is refused.
    EXPECT_FALSE(
        PlatformImageCodecs::encode("public.png", reinterpret_cast<const uint8_t*>(pixels.data()), 4, 4, 8, out));
}

namespace
{

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table, which is enough for the
// few bytes of a header.
uint32_t crc32Of(const uint8_t* bytes, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
    {
        crc ^= bytes[i];
        // The low bit decides each step: 0 - 1 wraps to all ones and lets the polynomial through,
        // 0 - 0 masks it out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Overwrites four bytes with the value, highest byte first as PNG wants it: 4000 becomes 00 00 0F
// A0. The caller must make sure that four bytes exist from there on.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

// The fixture with the header's size replaced (and its check sum mended).
std::vector<uint8_t> pngSized(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = pngFixture();
    put32(png, 16, width);
    put32(png, 20, height);
    // Last, because the sum covers the size just written. It runs over the chunk type and its 13
    // data bytes, 4 + 13 = 17 from offset 12, and is stored right behind them at 12 + 17 = 29.
    put32(png, 29, crc32Of(png.data() + 12, 17));
    return png;
}

// The encoded quadrants with the frame header's size replaced.
std::vector<uint8_t> jpegSized(const std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height)
{
    std::vector<uint8_t> bytes = jpeg;
    // Looks for the baseline frame marker FF C0. After it come two bytes of length and one of
    // precision, so the height starts at offset 5 and the width at 7. The bound keeps offset 8
    // inside the data; without a marker the bytes come back unchanged.
    for (size_t i = 0; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0)
        {
            bytes[i + 5] = uint8_t(height >> 8);
            bytes[i + 6] = uint8_t(height);
            // High byte first: a width of 16633 is 0x40F9 and is written as 40 F9.
            bytes[i + 7] = uint8_t(width >> 8);
            bytes[i + 8] = uint8_t(width);
            // Only the first marker is the header's; the same two bytes further on are left alone.
            break;
        }
    return bytes;
}

}  // namespace

// Headers that ask for more than the data holds or than the pixel cap
// allows, and data libjpeg only warns about, fail before or while decoding
// and leave the image as it was.
TEST(ImageCodecs, OversizedHeadersAndDamagedDataFail)
{
    const std::vector<uint32_t> pixels = quadrants();
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(
        PlatformImageCodecs::encode("public.jpeg", reinterpret_cast<const uint8_t*>(pixels.data()), 4, 4, 16, jpeg));
    // Keeps the cut of 12 bytes below within the data and leaves enough for the headers to stay in
    // front of it.
    ASSERT_GT(jpeg.size(), 40u);
    struct Case
    {
        const char* what;
        const char* type;
        std::vector<uint8_t> bytes;
    } cases[] = {
        // 32768 x 32768 x 4 bytes wraps to 0 in 32 bits.
        {"png at the largest side", "public.png", pngSized(32768, 32768)},
        {"png over the pixel cap", "public.png", pngSized(9000, 9000)},
        {"png claiming a large size", "public.png", pngSized(4000, 3000)},
        {"jpeg cut short", "public.jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 12)},
        {"jpeg claiming a large size", "public.jpeg", jpegSized(jpeg, 16633, 2560)},
        {"jpeg over the pixel cap", "public.jpeg", jpegSized(jpeg, 30000, 30000)},
    };
    for (const Case& c : cases)
    {
        PlatformImageCodecs::Image image;
        image.width = 7;
        // Pixels are marked as well as the width, because a decoder could fail halfway through
        // after resizing or filling them.
        image.pixels.assign(3, 1u);
        EXPECT_FALSE(PlatformImageCodecs::decode(c.type, c.bytes.data(), c.bytes.size(), image)) << c.what;
        EXPECT_EQ(image.width, 7) << c.what;
        EXPECT_EQ(image.pixels, std::vector<uint32_t>(3, 1u)) << c.what;
    }
    // The check sum mend keeps a true size readable.
    PlatformImageCodecs::Image image;
    // 3 x 2 is the fixture's real size. That it decodes shows that the PNG failures above come
    // from the sizes and not from a badly mended check sum.
    const std::vector<uint8_t> same = pngSized(3, 2);
    EXPECT_TRUE(PlatformImageCodecs::decode("public.png", same.data(), same.size(), image));
}
