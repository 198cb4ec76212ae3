/*
 * Draws a sample's waveform with its two loops, crossfades and offset markers, and lets the mouse
 * drag them. The two sources give the view one way to read frames, either from a file opened for
 * it or from a stream that others share. The view mirrors a controller's named values in its own
 * fields: update() takes changes in, and mouse handling writes back through the same values.
 * Drawing first picks up values changed quietly, then refills the sample buffers if the visible
 * window differs from the cached one, then paints. Filling also sets framesPerPixel, which the
 * frame and pixel conversions need, and the buffered samples also serve the snapping to zero
 * crossings.
 */
#include "editor/wave/vswaveloopview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "editor/controls/ctrackinground.h"
#include "editor/wave/vswavecommon.h"
#include "engine/samples/audiofile.h"
#include "engine/streaming/afilestream.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/ulinesegmentbatch.h"
#include "gui/drawing/upen.h"
#include "gui/drawing/ushadow.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"

// ----- VsWaveFileSource ------------------------------------------------------------

std::unique_ptr<VsWaveFileSource> VsWaveFileSource::open(const char* path)
{
    // An empty path counts as no file, like a null one.
    if (!path || !*path)
        return nullptr;
    CmRef<AudioFile> file = CmRef<AudioFile>::adopt(new AudioFile(VstPath(path)));
    // Each of these failures gives null, so a source that exists has a known format, an open file
    // and at least one channel. The reference adopted above lets go of the file on the early
    // return.
    if (file->getFormat() == AudioFile::kFormatUnknown || !file->open(1) || file->getChannelCount() <= 0)
        return nullptr;
    std::unique_ptr<VsWaveFileSource> source(new VsWaveFileSource(std::move(file)));
    return source;
}

VsWaveFileSource::VsWaveFileSource(CmRef<AudioFile> file) : file(std::move(file)) {}

VsWaveFileSource::~VsWaveFileSource()
{
    // The source opened the file in open(), so it closes it here, before its reference goes.
    if (file)
        file->close();
}

int32_t VsWaveFileSource::getChannelCount() const
{
    return file->getChannelCount();
}
int64_t VsWaveFileSource::getFrameCount() const
{
    return file->getFrameCount();
}
float VsWaveFileSource::getSampleRate() const
{
    return file->getSampleRate();
}
int32_t VsWaveFileSource::getBitsPerSample() const
{
    return file->getBitsPerSample();
}
int32_t VsWaveFileSource::getBytesPerFrame() const
{
    return file->getBytesPerFrame();
}
bool VsWaveFileSource::seek(int64_t frame)
{
    // The file answers a seek with a number; a negative one means failure.
    return file->seekFrame(frame) >= 0;
}
int64_t VsWaveFileSource::readChannel(int64_t frames, float* buffer, int32_t channel)
{
    return file->readChannelFrames(frames, buffer, channel);
}
bool VsWaveFileSource::readPeaks(uint8_t* lower, uint8_t* upper, int32_t columns)
{
    return file->computeOverview(lower, upper, columns, -1);
}

// ----- VsWaveStreamSource ----------------------------------------------------------------

VsWaveStreamSource::VsWaveStreamSource(AFileStream* stream) : stream(stream)
{
    // Holds a reference for the source's whole life, so the stream can't end while a view still
    // reads it. The stream must not be null, because no method here checks it.
    stream->incrementRefCount();
}

VsWaveStreamSource::~VsWaveStreamSource()
{
    stream->decrementRefCount();
}

int32_t VsWaveStreamSource::getChannelCount() const
{
    return stream->getChannelCount();
}
int64_t VsWaveStreamSource::getFrameCount() const
{
    return stream->getFrameCount();
}
float VsWaveStreamSource::getSampleRate() const
{
    return stream->getSampleRate();
}
int32_t VsWaveStreamSource::getBitsPerSample() const
{
    return stream->getBitsPerSample();
}
int32_t VsWaveStreamSource::getBytesPerFrame() const
{
    return stream->getBytesPerFrame();
}
bool VsWaveStreamSource::seek(int64_t frame)
{
    // Seeking to the frame count itself is allowed: it is the end position, with nothing left to
    // read.
    if (frame < 0 || frame > stream->getFrameCount())
        return false;
    // Only this source's own position moves. The shared stream is not touched, so other readers of
    // it are not disturbed.
    position = frame;
    return true;
}
int64_t VsWaveStreamSource::readChannel(int64_t frames, float* buffer, int32_t channel)
{
    // Reads at an explicit position and moves on by the frames really read; a failed or empty read
    // leaves the position alone. Reading a second channel over the same frames therefore needs
    // another seek first, which readChannelInto() does for each call.
    const int64_t read = stream->readChannelAt(position, frames, buffer, channel);
    if (read > 0)
        position += read;
    return read;
}
bool VsWaveStreamSource::readPeaks(uint8_t* lower, uint8_t* upper, int32_t columns)
{
    return stream->computeSharedOverview(lower, upper, columns);
}

// ----- VsWaveLoopView ----------------------------------------------------------------

namespace
{
// The order must match the bound indices used in update(): the position in this list is the index
// of the value, and the loop values must stay in groups of start, end and fade.
const char* const kWaveLoopValueNames[] = {"waveVisibleLeft", "waveVisibleRight", "startOffset", "endOffset",
                                           "rangeStart",      "startLoop1",       "endLoop1",    "fadeLoop1",
                                           "startLoop2",      "endLoop2",         "fadeLoop2"};
constexpr CRgbaColor kWaveLoopGrabColor{38, 129, 165, 255};
constexpr CRgbaColor kWaveLoopOutsideColor{110, 110, 110, 255};
constexpr CRgbaColor kWaveLoopMarkerColor{153, 193, 255, 255};
constexpr CRgbaColor kWaveLoopLabelColor{0, 0, 0, 255};
constexpr CRgbaColor kWaveLoopMessageColor{127, 127, 127, 255};
// The range marker's box at the bottom holds its label "Range", descender
// included, whole; where that box would cover a grab zone of the selected
// loop it keeps to the marker's own 25 x 10 pixels, so that a press on what
// shows of the zone reaches the zone.
constexpr int32_t kWaveLoopRangeBoxWidth = 32;
constexpr int32_t kWaveLoopRangeBoxHeight = 13;
constexpr int32_t kWaveLoopRangeMarkWidth = 25;
constexpr int32_t kWaveLoopRangeMarkHeight = 10;
// Bits of the modifier flags that hover() gets. They are a different set from the button and key
// bits that a press reads from getMouseButtons().
constexpr int32_t kWaveLoopModShift = 1;
constexpr int32_t kWaveLoopModOption = 2;
constexpr int32_t kWaveLoopModCommand = 4;
}  // namespace

