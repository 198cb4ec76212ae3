/*
 * Turns drawing calls into operations on a platform graphics context and sends state only when it
 * has changed. The setters for pen, brush, font, shadow and clip merely store values; a drawing
 * call first runs the matching apply method, which compares them with the state cache and updates
 * the context where they differ. The clip comes first in those methods, since changing it throws
 * away the rest of the context's state. Without a state cache shapes and text are not drawn;
 * without a context the state is still worked through but nothing is put out.
 */
#include "gui/bitmaps/uphysicaldrawdevice.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/ushadow.h"
#include "base/text/ulanguageinfo.h"
#include "gui/drawing/udrawdeviceowner.h"
#include "gui/fonts/ufontmetrics.h"
#include "gui/fonts/utextlayout.h"
#include "platform/fonts/platformtextconverter.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/theme/platformtheme.h"

CM_DEFINE_ABSTRACT_CLASS(UPhysicalDrawDevice, UDrawDevice)

namespace
{

// A 16-bit component as the context takes it: c / 65536, so 0xFFFF stays
// just below 1.
float component(uint16_t value)
{
    return float(value) / 65536.0f;
}

void rgbOf(const UColor& color, float out[3])
{
    PlatformRGBColor rgb;
    color.getRGBColor(rgb);
    out[0] = component(rgb.red);
    out[1] = component(rgb.green);
    out[2] = component(rgb.blue);
}

// Saves the context's state and moves it by half a pixel for one stroke or
// path fill; restores it when it goes.
class HalfPixel
{
public:
    // Without scaling, a line of width 1 along x = 10 would cover half of pixels 9 and 10; moved
    // to 10.5 it fills pixel 10 alone. Cached state must be applied before this object is made:
    // its restore would undo the change in the context while the cache still recorded it.
    explicit HalfPixel(PlatformGraphicsContext* context) : context(context)
    {
        context->saveGState();
        context->translate(0.5f, 0.5f);
    }
    ~HalfPixel() { context->restoreGState(); }
    HalfPixel(const HalfPixel&) = delete;
    HalfPixel& operator=(const HalfPixel&) = delete;

private:
    PlatformGraphicsContext* context;
};

// The text converter and the conversion buffer are shared by every device:
// text operations run on the GUI thread and never overlap.
PlatformTextConverter* textConverter = nullptr;
std::string conversionBuffer;

PlatformTextConverter& sharedTextConverter()
{
    // The encoding is fixed when the converter is made, so a language change takes effect only
    // after disposeTextConverter.
    if (!textConverter)
        textConverter =
            new PlatformTextConverter(ULanguageInfo::getLanguage() == 3 ? PlatformTextConverter::kShiftJISX0213
                                                                        : PlatformTextConverter::kMacRoman);
    return *textConverter;
}

}  // namespace

UPhysicalDrawDevice::UPhysicalDrawDevice()
    : clip(-kDefaultClip, -kDefaultClip, kDefaultClip, kDefaultClip), pen(UColor::UColorNamed(UColor::kBlack))
{
}

UPhysicalDrawDevice::~UPhysicalDrawDevice()
{
    delete shadow;
}

// ----- state -----------------------------------------------------------------

void UPhysicalDrawDevice::move(const UPoint& delta)
{
    position = UPoint(position.x + delta.x, position.y + delta.y);
}

// An index outside the named colours gives black. Mode, style and width are reset too, so nothing
// carries over from an earlier pen.
void UPhysicalDrawDevice::setPenNamedColor(int32_t namedIndex)
{
    pen.setColor(
        UColor::UColorNamed(namedIndex < 0 || namedIndex >= UColor::kNamedColorCount ? UColor::kBlack : namedIndex));
    pen.setMode(UPen::kDraw);
    pen.setStyle(UPen::kSolid);
    pen.setWidth(1);
}

void UPhysicalDrawDevice::setBrushNamedColor(int32_t namedIndex)
{
    brush.getColor() =
        UColor::UColorNamed(namedIndex < 0 || namedIndex >= UColor::kNamedColorCount ? UColor::kBlack : namedIndex);
    brush.setMode(UBrush::kSolid);
    brush.setPattern(1);
    brush.setPatternObject(nullptr);
}

void UPhysicalDrawDevice::setFont(const UFont& newFont)
{
    font.assign(newFont);
    // applyTextState sees the flag and fetches the layout at the next text call, so several font
    // changes in a row cost one lookup.
    fontChanged = true;
}

