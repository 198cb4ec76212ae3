// Bitmaps drawn through off-screen devices: scaling, mask colours, the
// disabled look, sections, the image cache, device-independent pixels and
// the IBitmap2 host object.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmapimp.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/drawing/ucolorspace.h"
#include "gui/drawing/udrawdeviceowner.h"
#include "gui/drawing/ushadow.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "io/paths/ipath.h"
#include "platform/graphics/platformimage.h"

namespace
{

// Reads one pixel through getPixels(), stepping down by the row length the bitmap reports, so it
// serves UBitmap and UDIBitmap alike. The result of getPixels() is not looked at: the bitmap must
// have pixel memory and (x, y) must lie inside it.
uint32_t basePixel(UBitmap& bitmap, int32_t x, int32_t y)
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    bitmap.getPixels(pixels, rowBytes);
    return PlatformPixels::read(pixels + size_t(y) * rowBytes, x);
}

// The counterpart of basePixel(), with the same preconditions. It makes no call to invalidate()
// itself; the tests here set their pixels before the bitmap is first drawn.
void setBasePixel(UBitmap& bitmap, int32_t x, int32_t y, uint32_t pixel)
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    bitmap.getPixels(pixels, rowBytes);
    PlatformPixels::write(pixels + size_t(y) * rowBytes, x, pixel);
}

// Draws bitmap from source into destination of a fresh 64 x 64 target.
CmRef<UDIBitmap> drawn(UBitmap& bitmap, const URect& source, const URect& destination, int16_t mode)
{
    CmRef<UDIBitmap> target = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(64, 64), 32));
    // Declared after target, so the device is destroyed before the caller gets to read the pixels.
    UOffscreen offscreen(target.get());
    offscreen.drawBitmap(&bitmap, source, destination, mode);
    return target;
}

}  // namespace

TEST(Bitmap, DrawsScaledIntoTheDestinationOnly)
{
    UBitmap source(UPoint(10, 10));
    // Each pixel's colour encodes its position, red for x and green for y, so a wrong source pixel
    // shows up in the comparison. The largest value is 9 * 20 = 180, which fits a byte.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            setBasePixel(source, x, y, PlatformPixels::make(255, uint8_t(x * 20), uint8_t(y * 20), 7));
    CmRef<UDIBitmap> target = drawn(source, URect(0, 0, 10, 10), URect(20, 30, 40, 50), UBitmap::kModeCopy);
    // Right and bottom are exclusive: the last painted pixel is (39, 49).
    const PaintedArea area = paintedArea(*target);
    EXPECT_EQ(area.left, 20);
    EXPECT_EQ(area.top, 30);
    EXPECT_EQ(area.right, 40);
    EXPECT_EQ(area.bottom, 50);
    // Ten source pixels cover twenty, so each becomes a 2 x 2 block. Targets 20 and 21 show source
    // column 0, 22 shows column 1 and 39 shows column 9. The exact comparison also rules out
    // blending between neighbours.
    EXPECT_EQ(pixelAt(*target, 20, 30), basePixel(source, 0, 0));
    EXPECT_EQ(pixelAt(*target, 21, 31), basePixel(source, 0, 0));
    EXPECT_EQ(pixelAt(*target, 22, 30), basePixel(source, 1, 0));
    EXPECT_EQ(pixelAt(*target, 39, 49), basePixel(source, 9, 9));

    // Half the source in each direction now fills the same destination, so each source pixel
    // becomes a 4 x 4 block: (20, 30) and (23, 33) are opposite corners of the first one.
    CmRef<UDIBitmap> part = drawn(source, URect(5, 5, 10, 10), URect(20, 30, 40, 50), UBitmap::kModeCopy);
    EXPECT_EQ(pixelAt(*part, 20, 30), basePixel(source, 5, 5));
    EXPECT_EQ(pixelAt(*part, 23, 33), basePixel(source, 5, 5));
    // 20 x 20 pixels, the whole destination and nothing beside it.
    EXPECT_EQ(paintedArea(*part).count, 400);
}