VsWaveLoopView::VsWaveLoopView(const CRect& rect, IController* controller, CBitmap* background)
    : CControl(rect, nullptr, 0, background), controller(controller)
{
    // Colour 0 is the background and the crossfade's diagonals, 1 the waveform and axes, 2 the
    // selected loop, 3 the other loop, 4 the half of a crossfade outside the loop and 5 the half
    // inside.
    colors[0] = {0, 0, 0, 255};
    colors[1] = {90, 197, 234, 220};
    colors[2] = {38, 72, 124, 150};
    colors[3] = {37, 62, 77, 150};
    colors[4] = {150, 167, 178, 150};
    colors[5] = {90, 133, 160, 150};
    for (int32_t i = 0; i < kBoundCount; i++)
    {
        // A controller may lack some of the names. Such a slot stays null, and all later access
        // checks for that.
        bound[i] = controller ? controller->getValue(kWaveLoopValueNames[i]) : nullptr;
        if (bound[i])
            bound[i]->addDependent(this);
    }
    // A number that no real value is expected to hold, so that the first pass below takes every
    // bound value in.
    std::fill_n(seen, kBoundCount, INT32_MIN);
    readBoundValues();
}

void VsWaveLoopView::readBoundValues()
{
    // Runs in the order of the name list, so the visible window and the start offset are up to
    // date before the range start, which is computed from them.
    for (int32_t i = 0; i < kBoundCount; i++)
        if (bound[i] && bound[i]->getValue() != seen[i])
            update(bound[i], UValue::kChanged);
}

VsWaveLoopView::~VsWaveLoopView()
{
    // Without this the values would go on reporting to a view that is gone.
    for (UValue*& value : bound)
        if (value)
        {
            value->removeDependent(this);
            value = nullptr;
        }
}

int32_t VsWaveLoopView::readBound(int32_t which, int32_t fallback) const
{
    return bound[which] ? bound[which]->getValue() : fallback;
}

void VsWaveLoopView::setBound(int32_t which, int32_t value)
{
    // The new number comes back to the view through update(), so callers such as autoScroll() need
    // not set the matching field themselves.
    if (bound[which])
        bound[which]->setValueAndNotify(value);
}

void VsWaveLoopView::update(CmObject* subject, int32_t message)
{
    auto* value = dynamic_cast<UValue*>(subject);
    if (!value)
        return;
    int32_t which = -1;
    for (int32_t i = 0; i < kBoundCount; i++)
        if (bound[i] == value)
            which = i;
    if (which < 0)
        return;
    if (message == UValue::kDestroyed)
    {
        // The slot is emptied so that neither the destructor nor a later read touches the dead
        // value. The field keeps the last number it got.
        value->removeDependent(this);
        bound[which] = nullptr;
        return;
    }
    const int32_t v = value->getValue();
    seen[which] = v;
    switch (which)
    {
        case kVisibleLeft:
            firstVisible = v;
            break;
        case kVisibleRight:
            endVisible = v;
            break;
        case kStartOffset:
            startOffset = v;
            // The range start is stored relative to the start offset, so moving the offset carries
            // the range marker along at the same distance.
            rangePosition = startOffset + readBound(kRangeStart, 0);
            break;
        case kEndOffset:
            endOffset = v;
            break;
        case kRangeStart:
            // The marker goes to a zero crossing, and the value is corrected if that moved it.
            // With start offset 1000 and value 200, a crossing found at 1203 puts the marker there
            // and makes the value 203.
            rangePosition = snapToZeroCrossing(startOffset + v, true);
            if (rangePosition - startOffset != v)
                value->setValue(rangePosition - startOffset);
            break;
        default:
        {
            // Turns the flat index into loop and field. The last name, "fadeLoop2", is 5 past the
            // first loop value, so it lands in loop 5 / 3 = 1, field 5 % 3 = 2.
            const int32_t index = which - kStartLoop1;
            loops[index / 3][index % 3] = v;
            break;
        }
    }
    markDirty(true);
}

bool VsWaveLoopView::onAttachedTo(CView*)
{
    // Clearing the source first makes setSource() see a change even for the same one, so the
    // buffers that onRemovedFrom() freed are allocated again.
    VsWaveSource* current = source;
    source = nullptr;
    setSource(current);
    return true;
}

bool VsWaveLoopView::onRemovedFrom(CView*)
{
    // Frees the sample memory while the view is off screen but keeps the source pointer for the
    // next attach. The cache length goes to 0 with it, so nothing takes the missing buffers for
    // filled ones.
    for (auto& buffer : buffers)
        buffer.reset();
    cacheLength = 0;
    return true;
}

void VsWaveLoopView::setSource(VsWaveSource* newSource)
{
    // The same source is only skipped while its first buffer exists; after a detach the buffers
    // have to be made again.
    if (newSource == source && (source == nullptr || buffers[0]))
        return;
    // The view stores the bare pointer and never frees the source. Whoever set it must take it
    // off, by setting null or another, before the source ends.
    source = newSource;
    const int32_t channels = source ? std::min(source->getChannelCount(), kMaxChannels) : 0;
    for (int32_t i = 0; i < kMaxChannels; i++)
    {
        if (i < channels && !buffers[i])
        {
            // A failed allocation leaves a null buffer. Filling and drawing skip such a channel
            // instead of failing.
            buffers[i].reset(new (std::nothrow) float[kBufferFrames]);
            if (buffers[i])
                std::fill_n(buffers[i].get(), kBufferFrames, 0.0f);
        }
        else if (i >= channels)
            buffers[i].reset();
    }
    if (shownChannel >= channels)
        shownChannel = -1;
    // Marks the buffers as stale, so the next drawing reads the whole window from the new source.
    cacheLength = 0;
    markDirty(true);
}

void VsWaveLoopView::showChannel(int32_t channel)
{
    // Any channel the source doesn't have means all channels, stored as -1.
    if (!source || channel >= source->getChannelCount() || channel < 0)
        channel = -1;
    shownChannel = channel;
    // A single channel is always held in buffer 0, whatever its number, so the old contents can't
    // be reused after a switch.
    cacheLength = 0;
    markDirty(true);
}