void UPhysicalDrawDevice::setShadow(const UShadow* newShadow)
{
    // Every copy gets a number of its own, so that the next drawing applies
    // it even when the copy lands at the address of the one it replaces.
    static uint64_t lastSerial = 0;
    delete shadow;
    shadow = newShadow ? new UShadow(*newShadow) : nullptr;
    shadowSerial = shadow ? ++lastSerial : 0;
}

void UPhysicalDrawDevice::setClipRect(const URect& rect)
{
    clip = rect;
    // An inverted rectangle becomes an empty one at its right or bottom edge: left 50 and right 20
    // give 20 and 20.
    if (clip.right < clip.left)
        clip.left = clip.right;
    if (clip.bottom < clip.top)
        clip.top = clip.bottom;
}

// Leaves the position and the shadow as they are. Invalidating the cache makes the next drawing
// send its state again instead of relying on the old record.
void UPhysicalDrawDevice::resetState()
{
    brush.getColor() = UColor::UColorNamed(UColor::kWhite);
    brush.setMode(UBrush::kSolid);
    brush.setPattern(0);
    brush.setPatternObject(nullptr);
    pen.setColor(UColor::UColorNamed(UColor::kBlack));
    pen.setMode(UPen::kDraw);
    pen.setStyle(UPen::kSolid);
    pen.setWidth(1);
    clip = URect(-kDefaultClip, -kDefaultClip, kDefaultClip, kDefaultClip);
    font.setFontId(0, font.getName());
    fontChanged = true;
    if (stateCache)
        stateCache->invalidate();
}

void UPhysicalDrawDevice::saveState()
{
    if (context)
        context->saveGState();
}

void UPhysicalDrawDevice::restoreState()
{
    if (!context)
        return;
    context->restoreGState();
    context->synchronize();
}

// Lines are cut to limits slightly outside the clip, so the cut ends stay out of sight. One pair
// of limits serves both axes: a clip from (20, 40) to (200, 100) gives 15 here and 210 from
// getLineClipMax.
int32_t UPhysicalDrawDevice::getLineClipMin()
{
    return std::min(clip.left, clip.top) - 5;
}

int32_t UPhysicalDrawDevice::getLineClipMax()
{
    return std::max(clip.right, clip.bottom) + 10;
}

// ----- applying state ----------------------------------------------------------

bool UPhysicalDrawDevice::applyClip()
{
    if (!stateCache)
        return false;
    if (context && clip.differs(stateCache->clip))
    {
        // A context can only narrow its clip, so the saved level is popped to get back to the
        // unclipped state, then saved again for the next change. Popping also brings back the old
        // colours, line width, antialiasing and shadow, hence the invalidated cache. The context
        // must arrive with one level already saved, as UOffscreen's constructor leaves it.
        stateCache->invalidate();
        context->restoreGState();
        context->saveGState();
        context->clipToRect(float(clip.left), float(clip.top), float(clip.right - clip.left),
                            float(clip.bottom - clip.top));
        stateCache->clip = clip;
    }
    return !stateCache->clip.isEmpty();
}

// Compares serials, not contents. Call it only after applyClip has succeeded and with a context,
// since neither pointer is tested here.
void UPhysicalDrawDevice::applyShadow()
{
    if (shadowSerial == stateCache->shadow)
        return;
    if (shadow)
        context->setShadow(float(shadow->getOffset().x), float(-shadow->getOffset().y), shadow->getBlurFactor(),
                           shadow->getPlatformColor());
    else
        context->setShadow(0, 0, 0, nullptr);
    stateCache->shadow = shadowSerial;
}

bool UPhysicalDrawDevice::applyFillState()
{
    if (!applyClip())
        return false;
    if (stateCache->fillDiffers(brush.getColor(), brush.getAlpha()))
    {
        if (context)
        {
            float rgb[3];
            rgbOf(brush.getColor(), rgb);
            context->setFillColor(rgb[0], rgb[1], rgb[2], brush.getAlpha());
        }
        stateCache->recordFill(brush.getColor(), brush.getAlpha());
    }
    // Fills and strokes share one antialias flag in the cache, because the context has a single
    // setting for both.
    if (brush.isAntialiased() != stateCache->antialias)
    {
        if (context)
            context->setShouldAntialias(brush.isAntialiased());
        stateCache->antialias = brush.isAntialiased();
    }
    if (!context)
        return true;
    applyShadow();
    return true;
}