TEST(Bitmap, MaskColourAndModesChangeWhatIsDrawn)
{
    const uint32_t keyed = PlatformPixels::make(255, 255, 0, 255);
    // One step of blue away from the key. It must survive, since the mask colour has to match
    // exactly.
    const uint32_t nearKey = PlatformPixels::make(255, 255, 0, 254);
    const uint32_t white = PlatformPixels::make(255, 255, 255, 255);
    UBitmap bitmap(UPoint(3, 1));
    setBasePixel(bitmap, 0, 0, keyed);
    setBasePixel(bitmap, 1, 0, nearKey);
    setBasePixel(bitmap, 2, 0, white);

    bitmap.setMaskColor(UColor::UColorFromRGB24(0xFF00FF));
    CmRef<UDIBitmap> masked = drawn(bitmap, URect(0, 0, 3, 1), URect(0, 0, 3, 1), UBitmap::kModeCopy);
    // The keyed pixel is skipped, so the fresh target's 0 remains.
    EXPECT_EQ(pixelAt(*masked, 0, 0), 0u);
    EXPECT_EQ(pixelAt(*masked, 1, 0), nearKey);

    // Mode 3 without a mask colour keys out white for that one drawing.
    bitmap.clearMaskColor();
    CmRef<UDIBitmap> transparent = drawn(bitmap, URect(0, 0, 3, 1), URect(0, 0, 3, 1), UBitmap::kModeTransparent);
    // With the mask colour cleared, magenta is an ordinary colour again.
    EXPECT_EQ(pixelAt(*transparent, 0, 0), keyed);
    EXPECT_EQ(pixelAt(*transparent, 2, 0), 0u);
    // The white key must not stay behind in the bitmap. The plain copy that follows proves the
    // same by drawing white again.
    EXPECT_FALSE(bitmap.hasMaskColor());
    CmRef<UDIBitmap> plain = drawn(bitmap, URect(0, 0, 3, 1), URect(0, 0, 3, 1), UBitmap::kModeCopy);
    EXPECT_EQ(pixelAt(*plain, 2, 0), white);
}

TEST(Bitmap, DisabledLookGreysAndFades)
{
    struct Case
    {
        int16_t mode;
        uint32_t grey;
    };
    // Both looks give equal red, green and blue at alpha 85, a third of 255. They differ in how
    // dark the grey is and in what becomes of white.
    const Case cases[] = {
        {UBitmap::kModeDisabled, PlatformPixels::make(85, 16, 16, 16)},
        {UBitmap::kModeDisabledMask, PlatformPixels::make(85, 5, 5, 5)},
    };
    for (const Case& c : cases)
    {
        // A new bitmap for each mode, so nothing that one drawing leaves in it can affect the
        // next.
        UBitmap bitmap(UPoint(2, 1));
        setBasePixel(bitmap, 0, 0, PlatformPixels::make(255, 30, 60, 90));
        setBasePixel(bitmap, 1, 0, PlatformPixels::make(255, 255, 255, 255));
        CmRef<UDIBitmap> target = drawn(bitmap, URect(0, 0, 2, 1), URect(0, 0, 2, 1), c.mode);
        EXPECT_EQ(pixelAt(*target, 0, 0), c.grey) << c.mode;
        // The white pixel is checked for the mask variant alone; the plain disabled look makes no
        // promise about it here.
        if (c.mode == UBitmap::kModeDisabledMask)
        {
            EXPECT_EQ(pixelAt(*target, 1, 0), 0u);  // the scheme's white key
        }
    }
}

TEST(Bitmap, MissingDataIsFramedInBlack)
{
    UBitmap empty;  // 0 x 0: no pixel memory
    CmRef<UDIBitmap> target = drawn(empty, URect(0, 0, 16, 16), URect(0, 0, 16, 16), UBitmap::kModeCopy);
    const PaintedArea area = paintedArea(*target);
    // A frame one pixel wide around 16 x 16: 4 * 16 sides less the 4 corners counted twice makes
    // 60.
    EXPECT_EQ(area.count, 60);
    EXPECT_EQ(pixelAt(*target, 0, 0), PlatformPixels::make(255, 0, 0, 0));
    EXPECT_EQ(pixelAt(*target, 8, 8), 0u);
}

