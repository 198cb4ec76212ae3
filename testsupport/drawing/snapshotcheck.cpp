
/*
 * Compares a drawn picture with a stored PNG reference and reports the result as a test assertion.
 * Pixel buffers and PNG files are first brought into one form, a tightly packed SnapshotPicture,
 * where a width of zero stands for failure. The comparison then counts the pixels without a close
 * match nearby and sets that count against an allowance. Along the way it saves the drawn picture,
 * and on a mismatch of equal sizes a picture of the differences. An environment variable switches
 * the whole check from comparing to rewriting the references.
 */
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/graphics/platformpixels.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace testsupport
{

namespace
{

// Each component is judged alone and the limit is inclusive: with a channel of 8, 100 matches 108
// but not 109. The casts to signed keep the differences from wrapping below zero.
bool componentsClose(uint32_t a, uint32_t b, int32_t channel)
{
    using namespace PlatformPixels;
    return std::abs(int32_t(alphaOf(a)) - int32_t(alphaOf(b))) <= channel &&
           std::abs(int32_t(redOf(a)) - int32_t(redOf(b))) <= channel &&
           std::abs(int32_t(greenOf(a)) - int32_t(greenOf(b))) <= channel &&
           std::abs(int32_t(blueOf(a)) - int32_t(blueOf(b))) <= channel;
}

// True when some pixel of other within the radius of (x, y) comes close to
// the pixel.
bool hasNearMatch(uint32_t pixel, const SnapshotPicture& other, int32_t x, int32_t y,
                  const SnapshotTolerance& tolerance)
{
    // A radius of 1 searches the 3 by 3 block around the position, and 0 only the position itself.
    // Neighbours beyond the other picture's edge are skipped, so border pixels have fewer
    // candidates.
    for (int32_t dy = -tolerance.radius; dy <= tolerance.radius; ++dy)
        for (int32_t dx = -tolerance.radius; dx <= tolerance.radius; ++dx)
        {
            const int32_t nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < other.width && ny < other.height &&
                componentsClose(pixel, other.at(nx, ny), tolerance.channel))
                return true;
        }
    return false;
}

bool isIgnored(const SnapshotTolerance& tolerance, int32_t x, int32_t y)
{
    // Right and bottom lie outside the region: left 10 and right 20 cover x from 10 to 19.
    for (const SnapshotRegion& region : tolerance.ignored)
        if (x >= region.left && x < region.right && y >= region.top && y < region.bottom)
            return true;
    return false;
}

bool updatingReferences()
{
    // Unset, empty and exactly "0" mean no; any other value, even "false", means yes.
    const char* value = std::getenv("ORV_UPDATE_SNAPSHOTS");
    return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

SnapshotPicture pictureFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes)
{
    SnapshotPicture picture;
    // Unusable input gives back the picture as constructed, without pixels, which callers
    // recognise by its size. A row shorter than its pixels is refused because reading it would run
    // into the next row.
    if (!pixels || width <= 0 || height <= 0 || rowBytes < width * PlatformPixels::kBytesPerPixel)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * size_t(height));
    // Source rows are rowBytes apart, but the result has no padding between rows: at a width of 3,
    // pixel (2, 1) lands at index 5.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            picture.pixels[size_t(y) * size_t(width) + size_t(x)] =
                PlatformPixels::read(pixels + size_t(y) * rowBytes, x);
    return picture;
}