void VsWaveLoopView::setVerticalGain(float gain)
{
    // Gain only scales the drawing, so the cached samples stay valid and a repaint is enough.
    gain = std::clamp(gain, 1.0f, 36.0f);
    if (gain != verticalGain)
    {
        verticalGain = gain;
        markDirty(true);
    }
}

int32_t VsWaveLoopView::snapToZeroCrossing(int32_t f, bool after) const
{
    // Looks at buffer 0 alone: the single channel shown, or the first one when all are shown.
    // Crossings in other channels don't count.
    const float* samples = buffers[0].get();
    // Frames at or outside the edges of the window come back unchanged, as does everything while
    // snapping is off or the cache is empty.
    if (!snap || !samples || f <= firstVisible || f >= endVisible || cacheLength <= 0)
        return f;
    auto at = [&](int32_t frame) { return samples[frame - cacheFirst]; };
    // Only frames held in the buffer can be looked at.
    const int32_t low = std::max(firstVisible, cacheFirst);
    const int32_t high = std::min(endVisible, cacheEnd);
    // The window may have moved since the last fill, so a visible frame isn't necessarily a
    // buffered one.
    if (f < low || f >= high)
        return f;
    const float v = at(f);
    if (v == 0.0f)
        return f;
    // From a positive sample the first negative one counts; from a negative sample zero already
    // counts.
    auto crosses = [&](float sample) { return v > 0.0f ? sample < 0.0f : sample >= 0.0f; };
    // Searches outwards one frame at a time on both sides, so the nearest crossing wins, and the
    // right one if both are equally far. With no crossing in the buffered part the frame is
    // returned as it came.
    for (int32_t step = 1; f + step < high || f - step >= low; step++)
    {
        if (f + step < high && crosses(at(f + step)))
            return f + step;
        // On the left, "after" chooses the side of the crossing. If frames 10 to 13 hold -0.2,
        // 0.1, 0.3 and 0.4 and nothing closer crosses to the right, a search from 13 stops at 10
        // and gives 11 with "after", else 10.
        if (f - step >= low && crosses(at(f - step)))
            return after ? f - step + 1 : f - step;
    }
    return f;
}

void VsWaveLoopView::readChannelInto(int32_t channel, float* buffer, int32_t at, int32_t frame, int32_t count)
{
    // Bounded by the file's own frames; what is not read stays silent.
    std::fill_n(buffer + at, count, 0.0f);
    // For a file of 1000 frames, a request for 256 frames at 900 has 100 available; the other 156
    // stay silent. A start past the end gives 0 and no read at all.
    const int64_t available = std::max<int64_t>(0, source->getFrameCount() - frame);
    const int64_t wanted = std::min<int64_t>(count, available);
    if (wanted <= 0 || !source->seek(frame))
        return;
    const int64_t got = source->readChannel(wanted, buffer + at, channel);
    // A short or failed read, which may report a negative count, has the rest cleared again so no
    // leftover samples are drawn.
    if (got < wanted)
        std::fill_n(buffer + at + std::max<int64_t>(got, 0), wanted - std::max<int64_t>(got, 0), 0.0f);
}

// Makes the buffers hold the frames from first up to end, and sets the window and the scale to
// match. The window may come out shorter than asked.
void VsWaveLoopView::fillBuffers(int32_t first, int32_t end)
{
    if (!hasData())
    {
        // Without data the window is emptied, so no marker counts as visible.
        firstVisible = endVisible = 0;
        return;
    }
    first = std::max(first, 0);
    int32_t n = end - first;
    if (n <= 0)
        return;
    // A window longer than the buffer is cut at its right end, and endVisible below follows the
    // cut.
    n = std::min(n, kBufferFrames);
    const int32_t width = std::max(rect.width(), 1);
    framesPerPixel = double(n) / double(width);
    firstVisible = first;
    endVisible = first + n;
    const int32_t channels = std::min(source->getChannelCount(), kMaxChannels);
    if (shownChannel >= channels)
        shownChannel = -1;
    // A window of the same length that overlaps the cached one can reuse the overlap. The
    // subtraction is done in 64 bits so far apart positions can't overflow.
    const bool incremental = n == cacheLength && std::abs(int64_t(cacheFirst) - first) < n;
    auto fillOne = [&](int32_t channel, float* buffer)
    {
        if (!buffer)
            return;
        if (incremental && first < cacheFirst)
        {
            // Scrolling left. With 512 frames cached from 1000 and a new start of 900, the first
            // 412 move up by 100 and only frames 900 to 999 are read. memmove is needed because
            // the two areas overlap.
            const int32_t d = cacheFirst - first;
            std::memmove(buffer + d, buffer, sizeof(float) * size_t(n - d));
            readChannelInto(channel, buffer, 0, first, d);
        }
        else if (incremental && first > cacheFirst)
        {
            // Scrolling right. With the same cache and a new start of 1100, 412 frames move down
            // and 100 are read from the old end, 1512, into the gap at 412.
            const int32_t d = first - cacheFirst;
            std::memmove(buffer, buffer + d, sizeof(float) * size_t(n - d));
            readChannelInto(channel, buffer, n - d, cacheEnd, d);
        }
        else if (!incremental)
            readChannelInto(channel, buffer, 0, first, n);
    };
    if (shownChannel >= 0)
        fillOne(shownChannel, buffers[0].get());
    else
        for (int32_t i = 0; i < channels; i++)
            fillOne(i, buffers[i].get());
    // Set only after every channel is done, because fillOne() compares with the old cache position
    // for each of them.
    cacheLength = n;
    cacheFirst = first;
    cacheEnd = first + n;
}

int32_t VsWaveLoopView::bandCount() const
{
    // At least one band, because callers divide the height by this number. It reads the source, so
    // there must be one unless a single channel is shown.
    return shownChannel >= 0 ? 1 : std::max(1, std::min(source->getChannelCount(), kMaxChannels));
}

int32_t VsWaveLoopView::xOf(int32_t frame) const
{
    const double p = 1.0 / framesPerPixel;
    // The result is held at the view's edges, so a shape that is partly scrolled out can be filled
    // without clipping. Working in double keeps frames far from the window from overflowing before
    // that.
    const double x = double(rect.left) + std::trunc(double(int64_t(frame) - firstVisible) * p);
    return int32_t(std::clamp(x, double(rect.left), double(rect.right)));
}

