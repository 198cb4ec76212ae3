/*
 * Measures how well drawn text stands out by comparing pixels from before and after each drawing.
 * willDrawText copies the ground inside the text's ink box; didDrawText reads the same box again
 * and takes each changed pixel over an opaque ground as ink, measured by the text's colour against
 * the old pixel. The two share the copied ground and its box, so they must come in pairs for the
 * same text and target. The constructor installs the watcher and the destructor puts back the one
 * it replaced, so nested watchers must end in reverse order.
 */
#include "testsupport/drawing/textcontrast.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/platformpixels.h"

namespace testsupport
{

namespace
{

// Undoes the sRGB curve, turning 0..255 into linear light from 0 to 1. Components up to 10 take
// the straight part (10 / 255 is about 0.0392), from 11 on the power curve.
double linearComponent(double component)
{
    const double c = component / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The image surface the context draws into now (a group's while one is
// pushed), flushed; null when it is no image of 32-bit pixels.
cairo_surface_t* imageTarget(cairo_t* cairo)
{
    cairo_surface_t* surface = cairo ? cairo_get_group_target(cairo) : nullptr;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return nullptr;
    // Cairo may hold drawing back; without the flush the pixel memory read directly afterwards
    // could be out of date.
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

double relativeLuminance(const ContrastColour& colour)
{
    return 0.2126 * linearComponent(colour.red) + 0.7152 * linearComponent(colour.green) +
           0.0722 * linearComponent(colour.blue);
}

double contrastRatio(const ContrastColour& a, const ContrastColour& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Taking the larger luminance first makes the order of the colours irrelevant. White and black
    // give 1.05 / 0.05 = 21, and the added 0.05 keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TextContrastWatcher::TextContrastWatcher() : previous(PlatformTextLayout::setDrawWatcher(this)) {}

TextContrastWatcher::~TextContrastWatcher()
{
    PlatformTextLayout::setDrawWatcher(previous);
}

void TextContrastWatcher::willDrawText(const Text& text)
{
    // Emptied before any early return: didDrawText takes an empty buffer as nothing to measure.
    before.clear();
    beforeWidth = beforeHeight = 0;
    cairo_surface_t* surface = imageTarget(static_cast<cairo_t*>(text.cairo));
    if (!surface)
        return;
    // A pushed group's pixels lie at the device position plus its offset.
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    const int32_t width = cairo_image_surface_get_width(surface);
    const int32_t height = cairo_image_surface_get_height(surface);
    // With an offset of -4, a text at device column 10 lies in column 6 of the group's image.
    const int32_t dx = int32_t(std::lround(offsetX)), dy = int32_t(std::lround(offsetY));
    // The box is cut to the image, since text may reach past its edges and the reads below go
    // straight into its memory.
    beforeLeft = std::max(0, text.left + dx);
    beforeTop = std::max(0, text.top + dy);
    const int32_t right = std::min(width, text.right + dx);
    const int32_t bottom = std::min(height, text.bottom + dy);
    if (right <= beforeLeft || bottom <= beforeTop)
        return;
    beforeWidth = right - beforeLeft;
    beforeHeight = bottom - beforeTop;
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int32_t stride = cairo_image_surface_get_stride(surface);
    before.resize(size_t(beforeWidth) * size_t(beforeHeight));
    for (int32_t y = 0; y < beforeHeight; ++y)
        for (int32_t x = 0; x < beforeWidth; ++x)
            before[size_t(y) * beforeWidth + x] =
                PlatformPixels::read(data + size_t(beforeTop + y) * stride, beforeLeft + x);
}

void TextContrastWatcher::didDrawText(const Text& text)
{
    DrawnText entry;
    entry.text = text.utf8 ? text.utf8 : "";
    // The high byte of each component brings it to 0..255: 0xFFFF becomes 255, 0x8000 becomes 128.
    entry.colour = {double(text.color.red >> 8), double(text.color.green >> 8), double(text.color.blue >> 8)};
    entry.left = text.left;
    entry.top = text.top;
    entry.right = text.right;
    entry.bottom = text.bottom;
    auto* cairo = static_cast<cairo_t*>(text.cairo);
    if (cairo)
    {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The extents come in user space. After the transform a flipped axis would swap the
        // corners, hence the min and max below.
        cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
        cairo_user_to_device(cairo, &x1, &y1);
        cairo_user_to_device(cairo, &x2, &y2);
        entry.clipLeft = int32_t(std::lround(std::min(x1, x2)));
        entry.clipTop = int32_t(std::lround(std::min(y1, y2)));
        entry.clipRight = int32_t(std::lround(std::max(x1, x2)));
        entry.clipBottom = int32_t(std::lround(std::max(y1, y2)));
        // This stays the underlying surface even while a group is pushed, unlike the group target
        // that the pixels are read from.
        cairo_surface_t* target = cairo_get_target(cairo);
        entry.surface = target;
        if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE)
        {
            entry.surfaceWidth = cairo_image_surface_get_width(target);
            entry.surfaceHeight = cairo_image_surface_get_height(target);
        }
        entry.inGroup = cairo_get_group_target(cairo) != cairo_get_target(cairo);
    }
    cairo_surface_t* surface = imageTarget(cairo);
    if (surface && !before.empty())
    {
        const uint8_t* data = cairo_image_surface_get_data(surface);
        const int32_t stride = cairo_image_surface_get_stride(surface);
        double deviceX = 0, deviceY = 0;
        cairo_surface_get_device_offset(surface, &deviceX, &deviceY);
        const int32_t offsetX = int32_t(std::lround(deviceX)), offsetY = int32_t(std::lround(deviceY));
        std::vector<double> contrasts;
        for (int32_t y = 0; y < beforeHeight; ++y)
            for (int32_t x = 0; x < beforeWidth; ++x)
            {
                const uint32_t ground = before[size_t(y) * beforeWidth + x];
                const uint32_t now = PlatformPixels::read(data + size_t(beforeTop + y) * stride, beforeLeft + x);
                // A ground that is not opaque is composed over something
                // else later: what the text will stand on is not known here.
                if (now == ground || PlatformPixels::alphaOf(ground) != 0xFF)
                    continue;
                // Taking the offset off again gives target coordinates: image column 6 with an
                // offset of -4 is column 10.
                entry.ink.push_back({beforeLeft + x - offsetX, beforeTop + y - offsetY, now});
                // The text's own colour is measured, not the new pixel, because an antialiased
                // edge is already a blend with the ground.
                contrasts.push_back(contrastRatio(entry.colour, {double(PlatformPixels::redOf(ground)),
                                                                 double(PlatformPixels::greenOf(ground)),
                                                                 double(PlatformPixels::blueOf(ground))}));
            }
        entry.inkPixels = int32_t(contrasts.size());
        if (!contrasts.empty())
        {
            // The value a tenth of the way up from the lowest: of 25 pixels index 2, the third
            // lowest; with fewer than ten the lowest itself. Only contrasts is reordered, so ink
            // keeps its row order.
            const size_t tenth = contrasts.size() / 10;
            std::nth_element(contrasts.begin(), contrasts.begin() + tenth, contrasts.end());
            entry.contrast = contrasts[tenth];
        }
    }
    before.clear();
    drawn.push_back(std::move(entry));
}

}  // namespace testsupport