SnapshotPicture readSnapshotPng(const std::string& path)
{
    SnapshotPicture picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // For a missing or broken file cairo returns a surface in an error state rather than null, so
    // the status has to be checked, and the destroy call below fits both cases.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    {
        const cairo_format_t format = cairo_image_surface_get_format(surface);
        // Other pixel formats leave the picture empty, so the caller treats such a file like an
        // unreadable one.
        if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)
        {
            cairo_surface_flush(surface);
            picture =
                pictureFromPixels(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                                  cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
            // A picture without alpha is opaque; its top byte means nothing.
            if (format == CAIRO_FORMAT_RGB24)
                for (uint32_t& pixel : picture.pixels)
                    pixel = PlatformPixels::withAlpha(pixel, 0xFF);
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}

bool writeSnapshotPng(const std::string& path, const SnapshotPicture& picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    bool written = false;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_flush(surface);
        uint8_t* data = cairo_image_surface_get_data(surface);
        // Cairo chooses the stride, so rows must be placed by it and not by the picture's width.
        const int32_t stride = cairo_image_surface_get_stride(surface);
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = 0; x < picture.width; ++x)
                PlatformPixels::write(data + size_t(y) * stride, x, picture.at(x, y));
        // Cairo must be told that its memory was written to directly before it uses the surface
        // again.
        cairo_surface_mark_dirty(surface);
        written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }
    cairo_surface_destroy(surface);
    return written;
}

int32_t countDifferingPixels(const SnapshotPicture& actual, const SnapshotPicture& reference,
                             const SnapshotTolerance& tolerance, std::vector<uint8_t>* mask)
{
    const size_t count = size_t(actual.width) * size_t(actual.height);
    if (mask)
        mask->assign(count, 0);
    if (actual.width != reference.width || actual.height != reference.height)
    {
        // Pictures of different sizes have no pixel pairs to compare, so ignored regions and
        // tolerances play no part. The result is the larger area: 10x10 against 12x10 gives 120,
        // while the mask keeps the 100 entries of the actual picture.
        if (mask)
            mask->assign(count, 1);
        return int32_t(std::max(count, size_t(reference.width) * size_t(reference.height)));
    }
    int32_t differing = 0;
    for (int32_t y = 0; y < actual.height; ++y)
        for (int32_t x = 0; x < actual.width; ++x)
        {
            // Both ways: a thin line that is gone in one picture has no near
            // match in the other, though the background around it matches.
            if (isIgnored(tolerance, x, y) || (hasNearMatch(actual.at(x, y), reference, x, y, tolerance) &&
                                               hasNearMatch(reference.at(x, y), actual, x, y, tolerance)))
                continue;
            ++differing;
            if (mask)
                (*mask)[size_t(y) * size_t(actual.width) + size_t(x)] = 1;
        }
    return differing;
}

int32_t allowedDifferingPixels(const SnapshotPicture& picture, const SnapshotTolerance& tolerance)
{
    const double share = tolerance.fraction * double(picture.width) * double(picture.height);
    // The share is rounded down and the minimum is its floor: a fraction of 0.5 on a 5x5 picture
    // gives 12, but a minimum of 20 raises that to 20.
    return std::max(tolerance.minimum, int32_t(share));
}

std::string snapshotReferencePath(const std::string& name)
{
    return std::string(ORV_SNAPSHOT_REFERENCES) + "/" + name + ".png";
}

std::string snapshotOutputFolder()
{
    return std::string(ORV_SNAPSHOT_OUTPUT);
}