// Finds a marker's box and, with a context, draws its line and box too. Drawing, labels and hit
// testing all get the box from here, so a press always meets the box that is shown. False means
// the frame is outside the window and box must not be used.
bool VsWaveLoopView::markerRect(int32_t frame, CRect& box, CDrawContext* context, int32_t kind)
{
    if (frame < firstVisible || frame >= endVisible)
        return false;
    // The end marker stands behind its frame, since the end frame itself still belongs to the
    // range.
    const int32_t x = int32_t(double((kind == kMarkerEnd ? frame + 1 : frame) - firstVisible) / framesPerPixel);
    const int32_t lx = rect.left + x;
    bool lineLeft = true;
    switch (kind)
    {
        case kMarkerStart:
            // The flag hangs to the right of the line and flips to the left where it would run
            // into the right edge.
            lineLeft = lx + 20 < rect.right - 1;
            box = lineLeft ? CRect(lx, rect.top, lx + 20, rect.top + 10) : CRect(lx - 20, rect.top, lx, rect.top + 10);
            break;
        case kMarkerEnd:
            // The end flag hangs to the left instead, unless the line is within 23 pixels of the
            // left edge. At x 100 it covers 80 to 100; at x 23 it covers 23 to 43.
            lineLeft = !(x - 22 > 1);
            box = lineLeft ? CRect(lx, rect.top, lx + 20, rect.top + 10) : CRect(lx - 20, rect.top, lx, rect.top + 10);
            break;
        default:
        {
            lineLeft = lx + kWaveLoopRangeBoxWidth < rect.right - 1;
            auto rangeBox = [&](int32_t width, int32_t height)
            {
                return lineLeft ? CRect(lx, rect.bottom - height, lx + width, rect.bottom)
                                : CRect(lx - width, rect.bottom - height, lx, rect.bottom);
            };
            box = rangeBox(kWaveLoopRangeBoxWidth, kWaveLoopRangeBoxHeight);
            CRect zone;
            // The test uses the box as it is filled, one pixel wider than the plain one, so not
            // even its last column covers a grab zone.
            for (int32_t which = 0; which < 2; which++)
                if (CRect covered = filledMarkerBox(box); grabZone(which, zone) && covered.intersect(zone))
                    box = rangeBox(kWaveLoopRangeMarkWidth, kWaveLoopRangeMarkHeight);
            break;
        }
    }
    if (context)
    {
        // The line runs along the side of the box that touches the frame, held inside the last
        // column so it stays visible at the right edge.
        const int32_t lineX = lineLeft ? box.left : std::min(box.right, rect.right - 1);
        context->setFrameColor(kWaveLoopMarkerColor);
        context->setLineStyle(kind == kMarkerRange ? 1 : 0);
        context->moveTo(UPoint(lineX, rect.top));
        context->lineTo(UPoint(lineX, rect.bottom));
        context->setLineStyle(0);
        const CRect filled = filledMarkerBox(box);
        context->setFillColor(kWaveLoopMarkerColor);
        context->fillRect(filled);
        context->frameRect(filled);
    }
    return true;
}

CRect VsWaveLoopView::filledMarkerBox(const CRect& box) const
{
    CRect filled = box;
    filled.right = std::min(filled.right + 1, rect.right - 1);
    return filled;
}

// Gives the area at the bottom half of the selected loop where a press grabs its start (0) or its
// end (1), each a quarter of the loop long. For a loop from 1000 to 1400 these are frames 1000 to
// 1099 and 1301 to 1400. handleMouseDown() and hover() use the same quarters, so a change here has
// to be made there as well.
bool VsWaveLoopView::grabZone(int32_t which, CRect& zone) const
{
    const int32_t s = loops[selectedLoop][0], e = loops[selectedLoop][1];
    if (e <= firstVisible || s >= endVisible)
        return false;
    const int32_t middle = rect.top + rect.height() / 2;
    const int32_t left = xOf(s), right = xOf(e + 1);
    const int32_t q = (e - s) / 4;
    if (which == 0)
    {
        const int32_t edge = xOf(s + q);
        zone = CRect(left, middle, edge, rect.bottom);
        // False if the quarter is scrolled out or too narrow to cover a pixel.
        return edge > rect.left && edge > left;
    }
    const int32_t edge = xOf(e - q + 1);
    zone = CRect(edge, middle, right, rect.bottom);
    return edge < rect.right && edge < right;
}

void VsWaveLoopView::drawChannelAxes(CDrawContext* context, int32_t channels)
{
    const float h = float(rect.height()) / float(channels);
    const float half = 0.5f * h;
    const CRgbaColor scaled{uint8_t(colors[1].red * 0.6), uint8_t(colors[1].green * 0.6), uint8_t(colors[1].blue * 0.6),
                            255};
    context->setLineStyle(1);
    for (int32_t i = 0; i < channels; i++)
    {
        const int32_t y = rect.top + int32_t(float(i) * h + half + 0.5f);
        context->setFrameColor(colors[1]);
        context->moveTo(UPoint(rect.left, y));
        context->lineTo(UPoint(rect.right, y));
        // Distance of the two lines at half amplitude from the centre. In a band 100 pixels high,
        // gain 1 gives 25. At gain 2 it is 50, no longer less than half the band, so the lines are
        // left out.
        const int32_t c = int32_t(verticalGain * 0.5f * half + 0.5f);
        if (half > float(c))
        {
            context->setFrameColor(scaled);
            for (int32_t line : {y - c, y + c})
            {
                context->moveTo(UPoint(rect.left, line));
                context->lineTo(UPoint(rect.right, line));
            }
        }
    }
    context->setLineStyle(0);
}