TEST(Bitmap, SectionsCopyTheirRectangle)
{
    // Runs once for UBitmap and once for UDIBitmap, since both must keep the same rules for
    // sections.
    for (const bool deviceIndependent : {false, true})
    {
        CmRef<UBitmap> source = deviceIndependent ? CmRef<UBitmap>::adopt(new UDIBitmap(UPoint(10, 10), 32))
                                                  : CmRef<UBitmap>::adopt(new UBitmap(UPoint(10, 10)));
        // A marker at the section's top left corner; it must turn up at (0, 0) of the section.
        setBasePixel(*source, 2, 2, PlatformPixels::make(255, 1, 2, 3));
        // Left equals right, so the rectangle is empty and there is no section. With null returned
        // there is no reference to adopt.
        EXPECT_EQ(source->createSection(URect(2, 2, 2, 8)), nullptr);
        CmRef<UBitmap> section = CmRef<UBitmap>::adopt(source->createSection(URect(2, 2, 6, 8)));
        ASSERT_TRUE(section);
        EXPECT_EQ(section->getWidth(), 4);
        EXPECT_EQ(section->getHeight(), 6);
        EXPECT_EQ(basePixel(*section, 0, 0), PlatformPixels::make(255, 1, 2, 3));
    }
    UDIBitmap dib(UPoint(10, 10), 32);
    // The rectangle runs past the 10 x 10 bitmap and is clipped to it: columns 8 and 9 remain,
    // hence width 2.
    CmRef<UBitmap> partly = CmRef<UBitmap>::adopt(dib.createSection(URect(8, 8, 20, 20)));
    ASSERT_TRUE(partly);
    EXPECT_EQ(partly->getWidth(), 2);
    // Nothing is left after clipping, which counts as empty.
    EXPECT_EQ(dib.createSection(URect(20, 20, 30, 30)), nullptr);
}

TEST(Bitmap, ImageIsCachedUntilThePictureChanges)
{
    for (const bool deviceIndependent : {false, true})
    {
        CmRef<UBitmap> bitmap = deviceIndependent ? CmRef<UBitmap>::adopt(new UDIBitmap(UPoint(4, 4), 32))
                                                  : CmRef<UBitmap>::adopt(new UBitmap(UPoint(4, 4)));
        bitmap->getData();
        // createImage() hands the caller a reference even when the image comes from the cache, so
        // each result is adopted and released on its own.
        CmRef<PlatformImage> first = CmRef<PlatformImage>::adopt(bitmap->createImage());
        CmRef<PlatformImage> second = CmRef<PlatformImage>::adopt(bitmap->createImage());
        ASSERT_TRUE(first);
        EXPECT_EQ(first.get(), second.get());
        bitmap->invalidate();
        // first is still held here. Were it released already, a new image could land at the same
        // address and the comparison would fail for no good reason.
        CmRef<PlatformImage> third = CmRef<PlatformImage>::adopt(bitmap->createImage());
        EXPECT_NE(third.get(), first.get());
    }
}

TEST(DIBitmap, RowBytesArePaddedTo64)
{
    struct Case
    {
        int32_t width, depth, rowBytes;
    };
    // The bits of a row are rounded up to bytes, then to a multiple of 64. 10 x 32 bits are 40
    // bytes and give 64; 17 x 32 are 68 and give 128; 513 single bits need 65 bytes and give 128;
    // 3 x 4 bits need 2 bytes and give 64. Zero width stays 0.
    const Case cases[] = {{10, 32, 64}, {17, 32, 128}, {513, 1, 128}, {0, 32, 0}, {3, 4, 64}, {16, 8, 64}};
    for (const Case& c : cases)
        EXPECT_EQ(UDIBitmap::rowBytesFor(c.width, c.depth), c.rowBytes) << c.width << " x " << c.depth;
    EXPECT_EQ(UDIBitmap(UPoint(10, 10), 32).getRowBytes(), 64);
    // A size whose memory cannot be had leaves the bitmap empty.
    UDIBitmap huge(UPoint(2000000000, 2000000000), 32);
    // One row alone would need 8,000,000,000 bytes, more than an int32_t holds. The constructor
    // does not throw, so callers have to ask hasPixels() or check getRow() for null.
    EXPECT_FALSE(huge.hasPixels());
    EXPECT_EQ(huge.getRow(0), nullptr);
}