::testing::AssertionResult matchesSnapshot(const std::string& name, const SnapshotPicture& picture,
                                           const SnapshotTolerance& tolerance)
{
    // Checked before the update mode, so an empty picture cannot replace a reference.
    if (picture.width <= 0 || picture.height <= 0)
        return ::testing::AssertionFailure() << name << ": nothing was drawn";
    const std::string reference = snapshotReferencePath(name);
    // Updating returns before any comparison, so in this mode a changed picture passes and becomes
    // the new reference.
    if (updatingReferences())
    {
        if (!writeSnapshotPng(reference, picture))
            return ::testing::AssertionFailure() << name << ": cannot write the reference " << reference;
        return ::testing::AssertionSuccess() << name << ": reference written";
    }
    const std::filesystem::path folder = std::filesystem::path(snapshotOutputFolder()) / "actual";
    std::error_code error;
    // The overloads taking an error code keep a file system failure from throwing out of the
    // assertion.
    std::filesystem::create_directories(folder, error);
    const std::string actualPath = (folder / (name + ".png")).string();
    const std::string diffPath = (folder / (name + "-diff.png")).string();
    // Saved before the reference is read, so the drawn picture can be looked at even when there is
    // no reference yet.
    writeSnapshotPng(actualPath, picture);
    // A difference picture left by an earlier run would be misleading after this one passes or
    // fails for another reason.
    std::filesystem::remove(diffPath, error);

    const SnapshotPicture expected = readSnapshotPng(reference);
    if (expected.width == 0)
        return ::testing::AssertionFailure() << name << ": no reference " << reference << " (drawn: " << actualPath
                                             << "; ORV_UPDATE_SNAPSHOTS=1 makes it)";
    std::vector<uint8_t> mask;
    const int32_t differing = countDifferingPixels(picture, expected, tolerance, &mask);
    const int32_t allowed = allowedDifferingPixels(picture, tolerance);
    if (differing <= allowed)
        return ::testing::AssertionSuccess();

    std::ostringstream message;
    message << name << ": " << differing << " pixels differ from " << reference << " (" << allowed
            << " allowed); drawn: " << actualPath;
    // With unequal sizes the mask does not line up with the reference's pixels, so the message
    // gives both sizes and no difference picture is made.
    if (expected.width != picture.width || expected.height != picture.height)
        message << "; size " << picture.width << "x" << picture.height << " against " << expected.width << "x"
                << expected.height;
    else
    {
        // The reference greyed and faded, the differing pixels red.
        SnapshotPicture diff = expected;
        for (size_t i = 0; i < diff.pixels.size(); ++i)
        {
            const uint32_t pixel = diff.pixels[i];
            const int32_t grey =
                (PlatformPixels::redOf(pixel) + PlatformPixels::greenOf(pixel) + PlatformPixels::blueOf(pixel)) / 3;
            // Maps grey 0 to 255 onto 160 to 255: black becomes 160, 128 becomes 207 and white
            // stays 255. The picture stays recognisable but pale, so that the red stands out.
            const uint8_t faded = uint8_t(160 + grey * 95 / 255);
            diff.pixels[i] =
                mask[i] ? PlatformPixels::make(0xFF, 0xFF, 0, 0) : PlatformPixels::make(0xFF, faded, faded, faded);
        }
        // The path is named only when the file was really written.
        if (writeSnapshotPng(diffPath, diff))
            message << "; differences: " << diffPath;
    }
    return ::testing::AssertionFailure() << message.str();
}

::testing::AssertionResult matchesSnapshot(const std::string& name, const uint8_t* pixels, int32_t width,
                                           int32_t height, int32_t rowBytes, const SnapshotTolerance& tolerance)
{
    // An unusable buffer becomes an empty picture here and fails as "nothing was drawn".
    return matchesSnapshot(name, pictureFromPixels(pixels, width, height, rowBytes), tolerance);
}

::testing::AssertionResult matchesSnapshot(const std::string& name, const std::function<bool(const char*)>& write,
                                           const SnapshotTolerance& tolerance)
{
    // The callback's file goes into a folder of its own, apart from the "actual" copy that the
    // comparison saves under the same name.
    const std::filesystem::path folder = std::filesystem::path(snapshotOutputFolder()) / "written";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / (name + ".png")).string();
    if (!write(path.c_str()))
        return ::testing::AssertionFailure() << name << ": the picture was not written to " << path;
    const SnapshotPicture picture = readSnapshotPng(path);
    if (picture.width == 0)
        return ::testing::AssertionFailure() << name << ": " << path << " is no readable PNG";
    // The decoded file takes the same way as pixels from memory, so update mode and tolerance
    // apply to it as well.
    return matchesSnapshot(name, picture, tolerance);
}

}  // namespace testsupport