void VsWaveLoopView::drawLoops(CDrawContext* context)
{
    const int32_t other = 1 - selectedLoop;
    const int32_t s = loopStart(selectedLoop), e = loopEnd(selectedLoop), fade = loopFade(selectedLoop);
    const int32_t s2 = loopStart(other), e2 = loopEnd(other);
    // The other loop is painted first, so the selected one lies on top where they overlap.
    if (e2 > firstVisible && s2 < endVisible)
    {
        context->setFillColor(colors[3]);
        context->fillRect(CRect(xOf(s2), rect.top, xOf(e2 + 1), rect.bottom));
    }
    if (e > firstVisible && s < endVisible)
    {
        context->setFillColor(colors[2]);
        // The loop's end frame is part of the loop, hence the fill up to the next frame.
        context->fillRect(CRect(xOf(s), rect.top, xOf(e + 1), rect.bottom));
        context->setFillColor(kWaveLoopGrabColor);
        CRect zone;
        for (int32_t which = 0; which < 2; which++)
            if (grabZone(which, zone))
                context->fillRect(zone);
    }
    if (fade == 0)
        return;
    // Half the crossfade in pixels, since it is centred on the loop point. A crossfade of 1000
    // frames at 10 frames per pixel reaches 50 pixels to each side.
    const int32_t w = int32_t(double(fade) * 0.5 / framesPerPixel);
    auto zone = [&](int32_t centre, const CRgbaColor& leftColor, const CRgbaColor& rightColor)
    {
        bool limited = false;
        auto fillPart = [&](int32_t l, int32_t r, const CRgbaColor& color)
        {
            const int32_t cl = std::max(l, int32_t(rect.left)), cr = std::min(r, int32_t(rect.right));
            limited = limited || cl != l || cr != r;
            if (cr > cl)
            {
                context->setFillColor(color);
                context->fillRect(CRect(cl, rect.top, cr, rect.bottom));
            }
        };
        fillPart(centre - w, centre, leftColor);
        fillPart(centre, centre + w, rightColor);
        // The diagonals are drawn only when both halves fit whole; otherwise they would run past
        // the view's edges.
        if (!limited)
        {
            context->setFrameColor(colors[0]);
            context->moveTo(UPoint(centre - w, rect.top));
            context->lineTo(UPoint(centre + w, rect.bottom));
            context->moveTo(UPoint(centre - w, rect.bottom));
            context->lineTo(UPoint(centre + w, rect.top));
        }
    };
    // Unlike xOf() this isn't held at the edges. A clamped centre would shift a crossfade whose
    // loop point is just out of view.
    auto unclamped = [&](int32_t frame)
    { return rect.left + int32_t(double(int64_t(frame) - firstVisible) / framesPerPixel); };
    // The colours are mirrored between the two ends, so the half inside the loop has the same
    // colour at both.
    if (s - firstVisible > -(fade / 2))
        zone(unclamped(s), colors[4], colors[5]);
    zone(unclamped(e + 1), colors[5], colors[4]);
}

void VsWaveLoopView::drawWaveform(CDrawContext* context, int32_t channels)
{
    UDrawDevice* device = context->getDevice();
    const int32_t width = rect.width();
    const float h = float(rect.height()) / float(channels);
    const float half = h * 0.5f;
    const float a = half * verticalGain;
    const int64_t frameCount = source->getFrameCount();
    const int32_t s = loopStart(selectedLoop), e = loopEnd(selectedLoop);
    const int32_t limit = int32_t(half);
    // Scales a sample to pixels and holds it within its own band, so a high gain can't draw into
    // the neighbouring channel.
    auto k = [&](float v) { return std::clamp(int32_t(v * a + 0.5f), -limit, limit); };
    UShadow glow(UPoint(3, 3), colors[1].toColor(), 2.0f, 0.333f);
    UShadow dark(UPoint(3, 3), colorBlack.toColor(), 1.0f, 0.333f);
    const UPen outsidePen = vsWavePen(device, kWaveLoopOutsideColor);
    const UPen insidePen = vsWavePen(device, colors[1]);
    for (int32_t c = 0; c < channels; c++)
    {
        const float* data = buffers[shownChannel >= 0 ? 0 : c].get();
        if (!data)
            continue;
        // Counts file frames alongside j, which counts buffer positions. The changes of pen and
        // shadow below follow it.
        int64_t pos = firstVisible;
        ULineSegmentBatch batch(device, 3 * std::max(width, 1));
        bool inside = !(pos < startOffset || pos > endOffset);
        // Between the offsets the curve has the glow shadow outside the selected loop and the dark
        // one inside it. Outside the offsets it is grey without a shadow.
        bool glowing = pos < s;
        if (inside)
        {
            batch.setPen(insidePen);
            device->setShadow(glowing ? &glow : &dark);
        }
        else
        {
            batch.setPen(outsidePen);
            device->setShadow(nullptr);
        }
        const int32_t yMid = int32_t(float(rect.top) + float(c) * h + half + 0.5f);
        UPoint previous(rect.left, yMid);
        int32_t j = 0;
        for (int32_t x = 0; x < width; x++)
        {
            // Computed from the column number rather than added up, so rounding errors don't build
            // up across the view.
            const int32_t next = std::min(int32_t(double(x + 1) * framesPerPixel), kBufferFrames);
            float hi, lo;
            // Zoomed in below one frame per pixel, a column may have no new frame. It then shows
            // the frame at j without using it up, so the same frame fills several columns.
            if (j >= next)
                hi = lo = data[std::min(j, kBufferFrames - 1)];
            else
            {
                hi = -1.0f;
                lo = 1.0f;
                while (j < next)
                {
                    const float sample = data[j++];
                    pos++;
                    hi = std::max(hi, sample);
                    lo = std::min(lo, sample);
                    if (pos >= frameCount)
                        break;
                }
            }
            UPoint from(rect.left + x, yMid - k(lo));
            // With few frames per pixel the column is drawn from the centre line to the larger
            // excursion; with more, from the lowest to the highest sample.
            if (framesPerPixel < 2.0)
            {
                from = UPoint(rect.left + x, yMid);
                if (-lo > hi)
                    hi = lo;
            }
            const UPoint to(rect.left + x, yMid - k(hi));
            if (!inside && pos >= startOffset && pos < endOffset)
            {
                // The lines collected so far belong to the old pen and shadow, so they have to go
                // out before either is changed. The same holds for each change below.
                batch.flush();
                inside = true;
                glowing = pos < s;
                batch.setPen(insidePen);
                device->setShadow(glowing ? &glow : &dark);
            }
            else if (inside && pos >= endOffset)
            {
                batch.flush();
                inside = false;
                batch.setPen(outsidePen);
                device->setShadow(nullptr);
            }
            else if (inside && glowing && pos >= s && pos < e)
            {
                batch.flush();
                glowing = false;
                device->setShadow(&dark);
            }
            else if (inside && !glowing && pos >= e)
            {
                batch.flush();
                glowing = true;
                device->setShadow(&glow);
            }
            batch.addLine(from.x, from.y, to.x, to.y);
            // At this zoom the tips of neighbouring columns are joined as well, which makes the
            // curve a connected line.
            if (framesPerPixel < 6.0)
                batch.addLine(previous.x, previous.y, to.x, to.y);
            previous = to;
            // The rest of the band stays empty once the file has ended.
            if (pos >= frameCount)
                break;
            j = next;
        }
        batch.flush();
    }
    // The shadow is set on the device and would otherwise show on the markers and labels drawn
    // next.
    device->setShadow(nullptr);
}