bool UPhysicalDrawDevice::applyStrokeState()
{
    if (!applyClip())
        return false;
    if (!context)
        return true;
    if (stateCache->strokeDiffers(pen.getColor(), pen.getAlpha()))
    {
        float rgb[3];
        rgbOf(pen.getColor(), rgb);
        context->setStrokeColor(rgb[0], rgb[1], rgb[2], pen.getAlpha());
        stateCache->recordStroke(pen.getColor(), pen.getAlpha());
    }
    // With antialiasing unchanged the width is sent only if it differs; otherwise both are sent.
    // Either way the cache matches the context afterwards.
    if (pen.isAntialiased() == stateCache->antialias)
    {
        if (pen.getWidth() != stateCache->lineWidth)
            context->setLineWidth(float(pen.getWidth()));
    }
    else
    {
        context->setLineWidth(float(pen.getWidth()));
        context->setShouldAntialias(pen.isAntialiased());
    }
    stateCache->lineWidth = pen.getWidth();
    stateCache->antialias = pen.isAntialiased();
    applyShadow();
    return true;
}

// Prepares a fill for erasing: the brush's colour at full opacity, with hard edges and no shadow,
// whatever the brush and setShadow ask for. The cache records what was sent, so the next
// applyFillState sees alpha 1 against, say, a brush alpha of 0.5 and sends the brush's own values
// again.
bool UPhysicalDrawDevice::applyOpaqueFillState()
{
    if (!applyClip())
        return false;
    if (context && stateCache->fillDiffers(brush.getColor(), 1.0f))
    {
        float rgb[3];
        rgbOf(brush.getColor(), rgb);
        context->setFillColor(rgb[0], rgb[1], rgb[2], 1.0f);
        stateCache->recordFill(brush.getColor(), 1.0f);
    }
    if (stateCache->antialias)
    {
        if (context)
            context->setShouldAntialias(false);
        stateCache->antialias = false;
    }
    if (stateCache->shadow != 0)
    {
        if (context)
            context->setShadow(0, 0, 0, nullptr);
        stateCache->shadow = 0;
    }
    return true;
}

bool UPhysicalDrawDevice::applyTextState()
{
    if (!applyClip())
        return false;
    if (fontChanged || !textLayout)
    {
        textLayout = font.getTextLayout();
        fontChanged = false;
    }
    if (!context)
        return true;
    applyShadow();
    return true;
}

// ----- shapes ------------------------------------------------------------------

void UPhysicalDrawDevice::fillRect(const URect& rect)
{
    if (rect.isEmpty() || brush.getMode() == UBrush::kNoFill || !applyFillState() || !context)
        return;
    // No half-pixel shift is needed: a fill from 10 to 20 covers pixels 10 to 19 exactly.
    context->fillRect(float(rect.left), float(rect.top), float(rect.right - rect.left), float(rect.bottom - rect.top));
}

void UPhysicalDrawDevice::frameRect(const URect& rect)
{
    if (rect.isEmpty() || pen.getMode() == UPen::kNoLine || !applyStrokeState() || !context)
        return;
    const int32_t left = std::max(rect.left, getLineClipMin());
    const int32_t right = std::min(rect.right, getLineClipMax());
    HalfPixel half(context);
    context->beginPath();
    // One is taken off because the stroke has a width of its own: a rectangle from 10 to 20 gets
    // its sides at 10.5 and 19.5, so a pen of width 1 marks pixels 10 and 19, both inside it.
    context->addRect(float(left), float(rect.top), float(right - left - 1), float(rect.bottom - rect.top - 1));
    context->strokePath();
}

void UPhysicalDrawDevice::addRoundedRect(float x, float y, float width, float height, float rx, float ry)
{
    // A zero radius means square corners, and would divide by zero below.
    if (rx == 0 || ry == 0)
    {
        context->addRect(x, y, width, height);
        return;
    }
    // Drawn in a space scaled by the radii, so that each corner is an arc of
    // radius 1; the path keeps its shape when the scaling is undone.
    context->saveGState();
    context->translate(x, y);
    context->scale(rx, ry);
    const float fw = width / rx;
    const float fh = height / ry;
    // Starts halfway along a side, so that the first corner too is reached along a straight edge.
    // With width 40 and rx 8, fw is 5: the two corners take 1 each and 3 stay straight.
    context->moveTo(fw, fh / 2);
    context->addArcToPoint(fw, fh, fw / 2, fh, 1);
    context->addArcToPoint(0, fh, 0, fh / 2, 1);
    context->addArcToPoint(0, 0, fw / 2, 0, 1);
    context->addArcToPoint(fw, 0, fw, fh / 2, 1);
    context->closePath();
    context->restoreGState();
}