TEST(DIBitmap, PremultiplyAndUnpremultiply)
{
    UDIBitmap bitmap(UPoint(3, 1), 32);
    // The three cases are partial, full and zero alpha.
    setPixel(bitmap, 0, 0, PlatformPixels::make(128, 255, 255, 255));
    setPixel(bitmap, 1, 0, PlatformPixels::make(255, 255, 10, 20));
    setPixel(bitmap, 2, 0, PlatformPixels::make(0, 255, 10, 20));
    bitmap.premultiply();
    // 255 * 128 / 255 would be exactly 128; the expected 127 pins down the rounding in use. Full
    // alpha must leave 255 as it is, and zero alpha clears the colour too.
    EXPECT_EQ(pixelAt(bitmap, 0, 0), PlatformPixels::make(128, 127, 127, 127));
    EXPECT_EQ(pixelAt(bitmap, 1, 0), PlatformPixels::make(255, 255, 10, 20));
    EXPECT_EQ(pixelAt(bitmap, 2, 0), 0u);

    // Dividing by alpha 200 turns 200 into 255 and 100 into 127.5, which is expected as 128.
    setPixel(bitmap, 0, 0, PlatformPixels::make(200, 200, 100, 0));
    bitmap.unpremultiply();
    EXPECT_EQ(pixelAt(bitmap, 0, 0), PlatformPixels::make(200, 255, 128, 0));

    // Replaces the alpha and leaves the colours alone: red stays 255 above an alpha of 7, so the
    // pixels are no longer in premultiplied form.
    bitmap.setAlphaAll(7);
    EXPECT_EQ(PlatformPixels::alphaOf(pixelAt(bitmap, 1, 0)), 7);
    EXPECT_EQ(PlatformPixels::redOf(pixelAt(bitmap, 1, 0)), 255);
}

TEST(DIBitmap, MaskColourMakesItsPixelsTransparent)
{
    UDIBitmap bitmap(UPoint(2, 1), 32);
    bitmap.fill(UColor::UColorFromRGB24(0x102030));
    setPixel(bitmap, 1, 0, PlatformPixels::make(255, 255, 0, 255));
    // No drawing takes place in this test. On a UDIBitmap the call itself changes the stored
    // pixels, and a match becomes 0 in colour as well as alpha.
    bitmap.setMaskColor(UColor::UColorFromRGB24(0xFF00FF));
    EXPECT_EQ(pixelAt(bitmap, 0, 0), PlatformPixels::make(255, 0x10, 0x20, 0x30));
    EXPECT_EQ(pixelAt(bitmap, 1, 0), 0u);
}

TEST(DIBitmap, SetFromImageTakesTheImagesSizeAndPremultipliedPixels)
{
    // A 3 x 2 image: opaque red, half-transparent green (premultiplied),
    // transparent; then blue, white and a quarter-opaque grey.
    const uint32_t image[6] = {
        PlatformPixels::make(255, 255, 0, 0),     PlatformPixels::make(128, 0, 128, 0),
        PlatformPixels::make(0, 0, 0, 0),         PlatformPixels::make(255, 0, 0, 255),
        PlatformPixels::make(255, 255, 255, 255), PlatformPixels::make(64, 32, 32, 32),
    };
    // A writable copy, because createOverPixels() takes a non-const pointer. It is declared before
    // picture and so destroyed after it, which keeps the memory valid for as long as the image
    // exists.
    std::vector<uint32_t> source(image, image + 6);
    CmRef<PlatformImage> picture = CmRef<PlatformImage>::adopt(
        PlatformImage::createOverPixels(reinterpret_cast<uint8_t*>(source.data()), 3, 2, 3 * 4));
    ASSERT_NE(picture, nullptr);

    UDIBitmap bitmap(UPoint(10, 10), 32);
    // Builds an image of the 10 x 10 state first. If setFromImage() kept that one, the width check
    // on built below would see 10 instead of 3.
    ASSERT_NE(bitmap.getData(), nullptr);
    ASSERT_TRUE(bitmap.setFromImage(picture.get()));
    EXPECT_EQ(bitmap.getWidth(), 3);
    EXPECT_EQ(bitmap.getHeight(), 2);
    EXPECT_EQ(bitmap.getDepth(), 32);
    // The image's rows are 12 bytes apart and the bitmap's 64, so the pixels cannot be taken over
    // as one block. The loop below would find a second row read from the wrong place.
    EXPECT_EQ(bitmap.getRowBytes(), 64);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(pixelAt(bitmap, x, y), image[y * 3 + x]) << x << ", " << y;
    // The image is built anew from the new pixels.
    auto* built = static_cast<PlatformImage*>(bitmap.getData());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getWidth(), 3);

    // Null is reported as a failure, yet it also empties the bitmap: the 3 x 2 pixels from before
    // are gone.
    EXPECT_FALSE(bitmap.setFromImage(nullptr));
    EXPECT_FALSE(bitmap.hasPixels());
    EXPECT_EQ(bitmap.getPalette(), nullptr);
    EXPECT_EQ(bitmap.getPaletteSize(), 0);
}