void VsWaveLoopView::drawWithContext(CDrawContext* context)
{
    if (!context || !context->getDevice())
        return;
    // The page's values may change without telling the view (set quietly
    // while the page lays itself out, or before the view was made): the
    // view draws what they hold now.
    readBoundValues();
    // Reads samples only if the window has moved or the cache is invalid, so a plain repaint costs
    // no file access. The fill may shorten the window, and all drawing below uses the result.
    if (hasData() && (firstVisible != cacheFirst || endVisible != cacheEnd || cacheLength == 0))
        fillBuffers(firstVisible, endVisible);
    UDrawDevice* device = context->getDevice();
    {
        UPen pen = device->getPen();
        pen.setAntialiased(true);
        device->setPen(pen);
    }
    if (background)
        background->draw(context, rect, UPoint(0, 0));
    else
    {
        context->setFillColor(colors[0]);
        context->fillRect(rect);
        context->setFrameColor(colors[0]);
        context->frameRect(rect);
    }
    if (hasData() && cacheLength > 0)
    {
        drawLoops(context);
        const int32_t channels = bandCount();
        drawChannelAxes(context, channels);
        drawWaveform(context, channels);
        const struct
        {
            int32_t frame, kind;
            const char* label;
            bool shown;
        } markers[] = {{rangePosition, kMarkerRange, "Range", rangePosition >= 0},
                       {startOffset, kMarkerStart, "Start", true},
                       {endOffset, kMarkerEnd, "End", true}};
        // Every marker's line and box first, then the labels: a line that
        // runs through another marker's box never crosses its label.
        CRect box;
        for (const auto& marker : markers)
            if (marker.shown)
                markerRect(marker.frame, box, context, marker.kind);
        context->setFont(12, 0, 0);
        context->setFontColor(kWaveLoopLabelColor);
        // The second pass calls markerRect() without a context, so it only measures; a marker
        // outside the window gets no label.
        for (const auto& marker : markers)
            if (marker.shown && markerRect(marker.frame, box, nullptr, marker.kind))
                context->drawString(marker.label, box, 0, 0);
    }
    else
    {
        context->setFont(8, 0, 0);
        context->setFontColor(kWaveLoopMessageColor);
        context->drawString("Sample not Loaded !", rect, 0, 0);
    }
    UPen pen = device->getPen();
    pen.setAntialiased(false);
    device->setPen(pen);
    markDirty(false);
}

void VsWaveLoopView::setCursor(int32_t cursor)
{
    setViewCursor(this, cursor);
}

// Turns the point into view coordinates, which the callers rely on, and scrolls the window while
// the pointer is beyond the left or right edge. The marks remember how far out it was: it scrolls
// while the pointer stays there or goes further, and pauses for a round when it comes back.
void VsWaveLoopView::autoScroll(UPoint& point)
{
    point.x -= rect.left;
    point.y -= rect.top;
    // Taken before any value is set, because setting the first one already changes the fields.
    // This keeps the window's width the same.
    const int32_t span = endVisible - firstVisible;
    const int32_t frames = vsWaveFrameCount(source);
    if (point.x <= scrollMarks.left && firstVisible != 0)
    {
        scrollMarks.left = point.x;
        // The further out, the faster: 10 pixels at 20 frames per pixel scroll 200 frames a round,
        // and at least 1 is taken at any zoom.
        const int32_t step = std::max(1, int32_t(-double(point.x) * framesPerPixel));
        const int32_t first = std::max(firstVisible - step, 0);
        setBound(kVisibleRight, first + span);
        setBound(kVisibleLeft, first);
    }
    else
        scrollMarks.left = point.x < 0 ? point.x : -1;
    if (point.x >= scrollMarks.right)
    {
        scrollMarks.right = point.x;
        const int32_t step = std::max(1, int32_t(double(point.x - rect.width()) * framesPerPixel));
        const int32_t l = firstVisible + step;
        // At the file's end the window stops with its width kept. In 1000 frames, a window from
        // 500 to 900 moved by 200 would end at 1100, so it becomes 600 to 1000.
        setBound(kVisibleRight, std::min(frames, l + span));
        setBound(kVisibleLeft, l + span > frames ? frames - span : l);
    }
    else
        scrollMarks.right = std::max(point.x, rect.width() + 1);
}

void VsWaveLoopView::dragMarker(CDrawContext* context, int32_t kind)
{
    UPoint p0;
    queryMouseLocation(context, p0);
    const int32_t markerFrame = kind == kMarkerStart ? startOffset : kind == kMarkerEnd ? endOffset : rangePosition;
    // The distance from the marker's line to the point grabbed. It is taken off every later
    // position, so the marker doesn't jump to the pointer when the drag begins.
    const int32_t grip = p0.x - rect.left - int32_t(double(markerFrame - firstVisible) / framesPerPixel) - 1;
    // Also brings p0 into view coordinates, the ones the loop compares x0 in.
    autoScroll(p0);
    int32_t x0 = p0.x - grip;
    scrollMarks = CRect(-1, -1, rect.width() + 1, rect.height() + 1);
    PlatformInputScript::TrackingGuard guard;
    while ((::getMouseButtons() & kClassicLeftButton) != 0 && guard.pass())
    {
        UPoint p;
        queryMouseLocation(context, p);
        autoScroll(p);
        const int32_t x = p.x - grip;
        if (x != x0)
        {
            x0 = x;
            // The start and range markers take the frame after a crossing, the end marker the one
            // before, so what lies between them begins and ends at a crossing.
            int32_t f =
                snapToZeroCrossing(firstVisible + int32_t(double(x) * framesPerPixel + 0.5), kind != kMarkerEnd);
            // A dragged marker stays within the visible frames; to go further, the window has to
            // scroll first.
            f = f < 0 ? 0 : std::clamp(f, firstVisible, std::max(firstVisible, endVisible - 1));
            if (kind == kMarkerStart)
            {
                // The start stays at least one frame before the end, and the end below at least
                // one after the start, so the offsets can't meet or swap.
                f = std::min(f, endOffset - 1);
                if (f != startOffset)
                {
                    startOffset = f;
                    setBound(kStartOffset, f);
                    markDirty(true);
                }
            }
            else if (kind == kMarkerEnd)
            {
                f = f > startOffset ? f : startOffset + 1;
                if (f != endOffset)
                {
                    endOffset = f;
                    setBound(kEndOffset, f);
                    markDirty(true);
                }
            }
            else
            {
                const int32_t r = std::min(endOffset, std::max(f, startOffset));
                if (r != rangePosition)
                {
                    rangePosition = r;
                    setBound(kRangeStart, r - startOffset);
                    // The number is read back because it may have been changed on the way, by the
                    // snapping in update() or by the page's own limits. The marker shows what was
                    // stored.
                    rangePosition = startOffset + readBound(kRangeStart, r - startOffset);
                    markDirty(true);
                }
            }
        }
        classicTrackingRound(*this);
    }
}