void UPhysicalDrawDevice::fillRoundRect(const URect& rect, int32_t radius)
{
    if (rect.isEmpty() || brush.getMode() == UBrush::kNoFill || !applyFillState() || !context)
        return;
    HalfPixel half(context);
    context->beginPath();
    // With the half-pixel shift the shape runs from left + 0.5 to right - 0.5 and from top + 0.5
    // to bottom.
    addRoundedRect(float(rect.left), float(rect.top), float(rect.right - rect.left - 1),
                   float(rect.bottom - rect.top) - 0.5f, float(radius), float(radius));
    context->fillPath();
}

void UPhysicalDrawDevice::addEllipse(const URect& rect)
{
    // A half pixel, not a whole one, comes off the height.
    const float width = float(rect.right - rect.left - 1);
    const float height = float(rect.bottom - rect.top) - 0.5f;
    context->saveGState();
    context->beginPath();
    // A unit circle is stretched to fit: a rectangle 11 by 11 gives an ellipse 10 by 10.5, its
    // centre (5, 5.25) from the corner before the caller's half-pixel shift.
    context->translate(float(rect.left) + width / 2, float(rect.top) + height / 2);
    context->scale(width / 2, height / 2);
    context->moveTo(1, 0);
    context->addArc(0, 0, 1, 0, 6.2831855f, false);
    context->closePath();
    // Restoring undoes the scaling before the stroke, so the line width is
    // not scaled.
    context->restoreGState();
}

void UPhysicalDrawDevice::frameEllipse(const URect& rect)
{
    if (pen.getMode() == UPen::kNoLine || !applyStrokeState() || !context)
        return;
    HalfPixel half(context);
    addEllipse(rect);
    context->strokePath();
}

void UPhysicalDrawDevice::fillEllipse(const URect& rect)
{
    if (brush.getMode() == UBrush::kNoFill || !applyFillState() || !context)
        return;
    HalfPixel half(context);
    addEllipse(rect);
    context->fillPath();
}

// Replaces the context's current path. The polygon counts coordinates, two to a point, so a count
// of 8 means points 0 to 3. Callers check for at least 2, as point 0 is read untested.
void UPhysicalDrawDevice::addPolygon(const UPolygon& polygon, bool close)
{
    context->beginPath();
    const FTypes::Point first = polygon.getPoint(0);
    context->moveTo(float(first.x), float(first.y));
    for (int32_t i = 1; i < polygon.getCount() / 2; ++i)
    {
        const FTypes::Point point = polygon.getPoint(i);
        context->lineTo(float(point.x), float(point.y));
    }
    if (close)
        context->closePath();
}

void UPhysicalDrawDevice::framePolygon(const UPolygon& polygon)
{
    if (pen.getMode() == UPen::kNoLine || polygon.getCount() < 2 || !applyStrokeState() || !context)
        return;
    HalfPixel half(context);
    addPolygon(polygon, false);
    const FTypes::Point first = polygon.getPoint(0);
    context->lineTo(float(first.x), float(first.y));
    context->closePath();
    context->strokePath();
}

void UPhysicalDrawDevice::fillPolygon(const UPolygon& polygon)
{
    if (brush.getMode() == UBrush::kNoFill || polygon.getCount() < 2 || !applyFillState() || !context)
        return;
    HalfPixel half(context);
    addPolygon(polygon, true);
    context->fillPath();
}

void UPhysicalDrawDevice::drawPolyline(const UPolygon& polygon)
{
    if (pen.getMode() == UPen::kNoLine || polygon.getCount() < 2 || !applyStrokeState() || !context)
        return;
    HalfPixel half(context);
    addPolygon(polygon, false);
    context->strokePath();
}

void UPhysicalDrawDevice::eraseRect(const URect& rect)
{
    // The brush's mode is not consulted, so even a kNoFill brush erases with its colour.
    if (!applyOpaqueFillState() || !context)
        return;
    HalfPixel half(context);
    context->fillRect(float(rect.left), float(rect.top), float(rect.right - rect.left), float(rect.bottom - rect.top));
}