TEST(DIBitmap, RotateByZeroCopiesAndKeepsUncoveredPixels)
{
    UDIBitmap source(UPoint(5, 4), 32);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            setPixel(source, x, y, PlatformPixels::make(255, uint8_t(x), uint8_t(y), 9));
    UDIBitmap same(UPoint(5, 4), 32);
    same.rotateFrom(&source, 0);
    // Compares the 20 bytes of visible pixels in each row and leaves out the padding up to 64.
    for (int32_t y = 0; y < 4; ++y)
        EXPECT_EQ(std::memcmp(same.getRow(y), source.getRow(y), 5 * 4), 0);

    UDIBitmap wider(UPoint(9, 4), 32);
    // A marker in a column the source will not reach, to show that rotateFrom() does not clear its
    // target.
    setPixel(wider, 0, 0, PlatformPixels::make(1, 1, 1, 1));
    wider.rotateFrom(&source, 0);
    EXPECT_EQ(pixelAt(wider, 0, 0), PlatformPixels::make(1, 1, 1, 1));
    // The 5-wide source is centred in 9 columns, (9 - 5) / 2 = 2 from the left, so target column 4
    // shows source column 2. The heights are equal and the rows do not shift.
    EXPECT_EQ(pixelAt(wider, 4, 2), pixelAt(source, 2, 2));
}

TEST(DIBitmap, RowCopyOnlyBetweenMatchingBitmaps)
{
    // Same layout: whole rows are copied.
    UDIBitmap from(UPoint(8, 4), 32);
    from.fill(UColor::UColorFromRGB24(0x445566));
    UDIBitmap into(UPoint(8, 4), 32);
    // Size, depth and rectangles agree, and the last pixel of the last row shows that the copy
    // reaches the end.
    EXPECT_TRUE(into.drawFrom(&from, URect(0, 0, 8, 4), URect(0, 0, 8, 4), UBitmap::kModeCopy));
    EXPECT_EQ(pixelAt(into, 7, 3), pixelAt(from, 7, 3));

    // A narrower, shorter source and a rectangle past it take the general
    // path: nothing outside the source is read.
    UDIBitmap small(UPoint(2, 2), 32);
    small.fill(UColor::UColorFromRGB24(0x010203));
    UDIBitmap wide(UPoint(40, 8), 32);
    // Source and destination rectangles are the same size, so nothing is scaled: the 2 x 2 source
    // fills just the top left corner and (39, 7) stays 0.
    EXPECT_TRUE(wide.drawFrom(&small, URect(0, 0, 40, 8), URect(0, 0, 40, 8), UBitmap::kModeCopy));
    EXPECT_EQ(pixelAt(wide, 0, 0), pixelAt(small, 0, 0));
    EXPECT_EQ(pixelAt(wide, 39, 7), 0u);
}

namespace
{

// A path source for the host object.
class TextPath : public IPath
{
public:
    // Keeps the pointer and does not copy the text, so the string must outlive the object; the
    // tests pass literals.
    explicit TextPath(const char* text, bool fillWholeBuffer = false) : text(text), fillWholeBuffer(fillWholeBuffer) {}
    // Refuses each interface asked for, and clears the out pointer so that the caller holds no
    // stray value.
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    // The count is a constant and release() never deletes, as these objects live on the test's
    // stack.
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    // The caller's buffer must hold kTextBufferSize bytes. In the filling mode all of them are
    // written, which leaves no room for a terminating zero.
    int32_t getPath(char* out) override
    {
        if (fillWholeBuffer)
            std::memset(out, 'x', kTextBufferSize);  // no terminator
        else
            std::strcpy(out, text);
        return 0;
    }
    // From here on the calls answer with a fixed code and write nothing to their out parameters;
    // getPath() is the one that delivers data.
    int32_t setPath(const char*, int32_t) override { return 0; }
    int32_t setName(const char*) override { return 0; }
    int32_t getName(char*) override { return 0; }
    int32_t getFolder(char*) override { return 0; }
    int32_t getType(int32_t*) override { return 0; }
    int32_t descend(const char*, int32_t) override { return 0; }
    int32_t ascend() override { return 0; }
    int32_t getFileType(FileTypeRecord*) override { return 0; }
    int32_t setFileType(const FileTypeRecord*) override { return 0; }
    int32_t makeUnique() override { return 0; }
    int32_t clone(IPath**) override { return 1; }

private:
    const char* text;
    bool fillWholeBuffer;
};

// Reads "good" as a 3 x 2 bitmap and fails on anything else.
bool readGood(UDIBitmap& bitmap, const char* path, int32_t)
{
    if (std::strcmp(path, "good") != 0)
        return false;
    // The size comes first, because the allocation that follows is given the depth alone. The
    // depth the caller asked for is ignored: the result is 32 bits in any case.
    bitmap.setSize(UPoint(3, 2));
    return bitmap.allocatePixelsWithDepth(32);
}

}  // namespace