int32_t VsWaveLoopView::markerAt(const UPoint& point)
{
    // Where boxes overlap the first in this order is taken: start, then end, then range.
    const int32_t kinds[] = {kMarkerStart, kMarkerEnd, kMarkerRange};
    const int32_t frames[] = {startOffset, endOffset, rangePosition};
    for (int32_t i = 0; i < 3; i++)
    {
        CRect box;
        if (markerRect(frames[i], box, nullptr, kinds[i]) && point.x >= box.left && point.x < box.right &&
            point.y >= box.top && point.y < box.bottom)
            return kinds[i];
    }
    return -1;
}

void VsWaveLoopView::handleMouseDown(CDrawContext* context, UPoint& where)
{
    if (!hasData())
        return;
    // Markers come before the loop, so a press on a marker's box never changes the loop beneath
    // it.
    if (const int32_t kind = markerAt(where); kind >= 0)
    {
        dragMarker(context, kind);
        return;
    }
    const int32_t pos = std::max(0, firstVisible + int32_t(double(where.x - rect.left) * framesPerPixel));
    int32_t buttons = ::getMouseButtons();
    const int32_t s = loopStart(selectedLoop), e = loopEnd(selectedLoop), fade = loopFade(selectedLoop);
    const bool lower = where.y - rect.top > rect.height() / 2;
    const bool secondary = (buttons & (kClassicRightButton | kClassicControl)) != 0;
    // The zone says what a drag does: 0 moves the loop's start, 1 the whole loop, 2 its end. For a
    // loop from 1000 to 1400, the lower half gives 0 before frame 1100 and 2 after 1300;
    // everything else is 1.
    int32_t zone = 1;
    if (s == e)
        zone = 0;
    else if (pos > s + (e - s) * 3 / 4)
        zone = lower && !secondary ? 2 : 1;
    else if (pos < s + (e - s) / 4)
        zone = lower && !secondary ? 0 : 1;
    const int32_t sp = snapToZeroCrossing(pos, zone == 0);
    // The right button only asks for the context menu, through the controller's value, and leaves
    // the loop as it is.
    if (buttons & kClassicRightButton)
    {
        if (controller)
            if (UValue* menu = controller->getValue("openContextMenu"))
                menu->setValueAndNotify(1);
        return;
    }
    const int32_t middle = s + (e - s) / 2;
    // With command or option the whole view counts: the side of the loop's middle decides which
    // end is meant. A press exactly on the middle keeps the zone found above.
    if (buttons & (kClassicCommand | kClassicOption))
        zone = sp > middle ? 2 : sp < middle ? 0 : zone;
    else if (buttons & (kClassicMiddleButton | kClassicShift))
        zone = 1;
    // With only the left button down, a press outside a loop that has a length is ignored, unless
    // it counts as a move and lies on or below the middle row.
    if (buttons == kClassicLeftButton && s != e && (sp < s || sp > e) &&
        !(zone == 1 && where.y - rect.top >= rect.height() / 2))
        return;
    UValue* startValue = loopValue(selectedLoop, 0);
    UValue* endValue = loopValue(selectedLoop, 1);
    UValue* fadeValue = loopValue(selectedLoop, 2);
    // Far means beyond the reach of the crossfade on either side, or a loop whose end lies before
    // its start.
    const bool far = sp < s - fade / 2 - 1 || sp > e + fade / 2 + 1 || e < s;
    int32_t keptEnd = e;
    // A new loop begins at the press: both ends go there and the drag then pulls the end. From an
    // empty loop at 0 without crossfade, pressing at 5000 and dragging to 8000 gives 5000 to 8000.
    if (far && (buttons & (kClassicShift | kClassicCommand | kClassicOption)) == 0)
    {
        if (startValue && startValue->getValue() != sp)
            startValue->setValueAndNotify(sp);
        if (endValue && endValue->getValue() != sp)
            endValue->setValueAndNotify(sp);
        keptEnd = sp;
        zone = 2;
    }
    else if ((buttons & (kClassicCommand | kClassicOption)) == 0)
    {
        // Near the loop, the end that was grabbed goes to the pointer at once. With command or
        // option the press itself changes nothing; only the drag does.
        if (zone == 0 && startValue && startValue->getValue() != sp)
            startValue->setValueAndNotify(sp);
        if (zone == 2 && endValue && endValue->getValue() != sp)
        {
            endValue->setValueAndNotify(sp);
            keptEnd = sp;
        }
    }
    setCursor(zone == 1 ? kVsWaveCursorMove : kVsWaveCursorResize);
    markDirty(true);
    runIdle();
    scrollMarks = CRect(-1, -1, rect.width() + 1, rect.height() + 1);
    // Read back rather than assumed, because the page may have limited the start it was given.
    int32_t currentStart = startValue ? startValue->getValue() : s;
    int32_t currentEnd = keptEnd;
    // Impossible coordinates, so the first round is always worked through even if the pointer
    // hasn't moved.
    UPoint last(INT32_MIN, INT32_MIN);
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicAnyButton) != 0 && guard.pass())
    {
        UPoint p;
        queryMouseLocation(context, p);
        autoScroll(p);
        if (p.x != last.x || p.y != last.y)
        {
            last = p;
            const int32_t m = firstVisible + int32_t(double(p.x) * framesPerPixel);
            int32_t newStart = currentStart, newEnd = currentEnd;
            if (buttons & (kClassicRightButton | kClassicOption))
            {
                if (currentEnd - currentStart > 4)
                {
                    // The crossfade is the pointer's distance from the loop, and 0 inside it. For
                    // a loop from 1000 to 1400, frame 1500 gives 100. Frame 1900 would give 500,
                    // not shorter than the loop, so the last crossfade stays.
                    const int32_t f = m > currentEnd ? m - currentEnd : m < currentStart ? currentStart - m : 0;
                    if (f < currentEnd - currentStart && f <= kMaxCrossfade && fadeValue)
                        fadeValue->setValueAndNotify(std::max(f, 0));
                }
            }
            else if (zone == 1)
            {
                // Both ends are worked out from the positions at the press, not from the last
                // round, so nothing adds up over a long drag. A loop from 1000 to 1400 pressed at
                // 1200 and dragged to 1250 becomes 1050 to 1450.
                newEnd = m + keptEnd - sp;
                newStart = m + s - sp;
                // Each end snaps on its own, so the length may change slightly while moving. Left
                // button, shift and command together turn the snapping off.
                if (buttons != (kClassicLeftButton | kClassicShift | kClassicCommand))
                {
                    newEnd = snapToZeroCrossing(newEnd, false);
                    newStart = snapToZeroCrossing(newStart, true);
                }
            }
            else
            {
                const bool exact = (buttons & (kClassicShift | kClassicCommand)) == (kClassicShift | kClassicCommand);
                const int32_t pointer = exact ? m : snapToZeroCrossing(m, zone == 0);
                // An end pulled past the other one changes roles with it, so the drag can go on in
                // the other direction. The loop never runs backwards.
                if (zone == 2 && pointer < currentStart)
                {
                    zone = 0;
                    newStart = pointer;
                    newEnd = currentEnd;
                }
                else if (zone == 0 && pointer > currentEnd)
                {
                    zone = 2;
                    newEnd = pointer;
                    newStart = currentStart;
                }
                else if (zone == 0)
                    newStart = pointer;
                else
                    newEnd = pointer;
            }
            newStart = std::max(newStart, 0);
            if (newStart != currentStart && startValue)
            {
                startValue->setValueAndNotify(newStart);
                // The page may store a different start than it was given, so the following rounds
                // go on from the stored one.
                currentStart = startValue->getValue();
            }
            // Compared with the start as just stored, so the end can't fall before it.
            newEnd = std::max({newEnd, 0, currentStart});
            if (newEnd != currentEnd && endValue)
            {
                endValue->setValueAndNotify(newEnd);
                currentEnd = endValue->getValue();
            }
            markDirty(true);
        }
        classicTrackingRound(*this);
        // Read again each round, so modifier keys pressed or released during the drag take effect
        // at once.
        buttons = ::getMouseButtons();
    }
    setCursor(kVsWaveCursorArrow);
}

