/*
 * Draws paths, rectangles and images with cairo into pixels the caller supplies. Matrix, clip,
 * path, line width, dash and antialiasing live in the cairo context, while colours, global alpha
 * and shadow live in a separate state record, so saving and restoring must move both together.
 * Fills and strokes load their colour from that record just before painting. Fills, strokes and
 * images all go through one painting step, which draws straight to the target or, with a shadow
 * on, into a group whose blurred coverage is painted first.
 */
#include "platform/graphics/platformgraphicscontext.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/platformcolorspace.h"
#include "platform/graphics/platformimage.h"
#include "platform/graphics/platformpixels.h"

namespace
{

std::atomic<bool> gStrokeLineSegments{true};

// One pass of a box filter of radius r over count values spaced step apart,
// from in to out.
void boxPass(const uint8_t* in, uint8_t* out, int32_t count, int32_t step, int32_t r)
{
    // Positions outside the row count as zero, so coverage fades at the edges. With r = 1 the
    // window is 3, and the values 0, 255, 0 become 85, 85, 85.
    const int32_t window = 2 * r + 1;
    int32_t sum = 0;
    for (int32_t i = -r; i <= r; ++i)
        sum += (i >= 0 && i < count) ? in[size_t(i) * size_t(step)] : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        out[size_t(i) * size_t(step)] = uint8_t(sum / window);
        // The window slides by one value per step, which keeps the cost independent of r. The
        // value leaving it lies at or before i, where out is already written, so in and out must
        // not be the same buffer.
        const int32_t leaving = i - r;
        const int32_t entering = i + r + 1;
        if (leaving >= 0)
            sum -= in[size_t(leaving) * size_t(step)];
        if (entering < count)
            sum += in[size_t(entering) * size_t(step)];
    }
}

}  // namespace

PlatformGraphicsContext* PlatformGraphicsContext::create(uint8_t* pixels, int32_t width, int32_t height,
                                                         int32_t rowBytes)
{
    // The width check is done in 64 bits so that a very large width cannot overflow the product.
    if (!pixels || width <= 0 || height <= 0 || rowBytes % 4 != 0 ||
        int64_t(rowBytes) < int64_t(width) * PlatformPixels::kBytesPerPixel)
        return nullptr;
    PlatformGraphicsContext* context = new PlatformGraphicsContext(pixels, width, height, rowBytes);
    // cairo_create reports failure through the status of the context it returns, not through null,
    // and an error of the surface shows up here too.
    if (cairo_status(context->cairo) != CAIRO_STATUS_SUCCESS)
    {
        delete context;
        return nullptr;
    }
    return context;
}

PlatformGraphicsContext::PlatformGraphicsContext(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes)
    : width(width), height(height)
{
    // Cairo draws directly into the caller's pixels without copying them, so they must outlive
    // this context.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, rowBytes);
    cairo = cairo_create(surface);
    cairo_surface_destroy(surface);  // the context holds it
    // User space as the toolkit expects of a fresh context: y upward from
    // the bottom-left corner.
    cairo_translate(cairo, 0, height);
    // Together with the translation this maps user y to height - y: in a context 100 high, y = 10
    // lands 90 pixels below the top.
    cairo_scale(cairo, 1, -1);
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_WINDING);
}

PlatformGraphicsContext::~PlatformGraphicsContext()
{
    // Finishes pending drawing while the caller's pixels are still attached.
    cairo_surface_flush(cairo_get_target(cairo));
    cairo_destroy(cairo);
}

bool PlatformGraphicsContext::hasStrokeLineSegments()
{
    return gStrokeLineSegments.load(std::memory_order_relaxed);
}

void PlatformGraphicsContext::setStrokeLineSegmentsAvailable(bool available)
{
    gStrokeLineSegments.store(available, std::memory_order_relaxed);
}

void PlatformGraphicsContext::saveGState()
{
    cairo_save(cairo);
    saved.push_back(state);
}

void PlatformGraphicsContext::restoreGState()
{
    // An unmatched restore is ignored; passing it on would put the cairo context into a lasting
    // error state.
    if (saved.empty())
        return;
    cairo_restore(cairo);
    state = saved.back();
    saved.pop_back();
}

void PlatformGraphicsContext::synchronize()
{
    cairo_surface_flush(cairo_get_target(cairo));
}