TEST(BitmapImp, AnswersThroughItsInterface)
{
    CmRef<UBitmapImp> imp = CmRef<UBitmapImp>::adopt(new UBitmapImp);
    IBitmap2* face = imp->asBitmapInterface();
    BitmapInfo info;
    // A value that getInfo() has to overwrite. Without a bitmap it still succeeds and reports a
    // width of 0 and no pixels.
    info.width = 99;
    EXPECT_EQ(face->getInfo(&info), 0);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.pixels, nullptr);
    // A non-null marker that is never dereferenced. It shows that getBitmap() clears the out
    // pointer even when it fails.
    UDIBitmap* out = reinterpret_cast<UDIBitmap*>(1);
    // In the checks below, 1 means that there is no bitmap to give and 2 that a required pointer
    // was null.
    EXPECT_EQ(face->getBitmap(&out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(face->getBitmap(nullptr), 2);
    EXPECT_EQ(face->getInfo(nullptr), 2);
    EXPECT_EQ(face->load(nullptr, 32), 2);
    EXPECT_EQ(face->getFormat(), 3);
    EXPECT_EQ(face->getRow(0), nullptr);

    // Without a reader installed a file gives no pixels.
    TextPath good("good");
    EXPECT_EQ(face->load(&good, 32), 1);

    // The reader is set through a static call and is shared by all bitmaps, so the previous one is
    // kept and put back below. The checks in between are EXPECT, not ASSERT, so that a failure
    // cannot skip the restoring.
    const UDIBitmap::FileReader previous = UDIBitmap::setFileReader(&readGood);
    EXPECT_EQ(face->load(&good, 32), 0);
    // The path buffer comes back full and without an end. load() has to terminate it before
    // passing it on, since readGood() runs strcmp over it; the result matches nothing and the load
    // fails.
    TextPath unterminated("", true);
    EXPECT_EQ(face->load(&unterminated, 32), 1);  // the earlier bitmap stays
    UDIBitmap::setFileReader(previous);

    // Still the 3 x 2 bitmap from the successful load: a failed load does not replace it.
    EXPECT_EQ(face->getInfo(&info), 0);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.depth, 32);
    EXPECT_EQ(info.rowBytes, 64);
    // Rows are 64 bytes apart although 3 pixels need just 12. Valid rows are 0 and 1, and an index
    // on either side gives null.
    EXPECT_EQ(face->getRow(1), info.pixels + 64);
    EXPECT_EQ(face->getRow(2), nullptr);
    EXPECT_EQ(face->getRow(-1), nullptr);
    EXPECT_EQ(face->getBitmap(&out), 0);
    ASSERT_NE(out, nullptr);
    // getBitmap() gave the test a reference of its own, which is returned here.
    out->release();

    void* queried = nullptr;
    EXPECT_EQ(imp->queryInterface(IBitmap2::iid, &queried), 0);
    // The same address as asBitmapInterface() gave. The query added a reference, which the
    // release() below gives back; the object's first one belongs to imp.
    EXPECT_EQ(queried, face);
    face->release();
}