void VsWaveLoopView::hover(const UPoint& point, int32_t modifierFlags)
{
    if (!hasData())
        return;
    // The point is relative to the view here, while markerAt() works with the view's position
    // included.
    if (markerAt(UPoint(point.x + rect.left, point.y + rect.top)) >= 0)
    {
        setCursor(kVsWaveCursorResize);
        return;
    }
    const int32_t pos = std::max(0, firstVisible + int32_t(double(point.x) * framesPerPixel));
    const int32_t s = loopStart(selectedLoop), e = loopEnd(selectedLoop);
    const bool lower = point.y > rect.height() / 2;
    // The zones follow the ones a press would find, with -1 added for outside the loop, where the
    // cursor stays an arrow.
    int32_t zone = 1;
    if (s == e)
        zone = 0;
    else if (pos < s || pos > e)
        zone = -1;
    else if (pos > s + (e - s) * 3 / 4 && lower)
        zone = 2;
    else if (pos < s + (e - s) / 4 && lower)
        zone = 0;
    const int32_t sp = snapToZeroCrossing(pos, zone == 0);
    int32_t cursor = zone == 1 ? kVsWaveCursorMove : zone == -1 ? kVsWaveCursorArrow : kVsWaveCursorResize;
    if (s == e)
        cursor = kVsWaveCursorArrow;
    else if ((modifierFlags & (kWaveLoopModOption | kWaveLoopModCommand)) && sp != s + (e - s) / 2)
        cursor = kVsWaveCursorResize;
    else if (modifierFlags & kWaveLoopModShift)
        cursor = kVsWaveCursorMove;
    setCursor(cursor);
}

bool VsWaveLoopView::handleWheel(CDrawContext*, const UPoint&, float distance)
{
    if (!hasData())
        return false;
    int32_t first = firstVisible, end = endVisible;
    vsWaveWheelWindow(first, end, vsWaveFrameCount(source), distance, ::getMouseButtons());
    // Both fields are set before either value reports, so the view already holds the whole new
    // window when the first change goes out.
    firstVisible = first;
    endVisible = end;
    markDirty(true);
    setBound(kVisibleLeft, first);
    setBound(kVisibleRight, end);
    return true;
}

bool VsWaveLoopView::onMouseMove(const FTypes::Point& where)
{
    UController* shell = UController::get();
    hover(UPoint(where.x, where.y), shell ? shell->getKeyModifiers() : 0);
    return true;
}

bool VsWaveLoopView::onMouseLeave(const FTypes::Point&)
{
    setCursor(kVsWaveCursorArrow);
    return true;
}

bool VsWaveLoopView::getTooltip(FTypes::String& out, const FTypes::Point&)
{
    out.assignCString(tooltipText().c_str());
    return true;
}

std::string VsWaveLoopView::tooltipText() const
{
    if (!source)
        return "No Sample";
    const int64_t frames = source->getFrameCount();
    const float rate = source->getSampleRate();
    // A file without a rate shows 0 seconds instead of dividing by zero.
    const float seconds = rate > 0.0f ? float(frames) / rate : 0.0f;
    double size = double(frames) * double(source->getBytesPerFrame());
    static const char* const units[] = {"Bytes", "KB", "MB", "GB"};
    int32_t unit = 0;
    // Divides until the number fits its unit. 44100 frames of 4 bytes are 176400 bytes and show as
    // "172 KB"; exactly 1024 bytes still show as bytes.
    while (size > 1024.0 && unit < 3)
    {
        size /= 1024.0;
        unit++;
    }
    char sizeText[64];
    // Gigabytes get two decimals, since whole numbers would be too coarse there.
    if (unit == 3)
        std::snprintf(sizeText, sizeof(sizeText), "%.2lf %s", size, units[unit]);
    else
        std::snprintf(sizeText, sizeof(sizeText), "%d %s", int32_t(std::lround(size)), units[unit]);
    const int32_t channels = source->getChannelCount();
    char channelText[32];
    if (channels == 1)
        std::snprintf(channelText, sizeof(channelText), "Mono");
    else if (channels == 2)
        std::snprintf(channelText, sizeof(channelText), "Stereo");
    else
        std::snprintf(channelText, sizeof(channelText), "%d Cha", channels);
    char text[256];
    std::snprintf(text, sizeof(text), "%.2fs - %s\n%s - %d Hz - %d bits", double(seconds), sizeText, channelText,
                  int32_t(rate), source->getBitsPerSample());
    return text;
}