void PlatformGraphicsContext::translate(float tx, float ty)
{
    cairo_translate(cairo, tx, ty);
}

void PlatformGraphicsContext::scale(float sx, float sy)
{
    cairo_scale(cairo, sx, sy);
}

void PlatformGraphicsContext::clipToRect(float x, float y, float w, float h)
{
    // The current path survives the clip, as it does in the toolkit's model.
    cairo_path_t* path = cairo_copy_path(cairo);
    // cairo_clip uses up the current path, and a path still being built would otherwise become
    // part of the clip region. So the rectangle is clipped alone and the copied path is put back
    // afterwards.
    cairo_new_path(cairo);
    cairo_rectangle(cairo, x, y, w, h);
    cairo_clip(cairo);
    cairo_append_path(cairo, path);
    cairo_path_destroy(path);
}

void PlatformGraphicsContext::setFillColor(float red, float green, float blue, float alpha)
{
    state.fill[0] = red;
    state.fill[1] = green;
    state.fill[2] = blue;
    state.fill[3] = alpha;
}

void PlatformGraphicsContext::setStrokeColor(float red, float green, float blue, float alpha)
{
    state.stroke[0] = red;
    state.stroke[1] = green;
    state.stroke[2] = blue;
    state.stroke[3] = alpha;
}