TEST(Offscreen, BitmapOffscreenDrawsTopDownAndLeavesThePixels)
{
    UBitmap bitmap(UPoint(100, 50));
    {
        UOffscreen offscreen(&bitmap);
        EXPECT_EQ(offscreen.getRect().right, 100);
        EXPECT_EQ(offscreen.getRect().bottom, 50);
        EXPECT_EQ(offscreen.getLineClipMin(), -5);
        EXPECT_EQ(offscreen.getLineClipMax(), 110);
        // Brings the image up to date, so that isDirty() is false before the drawing and the true
        // found afterwards must come from it.
        bitmap.getData();
        CmRef<PlatformImage> before = CmRef<PlatformImage>::adopt(bitmap.createImage());
        EXPECT_FALSE(bitmap.isDirty());
        offscreen.setBrushNamedColor(UColor::kBlack);
        // Fills the top row alone. Were the device bottom-up, the colour would appear in row 49,
        // which is checked below along with row 1.
        offscreen.fillRect(URect(0, 0, 100, 1));
    }
    EXPECT_TRUE(bitmap.isDirty());
    EXPECT_EQ(basePixel(bitmap, 50, 0), PlatformPixels::make(255, 0, 0, 0));
    EXPECT_EQ(basePixel(bitmap, 50, 1), 0u);
    EXPECT_EQ(basePixel(bitmap, 50, 49), 0u);
}

namespace
{

// A view that keeps a raw draw-device member, as the view tree does.
class FakeView : public UDrawDeviceOwner
{
public:
    // Two different offsets, so that swapped axes would show in the offscreen's rectangle.
    void addWindowOrigin(FTypes::Point& point) override { point.x += 7, point.y += 9; }
    // Hands out the raw pointer and adds no reference.
    CmObject* getOwnDrawDevice() override { return member; }
    // Forgets the device without releasing it, as the member owns nothing; this is called while
    // the device goes away.
    void forgetOwnDrawDevice() override { member = nullptr; }
    CmObject* member = nullptr;
};

}  // namespace

TEST(Offscreen, ViewOffscreensCountAndClearTheirOwnersMember)
{
    // The count is shared by all view offscreens, so the test measures differences from this value
    // and does not assume that it starts at zero.
    const int32_t before = UOffscreen::getViewOffscreenCount();
    FakeView first, second;
    UOffscreen* a = UOffscreen::UOffscreenForView(&first, URect(0, 0, 10, 10));
    UOffscreen* b = UOffscreen::UOffscreenForView(&second, URect(0, 0, 10, 10));
    // The factory does not fill in the member; the view's side has to store it. The offscreen can
    // later clear it through forgetOwnDrawDevice().
    first.member = a;
    second.member = b;
    // The rectangle was asked for at (0, 0); the 7 and 9 are the window origin added by the view.
    EXPECT_EQ(a->getRect().left, 7);
    EXPECT_EQ(a->getRect().top, 9);
    EXPECT_EQ(UOffscreen::getViewOffscreenCount(), before + 2);
    a->fillRect(URect(0, 0, 5, 5));  // no context: dropped
    a->release();                    // b still lives
    // The release cleared the member of a's own view and left the other view's alone.
    EXPECT_EQ(first.member, nullptr);
    EXPECT_EQ(second.member, b);
    {
        UBitmap bitmap(UPoint(4, 4));
        // An offscreen on a bitmap comes and goes without touching the count, so the value below
        // is one more than before, for b.
        UOffscreen onBitmap(&bitmap);
    }
    EXPECT_EQ(UOffscreen::getViewOffscreenCount(), before + 1);
    b->release();
    EXPECT_EQ(UOffscreen::getViewOffscreenCount(), before);
}

TEST(Offscreen, EachShadowHandedOverIsTheOneDrawn)
{
    // Glow, dark, glow: every copy the device takes is applied, also one
    // that the allocator places where the copy before it was.
    UColorSpace colorSpace;
    UDIBitmap canvas(UPoint(120, 40), 32);
    canvas.fill(UColor::UColorNamed(UColor::kWhite));
    // glow and dark share their offset and differ in colour, so the colour found next to a
    // rectangle tells which shadow was applied.
    const UShadow glow(UPoint(3, 3), UColor::UColorFromRGB24(0xFF0000), 0.0f, 1.0f);
    const UShadow dark(UPoint(3, 3), UColor::UColorNamed(UColor::kBlack), 0.0f, 1.0f);
    {
        UOffscreen offscreen(&canvas);
        offscreen.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x0000FF)));
        int32_t left = 10;
        // The rectangles start at 10, 40 and 70 and are 10 wide. Each shadow reaches 3 pixels
        // further and ends well before the next rectangle.
        for (const UShadow* shadow : {&glow, &dark, &glow})
        {
            offscreen.setShadow(shadow);
            offscreen.fillRect(URect(left, 10, left + 10, 20));
            left += 30;
        }
        offscreen.setShadow(nullptr);
    }
    // Below and right of each rectangle, its own shadow's colour (red is
    // 0xFF00 of 0x10000 on the way to the platform colour).
    const auto reddish = [](uint32_t pixel)
    {
        return PlatformPixels::redOf(pixel) > 240 && PlatformPixels::greenOf(pixel) < 16 &&
               PlatformPixels::blueOf(pixel) < 16;
    };
    // The first rectangle ends before (20, 20), its shadow before (23, 23), so (21, 21) lies in
    // the shadow alone. The other two probes are the same spot moved on by 30 and 60.
    EXPECT_TRUE(reddish(pixelAt(canvas, 21, 21))) << std::hex << pixelAt(canvas, 21, 21);
    EXPECT_TRUE(PlatformPixels::hasRGB(pixelAt(canvas, 51, 21), 0, 0, 0)) << std::hex << pixelAt(canvas, 51, 21);
    EXPECT_TRUE(reddish(pixelAt(canvas, 81, 21))) << std::hex << pixelAt(canvas, 81, 21);
}