void UPhysicalDrawDevice::clearRect(const URect& rect)
{
    const UBrush kept(brush);
    brush.setMode(UBrush::kNoFill);
    brush.getColor() = UColor::UColorNamed(UColor::kBlack);
    fillRect(rect);
    brush.assign(kept);
}

// ----- lines -------------------------------------------------------------------

void UPhysicalDrawDevice::lineTo(const UPoint& point)
{
    const UPoint start = position;
    // The position moves even when the line is clipped away, so a chain of calls stays connected.
    position = point;
    if (!applyStrokeState())
        return;
    const int32_t lo = getLineClipMin();
    const int32_t hi = getLineClipMax();
    FTypes::Point from(start.x, start.y);
    FTypes::Point to(point.x, point.y);
    if (from.x == to.x)
    {
        // With limits of -5 and 210, a line at x = 10 from y = -1000 to 5000 is cut to -5 and 210.
        // One wholly beyond a limit is dropped, since clamping would squash it to a point there.
        if (from.x < lo || from.x > hi || (from.y < lo && to.y < lo) || (from.y > hi && to.y > hi))
            return;
        from.y = std::clamp(from.y, lo, hi);
        to.y = std::clamp(to.y, lo, hi);
    }
    else if (from.y == to.y)
    {
        if (from.y < lo || from.y > hi || (from.x < lo && to.x < lo) || (from.x > hi && to.x > hi))
            return;
        from.x = std::clamp(from.x, lo, hi);
        to.x = std::clamp(to.x, lo, hi);
    }
    else
    {
        if (!FTypes::Rect(0, 0, hi, hi).clipLine(from, to))
            return;
        // Stroked from the left end, so a dash pattern starts there.
        if (start.x > point.x)
            std::swap(from, to);
    }
    if (!context || pen.getMode() == UPen::kNoLine)
        return;
    HalfPixel half(context);
    // Set after HalfPixel has saved the state, so its restore removes the dash and later solid
    // lines stay solid.
    if (pen.getStyle() != UPen::kSolid)
    {
        static constexpr float kDots[2] = {0.5f, 1.5f};
        context->setLineDash(0, kDots, 2);
    }
    context->beginPath();
    context->moveTo(float(from.x), float(from.y));
    context->lineTo(float(to.x), float(to.y));
    context->strokePath();
}

void UPhysicalDrawDevice::drawLineSegments(int32_t* coordinates, int32_t count)
{
    if (!coordinates || count < 4 || !applyStrokeState() || !context || pen.getMode() == UPen::kNoLine)
        return;
    // Four numbers make a segment and leftovers are dropped: a count of 10 becomes 8, two
    // segments, which strokeLineSegments takes as four points.
    count -= count % 4;
    HalfPixel half(context);
    const int32_t hi = getLineClipMax();
    auto limited = [hi](int32_t value) { return float(std::clamp(value, -hi, hi)); };
    if (PlatformGraphicsContext::hasStrokeLineSegments())
    {
        std::vector<float> points(size_t(count), 0.0f);
        for (int32_t i = 0; i < count; ++i)
            points[size_t(i)] = limited(coordinates[i]);
        context->strokeLineSegments(points.data(), count / 2);
        return;
    }
    context->beginPath();
    for (int32_t i = 0; i < count; i += 4)
    {
        context->moveTo(limited(coordinates[i]), limited(coordinates[i + 1]));
        context->lineTo(limited(coordinates[i + 2]), limited(coordinates[i + 3]));
    }
    context->strokePath();
}

// ----- text, bitmaps, paths --------------------------------------------------------

void UPhysicalDrawDevice::disposeTextConverter()
{
    delete textConverter;
    textConverter = nullptr;
}

// Puts the converted text on the layout. applyTextState must have run first, since it fetches the
// layout. After false no text was set here; after true the caller takes it off again with
// setText(nullptr).
bool UPhysicalDrawDevice::prepareText(const char* text)
{
    PlatformTextConverter& converter = sharedTextConverter();
    if (!textLayout || !textLayout->getLayout())
        return false;
    converter.toUTF8(text, (font.getReserved() & UFont::kSymbolMapping) != 0, conversionBuffer);
    if (conversionBuffer.empty())
        return false;
    textLayout->getLayout()->setText(conversionBuffer.c_str());
    return true;
}

