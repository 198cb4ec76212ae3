/*
 * Reduces one channel of an audio file to two byte arrays and paints them as vertical lines around
 * a centre line. loadFromPath opens the file and hands it to loadFromAudioFile, which settles the
 * point count, sizes both arrays and has the file fill them. The valid flag set there decides
 * whether draw paints anything. For each pixel column, draw asks averagePeak for the upper and
 * then the lower height, choosing the array by a member function pointer.
 */
#include "editor/wave/wavepeakcache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/samples/audiofile.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/ulinesegmentbatch.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/crect.h"
#include "plugin/streams/vstfilestream.h"

WavePeakCache::~WavePeakCache()
{
    // The arrays come from realloc, so they are released with free, which accepts null.
    std::free(upperPeaks);
    std::free(lowerPeaks);
}

void WavePeakCache::clear()
{
    resizeArray(upperPeaks, 0);
    resizeArray(lowerPeaks, 0);
    pointCount = 0;
    valid = false;
}

void WavePeakCache::resizeArray(uint8_t*& array, int32_t bytes)
{
    if (bytes <= 0)
    {
        std::free(array);
        array = nullptr;
        return;
    }
    // The result is kept apart from array because a failed realloc leaves the old block allocated;
    // overwriting the pointer would leak it.
    auto* grown = static_cast<uint8_t*>(std::realloc(array, size_t(bytes)));
    if (!grown)
    {
        std::free(array);
        array = nullptr;
        return;
    }
    array = grown;
    // realloc keeps the old bytes, so the whole block is cleared, not just the added part.
    std::memset(array, 0, size_t(bytes));
}

bool WavePeakCache::loadFromPath(const VstPath& path, int32_t channel, int32_t framesPerPoint)
{
    AudioFile file(path);
    if (!file.open(VstFileStream::kRead))
    {
        // Only the flag drops here, which is enough to stop draw; the earlier points stay in the
        // arrays.
        valid = false;
        return false;
    }
    const bool filled = loadFromAudioFile(file, channel, framesPerPoint);
    file.close();
    return filled;
}

bool WavePeakCache::loadFromAudioFile(AudioFile& file, int32_t channel, int32_t requestedFramesPerPoint)
{
    // At least 1, since the frame count is divided by it.
    framesPerPoint = std::max(1, requestedFramesPerPoint);
    sampleRate = file.getSampleRate();
    const int64_t frames = std::max<int64_t>(0, file.getFrameCount());
    int64_t points = frames / framesPerPoint;
    if (points > kMaxPoints)
    {
        // 10,000,000 frames at 16 per point would need 625,000 points; the cache keeps 16383
        // points of 610 frames instead.
        points = kMaxPoints;
        framesPerPoint = int32_t(std::min<int64_t>(frames / kMaxPoints, std::numeric_limits<int32_t>::max()));
    }
    pointCount = int32_t(points);
    resizeArray(upperPeaks, pointCount);
    resizeArray(lowerPeaks, pointCount);
    // If either allocation failed, both arrays go, so a nonzero count never stands beside a null
    // array.
    if (pointCount > 0 && (!upperPeaks || !lowerPeaks))
    {
        clear();
        return false;
    }
    valid = pointCount > 0 && file.computeOverview(lowerPeaks, upperPeaks, pointCount, channel);
    return valid;
}

uint8_t WavePeakCache::upperPeak(int32_t index) const
{
    return index >= 0 && index < pointCount && upperPeaks ? upperPeaks[index] : 0;
}

uint8_t WavePeakCache::lowerPeak(int32_t index) const
{
    return index >= 0 && index < pointCount && lowerPeaks ? lowerPeaks[index] : 0;
}

float WavePeakCache::averagePeak(int32_t start, double window, Accessor accessor) const
{
    if (pointCount <= 0)
        return 0.0f;
    const int32_t w = int32_t(window + 0.5);
    if (w < 2)
        return float((this->*accessor)(std::clamp(start, 0, pointCount - 1))) / 255.0f;
    // Added in 64 bits so that a large start plus the window cannot overflow.
    const int32_t last = int32_t(std::min<int64_t>(int64_t(start) + w, pointCount - 1));
    float sum = 0.0f;
    for (int32_t i = std::max(0, start); i <= last; ++i)
        sum += float((this->*accessor)(i)) / 255.0f;
    // The divisor stays w even where the points run out: with 100 points, start 98 and w 4, two
    // full bytes give 0.5, so the drawing shrinks towards the end.
    return sum / float(w);
}

void WavePeakCache::draw(CDrawContext* context, const CRect& rect, int32_t startOffset, double framesPerPixel) const
{
    if (!valid || !context || !context->getDevice() || pointCount <= 0)
        return;
    // At 64 frames per pixel and 16 frames per point, each column covers 4 points.
    const double pointsPerPixel = framesPerPixel / double(framesPerPoint);
    const int32_t half = rect.height() / 2;
    const int32_t y0 = rect.top + half;
    context->setLineStyle(1);
    context->moveTo(UPoint(rect.left, y0));
    context->lineTo(UPoint(rect.right, y0));
    context->setLineStyle(0);

    ULineSegmentBatch batch(context->getDevice(), kSegmentBatch);
    for (int32_t x = rect.left; x < rect.right; ++x)
    {
        const double position = double(x + startOffset - rect.left) * pointsPerPixel + 0.5;
        // Positions only grow from left to right, so the first one past the points ends the loop.
        if (!(position < double(pointCount)))
            break;
        if (position < 0.0)
            continue;
        const int32_t i = int32_t(position);
        const int32_t top = y0 - int32_t(double(half) * averagePeak(i, pointsPerPixel, &WavePeakCache::upperPeak));
        const int32_t bottom = y0 + int32_t(averagePeak(i, pointsPerPixel, &WavePeakCache::lowerPeak) * double(half));
        batch.addLine(x, top, x, bottom);
    }
    // Draws what is left of a batch that did not fill up.
    batch.flush();
}