TEST(Offscreen, SnapshotOfShapesLinesAndBitmaps)
{
    UColorSpace colorSpace;
    UDIBitmap canvas(UPoint(240, 120), 32);
    canvas.fill(UColor::UColorNamed(UColor::kWhite));
    UBitmap picture(UPoint(16, 16));
    // Every fifth diagonal is white, which gives the transparent and disabled-mask drawings below
    // something to key out. The other pixels vary with x and y, up to 15 * 16 = 240.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            setBasePixel(picture, x, y,
                         (x + y) % 5 == 0 ? PlatformPixels::make(255, 255, 255, 255)
                                          : PlatformPixels::make(255, uint8_t(x * 16), 80, uint8_t(y * 16)));
    {
        // The shapes are laid out side by side in two rows so that they do not cover one another.
        // Most of them are exercised but not compared; the checks at the end look at the shadow.
        UOffscreen offscreen(&canvas);
        offscreen.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x3366CC)));
        offscreen.fillRect(URect(10, 10, 50, 40));
        offscreen.setPenNamedColor(UColor::kBlack);
        offscreen.frameRect(URect(60, 10, 100, 40));
        offscreen.fillRoundRect(URect(110, 10, 150, 40), 6);
        offscreen.fillEllipse(URect(160, 10, 200, 40));
        offscreen.frameEllipse(URect(200, 10, 230, 40));
        // Three corners are enough, without repeating the first, and the same polygon serves for
        // filling and framing.
        UPolygon triangle;
        triangle.addPoint(FTypes::Point(10, 60));
        triangle.addPoint(FTypes::Point(50, 60));
        triangle.addPoint(FTypes::Point(30, 90));
        offscreen.fillPolygon(triangle);
        offscreen.framePolygon(triangle);
        UPen dotted;
        dotted.setStyle(UPen::kDotted);
        offscreen.setPen(dotted);
        offscreen.moveTo(UPoint(60, 60));
        offscreen.lineTo(UPoint(100, 100));
        // Moved by 3 in each direction, the shadow of the rectangle that ends at (130, 80) reaches
        // past that corner.
        UShadow shadow(UPoint(3, 3), UColor::UColorNamed(UColor::kBlack), 2.0f, 0.5f);
        offscreen.setShadow(&shadow);
        offscreen.fillRect(URect(110, 60, 130, 80));
        // Switched off again so that the bitmaps drawn next cast no shadow.
        offscreen.setShadow(nullptr);
        // Doubles the 16 x 16 picture to 32 x 32. The two calls after it give just a point and
        // draw at the picture's own size.
        offscreen.drawBitmap(&picture, URect(0, 0, 16, 16), URect(140, 60, 172, 92), UBitmap::kModeTransparent);
        offscreen.drawBitmapAt(&picture, UPoint(180, 60), UBitmap::kModeDisabled);
        offscreen.drawBitmapAt(&picture, UPoint(200, 60), UBitmap::kModeDisabledMask);
    }
    // The shadow falls below and right of its rectangle.
    EXPECT_NE(pixelAt(canvas, 131, 81), PlatformPixels::make(255, 255, 255, 255));
    // Just outside the top left corner, on the side away from the shadow, the canvas must still be
    // white.
    EXPECT_EQ(pixelAt(canvas, 109, 59), PlatformPixels::make(255, 255, 255, 255));
}