void UPhysicalDrawDevice::drawText(const char* text, const UPoint& point)
{
    if (!text || !*text || !applyTextState())
        return;
    if (font.getMode() == UFont::kOpaque)
    {
        UTextMetrics metrics;
        getFontMetrics(metrics);
        const int32_t width = getTextWidth(text);
        // The point lies on the baseline: with ascent 12, descent 3 and y = 100 the background
        // runs from 87 to 104.
        eraseRect(URect(point.x, point.y - metrics.ascent - 1, point.x + width, point.y + metrics.descent + 1));
        // The fill may have changed the clip level: the text state again.
        if (!applyTextState())
            return;
    }
    // Must follow the measuring above, because getTextWidth leaves the layout without text.
    if (!prepareText(text))
        return;
    PlatformTextLayout* layout = textLayout->getLayout();
    if (context)
    {
        // Text is smoothed whatever the cache says. The switch is not recorded, so the cached
        // value is put back afterwards to keep later comparisons true.
        context->setShouldAntialias(true);
        layout->draw(*context, float(point.x), float(point.y));
        context->setShouldAntialias(stateCache ? stateCache->antialias : false);
    }
    layout->setText(nullptr);
}

int32_t UPhysicalDrawDevice::getTextWidth(const char* text)
{
    if (!text || !*text || !applyTextState() || !prepareText(text))
        return 0;
    PlatformTextLayout* layout = textLayout->getLayout();
    // Rounded to the nearest whole number, then limited to 16 bits: 40000 gives 32767 instead of
    // wrapping to a negative width.
    const double advance = std::lround(layout->getAdvance());
    layout->setText(nullptr);
    return int32_t(int16_t(std::clamp(advance, -32768.0, 32767.0)));
}

void UPhysicalDrawDevice::getFontMetrics(UTextMetrics& metrics)
{
    applyTextState();
    UFontMetrics* shared = font.getMetrics();
    // Without shared metrics the caller's values stay as they were.
    if (!shared)
        return;
    const float size = float(font.getSize());
    // The stored values are for size 1 and each is cut to a whole number: at size 12, 0.93 gives
    // 11 and 0.24 gives 2, so the height is 13, not 14.
    metrics.ascent = int32_t(std::fabs(shared->values.ascent) * size);
    metrics.descent = int32_t(std::fabs(shared->values.descent) * size);
    metrics.height = metrics.ascent + metrics.descent;
    metrics.leading = int32_t(std::fabs(shared->values.leading) * size);
}

void UPhysicalDrawDevice::drawBitmapAt(UBitmap* bitmap, const UPoint& point, int32_t mode)
{
    if (!bitmap)
        return;
    const int32_t width = bitmap->getWidth();
    const int32_t height = bitmap->getHeight();
    drawBitmap(bitmap, URect(0, 0, width, height), URect(point.x, point.y, point.x + width, point.y + height), mode);
}

void UPhysicalDrawDevice::drawBitmap(UBitmap* bitmap, const URect& source, const URect& destination, int32_t mode)
{
    // The clip is applied before the bitmap gets the device to draw on.
    if (applyClipState() && bitmap)
        bitmap->draw(*this, source, destination, int16_t(mode));
}

void UPhysicalDrawDevice::drawBitmapAlpha(UBitmap* bitmap, const URect& source, const URect& destination, int32_t alpha,
                                          int32_t mode)
{
    if (applyClipState() && bitmap)
        bitmap->drawWithAlpha(*this, source, destination, alpha, mode);
}

void UPhysicalDrawDevice::scrollRect(const URect& rect, const UPoint& delta)
{
    // Scrolling is left to the owner; a device without one does nothing.
    if (owner)
        owner->scrollWindowRect(rect, delta);
}

void UPhysicalDrawDevice::eraseThemeBackground(UPhysicalDrawDevice& device, const URect& rect)
{
    // Fills through the context as it stands: the device's clip and other pending state are not
    // applied first.
    if (!device.context || rect.isEmpty())
        return;
    PlatformTheme::fillDialogBackground(*device.context, float(rect.left), float(rect.top),
                                        float(rect.right - rect.left), float(rect.bottom - rect.top));
}

// Strokes the path already built in the context. Neither argument is used, and the pen's mode is
// not consulted.
void UPhysicalDrawDevice::strokePath(CmObject*, bool)
{
    applyStrokeState();
    if (context)
        context->strokePath();
}

// Works like strokePath, with the brush's colour, alpha and antialiasing.
void UPhysicalDrawDevice::fillPath(CmObject*, bool)
{
    applyFillState();
    if (context)
        context->fillPath();
}