void PlatformGraphicsContext::setAlpha(float alpha)
{
    state.alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void PlatformGraphicsContext::setLineWidth(float lineWidth)
{
    cairo_set_line_width(cairo, lineWidth);
}

void PlatformGraphicsContext::setShouldAntialias(bool on)
{
    cairo_set_antialias(cairo, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void PlatformGraphicsContext::setLineDash(float phase, const float* lengths, int32_t count)
{
    if (!lengths || count <= 0)
    {
        cairo_set_dash(cairo, nullptr, 0, 0);
        return;
    }
    std::vector<double> dashes(lengths, lengths + count);
    cairo_set_dash(cairo, dashes.data(), count, phase);
}

void PlatformGraphicsContext::setShadow(float dx, float dy, float blur, const PlatformColor* color)
{
    // A null colour turns the shadow off. The components are copied, so no count on the colour is
    // held.
    state.shadowOn = color != nullptr;
    state.shadowDx = dx;
    state.shadowDy = dy;
    state.shadowBlur = std::max(0.0f, blur);
    for (int i = 0; i < 4; ++i)
        state.shadowColor[i] = color ? color->getComponents()[i] : 0.0f;
}

void PlatformGraphicsContext::beginPath()
{
    cairo_new_path(cairo);
}

void PlatformGraphicsContext::moveTo(float x, float y)
{
    cairo_move_to(cairo, x, y);
}

void PlatformGraphicsContext::lineTo(float x, float y)
{
    cairo_line_to(cairo, x, y);
}

void PlatformGraphicsContext::addRect(float x, float y, float w, float h)
{
    cairo_rectangle(cairo, x, y, w, h);
}

void PlatformGraphicsContext::addArc(float x, float y, float radius, float startAngle, float endAngle, bool clockwise)
{
    // Cairo's plain arc runs towards larger angles, which is counter-clockwise while y points up.
    if (clockwise)
        cairo_arc_negative(cairo, x, y, radius, startAngle, endAngle);
    else
        cairo_arc(cairo, x, y, radius, startAngle, endAngle);
}

void PlatformGraphicsContext::addArcToPoint(float x1, float y1, float x2, float y2, float radius)
{
    // Without a current point the start equals the corner, so la is 0 below and the call ends as a
    // plain line to the corner, which cairo treats as a move.
    double x0 = x1;
    double y0 = y1;
    if (cairo_has_current_point(cairo))
        cairo_get_current_point(cairo, &x0, &y0);
    // Unit vectors from the corner back to the current point and on to the
    // end point; the arc's centre lies on their bisector.
    const double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cross = ax * by - ay * bx;
    // When the points lie on one line there is no corner to round: the tangent length would be
    // infinite or the bisector would have no length. The limit scales with la * lb, so it tests
    // the angle and not the size.
    if (radius <= 0 || la == 0 || lb == 0 || std::fabs(cross) < 1e-12 * la * lb)
    {
        cairo_line_to(cairo, x1, y1);
        return;
    }
    const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    // The clamp keeps rounding from pushing the cosine just past 1, where acos gives NaN.
    const double angle = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
    // Distance from the corner to each point where the arc touches a side. From (0, 0) by the
    // corner (10, 0) towards (10, 10) with radius 2, the angle is 90 degrees and the distance 2,
    // so the arc runs from (8, 0) to (10, 2) around the centre (8, 2).
    const double tangent = radius / std::tan(angle / 2);
    const double t1x = x1 + ux * tangent, t1y = y1 + uy * tangent;
    const double t2x = x1 + vx * tangent, t2y = y1 + vy * tangent;
    const double bisX = ux + vx, bisY = uy + vy, bisLength = std::hypot(bisX, bisY);
    const double distance = radius / std::sin(angle / 2);
    const double cx = x1 + bisX / bisLength * distance, cy = y1 + bisY / bisLength * distance;
    cairo_line_to(cairo, t1x, t1y);
    const double a1 = std::atan2(t1y - cy, t1x - cx);
    const double a2 = std::atan2(t2y - cy, t2x - cx);
    // Travelling from the current point through the corner turns towards
    // larger angles when the turn is counter-clockwise.
    const double turn = (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1);
    if (turn > 0)
        cairo_arc(cairo, cx, cy, radius, a1, a2);
    else
        cairo_arc_negative(cairo, cx, cy, radius, a1, a2);
}

void PlatformGraphicsContext::closePath()
{
    cairo_close_path(cairo);
}

template<typename Paint>
void PlatformGraphicsContext::paintWithShadow(Paint paint)
{
    if (!state.shadowOn)
    {
        paint();
        return;
    }
    // Painting into a group first gives the coverage the shadow is made from, and lets the shadow
    // go onto the target before the shape does.
    cairo_push_group(cairo);
    paint();
    cairo_pattern_t* group = cairo_pop_group(cairo);
    drawShadowOf(group);
    cairo_save(cairo);
    cairo_set_source(cairo, group);
    cairo_paint(cairo);
    cairo_restore(cairo);
    cairo_pattern_destroy(group);
}

// Blurs the coverage of what the group holds with a box filter (a horizontal
// and a vertical pass of radius blur / 2) and paints it in the shadow colour,
// offset in pixels, below the group.
void PlatformGraphicsContext::drawShadowOf(void* groupPattern)
{
    cairo_surface_t* groupSurface = nullptr;
    // The blur reads pixels directly, which only an image surface allows; for other surfaces no
    // shadow is drawn and the shape still is.
    if (cairo_pattern_get_surface(static_cast<cairo_pattern_t*>(groupPattern), &groupSurface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(groupSurface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_surface_flush(groupSurface);
    const int32_t w = cairo_image_surface_get_width(groupSurface);
    const int32_t h = cairo_image_surface_get_height(groupSurface);
    const int32_t stride = cairo_image_surface_get_stride(groupSurface);
    const uint8_t* data = cairo_image_surface_get_data(groupSurface);
    if (!data || w <= 0 || h <= 0)
        return;
    const size_t count = size_t(w) * size_t(h);
    std::vector<uint8_t> coverage(count), blurred(count);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            coverage[size_t(y) * w + x] = PlatformPixels::alphaOf(PlatformPixels::read(data + size_t(y) * stride, x));
    // Rounds half the blur to the nearest whole radius: 5 gives 3, and anything below 1 gives 0,
    // which skips the blur.
    const int32_t radius = int32_t(state.shadowBlur / 2 + 0.5f);
    if (radius > 0)
    {
        // Rows go from coverage to blurred and columns back again, so the result is in coverage
        // whether or not the blur ran.
        for (int32_t y = 0; y < h; ++y)
            boxPass(&coverage[size_t(y) * w], &blurred[size_t(y) * w], w, 1, radius);
        for (int32_t x = 0; x < w; ++x)
            boxPass(&blurred[x], &coverage[x], h, w, radius);
    }
    cairo_surface_t* shadow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(shadow) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(shadow);
        return;
    }
    cairo_surface_flush(shadow);
    uint8_t* out = cairo_image_surface_get_data(shadow);
    const int32_t outStride = cairo_image_surface_get_stride(shadow);
    const float colorAlpha = state.shadowColor[3] * state.alpha;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const float a = coverage[size_t(y) * w + x] / 255.0f * colorAlpha;
            // Cairo's ARGB32 pixels hold colour already multiplied by alpha. Coverage 128 with a
            // colour alpha of 0.5 gives a = 0.251, so alpha is stored as 64 and a full red also as
            // 64.
            auto component = [a](float c) { return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * a * 255)); };
            PlatformPixels::write(out + size_t(y) * outStride, x,
                                  PlatformPixels::make(uint8_t(std::lround(a * 255)), component(state.shadowColor[0]),
                                                       component(state.shadowColor[1]),
                                                       component(state.shadowColor[2])));
        }
    // Cairo must be told that the pixels were written behind its back before the surface is used
    // as a source.
    cairo_surface_mark_dirty(shadow);
    double offsetX = 0, offsetY = 0;
    // The group may cover only the clipped area, and its device offset tells where it starts. A
    // group starting at pixel (20, 30) has the offset (-20, -30), so a shadow of (3, -4) is placed
    // at (23, 34).
    cairo_surface_get_device_offset(groupSurface, &offsetX, &offsetY);
    cairo_save(cairo);
    // With the user matrix out of the way the shadow's offset counts in pixels, whatever scale is
    // set; the clip still applies.
    cairo_identity_matrix(cairo);
    // The offset's y counts upward; pixels count downward.
    cairo_set_source_surface(cairo, shadow, -offsetX + state.shadowDx, -offsetY - state.shadowDy);
    cairo_paint(cairo);
    cairo_restore(cairo);
    cairo_surface_destroy(shadow);
}

void PlatformGraphicsContext::fillPath()
{
    cairo_set_source_rgba(cairo, state.fill[0], state.fill[1], state.fill[2], state.fill[3] * state.alpha);
    // The path is kept while painting and dropped once, after any shadow work is done.
    paintWithShadow([this] { cairo_fill_preserve(cairo); });
    cairo_new_path(cairo);
}

void PlatformGraphicsContext::strokePath()
{
    cairo_set_source_rgba(cairo, state.stroke[0], state.stroke[1], state.stroke[2], state.stroke[3] * state.alpha);
    paintWithShadow([this] { cairo_stroke_preserve(cairo); });
    cairo_new_path(cairo);
}

void PlatformGraphicsContext::fillRect(float x, float y, float w, float h)
{
    // Any path under construction is lost here.
    cairo_new_path(cairo);
    cairo_rectangle(cairo, x, y, w, h);
    fillPath();
}

void PlatformGraphicsContext::clearRect(float x, float y, float w, float h)
{
    cairo_save(cairo);
    // Clearing sets the pixels to transparent and takes no notice of fill colour, alpha or shadow,
    // but stays within the clip.
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cairo);
    cairo_rectangle(cairo, x, y, w, h);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

void PlatformGraphicsContext::strokeLineSegments(const float* points, int32_t count)
{
    if (!points || count < 2)
        return;
    cairo_new_path(cairo);
    // Points are taken in pairs, each pair a separate segment, and an odd last one is ignored: 5
    // points draw 0-1 and 2-3. A single stroke for all of them blends overlaps once and casts one
    // shadow.
    for (int32_t i = 0; i + 1 < count; i += 2)
    {
        cairo_move_to(cairo, points[2 * i], points[2 * i + 1]);
        cairo_line_to(cairo, points[2 * i + 2], points[2 * i + 3]);
    }
    strokePath();
}

void PlatformGraphicsContext::drawImage(float x, float y, float w, float h, PlatformImage* image)
{
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0)
        return;
    cairo_save(cairo);
    cairo_new_path(cairo);
    // Moves to the rectangle's top edge and flips y, so that the image's first row is at the top
    // in a y-up space. A 10 by 20 image drawn 40 by 40 is scaled by 4 and -2.
    cairo_translate(cairo, x, y + h);
    cairo_scale(cairo, w / image->getWidth(), -h / image->getHeight());
    cairo_set_source_surface(cairo, image->getSurface(), 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
    const double alpha = state.alpha;
    paintWithShadow([this, alpha] { cairo_paint_with_alpha(cairo, alpha); });
    cairo_restore(cairo);
}
