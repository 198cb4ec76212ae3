/*
 * Turns an envelope's points into one level per sample, a block at a time. trigger and release
 * choose the segment and the position; renderBlock walks the segments from there, writes the
 * values and leaves its running sums behind. The next block takes those sums up if continues finds
 * segment, timing and position unchanged, and otherwise starts them from the formula.
 * beginSteadyBlock and endSteadyBlock bracket a block computed elsewhere and must leave the state
 * as renderBlock would. In renderBlock an index below 0 means there is nothing to play; the index
 * starts at -1 and returns there when the envelope ends.
 */
#include "engine/modulation/mpeprocessor.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kFastReleaseDuration = 2 * MultiPointEnvelope::kMinimumFinalDuration;
// Truncates to entry 4095, which valueAt reads for a time at or past the segment's end.
constexpr double kLastTablePosition = 4095.999999995904;

void fill(float* buffer, int32_t frames, float value)
{
    std::fill(buffer, buffer + frames, value);
}

}  // namespace

MPEProcessor::MPEProcessor(double rate) : sampleRate(rate), envelope(MultiPointEnvelope::kCapacity) {}

double MPEProcessor::samplesPerUnit() const
{
    // At 44100 Hz and the default timeUnit of 10 a duration of 1 is 441000 samples, so 0.25 is
    // 110250. In sync mode 120 is the neutral tempo; at 60 the same duration takes twice as many
    // samples.
    double rate = sampleRate * timeUnit;
    if ((envelope.mode & MultiPointEnvelope::kSync) && tempo > 0)
        rate *= 120.0 / tempo;
    return rate;
}

double MPEProcessor::segmentLength(int32_t point) const
{
    double length = samplesPerUnit() * envelope.points[point].duration;
    // Point 0 is tested first, so it takes attackScale even when it is the sustain point as well.
    if (point == 0)
        length *= attackScale;
    else if (point >= envelope.sustainIndex)
        length *= releaseScale;
    return length;
}

bool MPEProcessor::continues(const EnvelopePoint& segment, double length) const
{
    // Exact comparison is intended: the fields were stored from the same computations, so any
    // difference means that something changed. A new tempo or scale shows up in length. After a
    // reset running.index is -1, which matches no segment being played.
    return running.index == index && running.releasePoint == useReleasePoint && running.length == length &&
           running.position == position && running.level == segment.level && running.delta == segment.delta &&
           running.bend == segment.bend;
}

double MPEProcessor::valueAt(const EnvelopePoint& point, double t, double length) const
{
    const double delta = point.delta;
    // Also covers a flat segment, whose bend has nothing to shape. The division needs a length
    // above 0; trigger ensures it by calling this for a time that lies before the segment's end.
    if (point.bend == 0 || delta == 0)
        return point.level + t * delta / length;
    const double ratio = t / length;
    double position = ratio >= 1 ? kLastTablePosition : ratio * MultiPointEnvelope::kBendTableSize;
    position = std::max(position, 0.0);
    const float* table = point.bend >= 0 ? MultiPointEnvelope::bendUpTable() : MultiPointEnvelope::bendDownTable();
    const double amount = std::fabs(point.bend);
    // The bend mixes the table's curve with a straight line. With level 0, delta 1 and bend 0.5,
    // halfway through the up table gives about 0.031, so the value is 0.5 x 0.031 + 0.5 x 0.5,
    // about 0.27.
    return point.level + amount * delta * table[int32_t(position)] + (1 - amount) * t * delta / length;
}

void MPEProcessor::trigger(int32_t offset)
{
    // handOver stays set until release, levelAt or setEnvelope clears it, so repeated triggers
    // after copyState are ignored as well.
    if (envelope.pointCount <= 0 || handOver)
        return;
    offset = std::max(offset, 0);
    running = RunningSums();
    state = kIdle;
    useReleasePoint = false;
    looping = false;
    position = offset;
    segmentStart = 0;
    index = -1;
    currentLevel = envelope.points[0].level;
    if (offset == 0)
    {
        index = 0;
        state = envelope.sustainIndex == 0 ? kSustaining : kRunning;
        return;
    }
    position = 0;
    state = kRunning;
    // Walks whole segments until one contains the offset. With lengths 100 and 50 and offset 120,
    // the first pass moves position to 100, and the second finds 120 below 150 and takes the level
    // 20 samples into point 1.
    for (int32_t i = 0; i < envelope.pointCount; ++i)
    {
        segmentStart = position;
        index = i;
        if (i == envelope.sustainIndex)
        {
            state = kSustaining;
            currentLevel = envelope.points[i].level;
            // release reads a position of 0 as a start with no level of its own; 1 makes it go on
            // from currentLevel.
            if (position == 0)
                position = 1;
            return;
        }
        const double length = segmentLength(i);
        if (offset < position + length)
        {
            position = offset;
            currentLevel = valueAt(envelope.points[i], offset - segmentStart, length);
            return;
        }
        position += length;
    }
}

double MPEProcessor::levelAt(int32_t offset)
{
    if (envelope.pointCount <= 0)
        return 0;
    // Without this, trigger would return early after a copyState and the old level would be
    // reported.
    handOver = false;
    trigger(offset);
    const double level = currentLevel;
    position = 0;
    return level;
}

void MPEProcessor::release(bool fast)
{
    // Cleared before the early return, so a later trigger works again even when this release has
    // nothing to do. A fast release may still interrupt a normal one.
    handOver = false;
    if (envelope.pointCount <= 0 || (!fast && state == kReleasing))
        return;
    running = RunningSums();
    const int32_t sustain = envelope.sustainIndex;
    if (position == 0)
        currentLevel = envelope.points[sustain].level;
    state = kReleasing;
    // releasePoint stands in for the sustain point: same place in the list, but starting from the
    // level reached so far. The index stays on the sustain point so that the walk goes on with the
    // point after it.
    index = sustain;
    position = 0;
    segmentStart = 0;
    useReleasePoint = true;
    releasePoint.duration = releaseScale * envelope.points[sustain].duration;
    releasePoint.bend = envelope.points[sustain].bend;
    if (fast)
    {
        releasePoint.duration = kFastReleaseDuration;
        // From the last index the delta below becomes -currentLevel, for example -0.8 from a level
        // of 0.8, and the next change of point ends the envelope.
        index = envelope.pointCount - 1;
    }
    releasePoint.level = currentLevel;
    releasePoint.delta = 0;
    // A release of zero duration keeps delta at 0 and gives way to the next point at once.
    if (releasePoint.duration != 0)
        releasePoint.delta =
            index < envelope.pointCount - 1 ? envelope.points[index + 1].level - currentLevel : -currentLevel;
}

double MPEProcessor::segmentTime(int32_t ahead) const
{
    // Derived from a whole sample count instead of added-up times, so the result does not depend
    // on how the blocks were cut.
    return running.entry + double(running.sample + ahead);
}

void MPEProcessor::renderStraight(float* out, int32_t count, const EnvelopePoint& segment, double slope)
{
    double value = running.value;
    int32_t i = 0;
    while (i < count)
    {
        // The sums start from the formula at every anchor of the segment's
        // time, so that rounding cannot pile up over a long segment.
        if (running.sample % kAnchorSamples == 0)
            value = straightAt(segment.level, segmentTime(0), slope);
        // Stops at the next anchor or at the end of the request. With sample at 200 and count 100
        // the first run is 56 long, then the value is taken afresh at 256 for the other 44.
        const int32_t run = int32_t(std::min<int64_t>(count - i, kAnchorSamples - running.sample % kAnchorSamples));
        for (int32_t k = 0; k < run; ++k)
        {
            out[i + k] = float(value);
            // Kept up to date per sample because release starts from it.
            currentLevel = value;
            value += slope;
        }
        i += run;
        running.sample += run;
    }
    running.value = value;
}

void MPEProcessor::renderCurved(float* out, int32_t count, const EnvelopePoint& segment, double slope, double length)
{
    // Uses the same setup as beginSteadyBlock, so both ways of rendering a curve work with
    // identical steps.
    SteadyBlock curve;
    setCurve(curve, segment, slope, length);
    const float* table = curve.table;
    const double amount = curve.amount;
    const double curved = curve.curved;
    const double tableStep = curve.tableStep;
    const double linearStep = curve.linearStep;
    double tablePosition = running.tablePosition;
    double linear = running.linear;
    int32_t i = 0;
    while (i < count)
    {
        if (running.sample % kAnchorSamples == 0)
        {
            const double t = segmentTime(0);
            tablePosition = tablePositionAt(t, length);
            linear = curvedLinearAt(segment.level, amount, t, slope);
        }
        const int32_t run = int32_t(std::min<int64_t>(count - i, kAnchorSamples - running.sample % kAnchorSamples));
        for (int32_t k = 0; k < run; ++k)
        {
            // The running table position is off the formula's by far less
            // than kTableEdge; only next to an entry's edge can that pick
            // the neighbour entry, so there the formula decides.
            int32_t entry = int32_t(tablePosition);
            // A position of 99.9999995 would truncate to 99 although the formula may already be at
            // 100; its fraction lies within kTableEdge of 1, so the formula is asked.
            const double fraction = tablePosition - double(entry);
            if (fraction < kTableEdge || fraction > 1.0 - kTableEdge)
                entry = int32_t(tablePositionAt(segmentTime(k), length));
            entry = std::clamp(entry, 0, MultiPointEnvelope::kBendTableSize - 1);
            const double value = linear + curved * table[entry];
            out[i + k] = float(value);
            currentLevel = value;
            tablePosition += tableStep;
            linear += linearStep;
        }
        i += run;
        running.sample += run;
    }
    running.tablePosition = tablePosition;
    running.linear = linear;
}

bool MPEProcessor::renderBlock(float* buffer, int32_t frames)
{
    // An empty block changes nothing and just reports whether a segment is current.
    if (frames <= 0)
        return index >= 0;
    buffer[0] = 0;
    if (index < 0)
    {
        fill(buffer, frames, 0);
        return false;
    }
    // Position and index stand still while sustaining; it takes a release or a trigger to leave
    // this state.
    if (state == kSustaining)
    {
        fill(buffer, frames, float(currentLevel));
        return true;
    }
    double length = 0;
    const EnvelopePoint* segment = &currentSegment(length);
    double slope = length == 0 ? 0 : segment->delta / length;
    double elapsed = position - segmentStart;
    int32_t done = 0;
    // Segments that end without writing a sample: a loop made only of them
    // would never leave this block, so the envelope then holds its level.
    int32_t emptySegments = 0;
    // Only the segment the block starts in can continue the last block's
    // sums; a segment entered inside this block starts them afresh.
    bool carried = continues(*segment, length);
    // The carried time is used in place of position - segmentStart, whose subtraction could round
    // differently from the sum kept along the segment.
    if (carried)
        elapsed = running.elapsed;
    while (done < frames)
    {
        // Reached when new timing makes the segment shorter than the time already spent in it. The
        // envelope then ends: the block is filled with 0 and the result is false.
        if (elapsed > length)
            break;
        // The segment ends in this block when what is left of it fits; its
        // end is then taken as exact, so rounding in the running sums can
        // neither stall the walk at a step of 0 nor skip the change of point.
        const double remaining = length - elapsed;
        const bool segmentEnds = remaining <= double(frames - done);
        const double step = segmentEnds ? remaining : double(frames - done);
        position += step;
        // Lengths need not be whole. With length 100.5 and blocks of 64, the second block has 36.5
        // left, writes 36 samples and lets the next segment start at sample 36.
        const int32_t whole = int32_t(step);
        float* out = buffer + done;
        if (!carried)
        {
            running.entry = elapsed;
            running.sample = 0;
        }
        if (segment->bend == 0 || segment->delta == 0)
            renderStraight(out, whole, *segment, slope);
        else
            renderCurved(out, whole, *segment, slope, length);
        carried = false;
        done += whole;
        elapsed += step;
        // Here step was all that remained of the block, so done equals frames and the loop ends
        // after the state is saved.
        if (!segmentEnds)
        {
            // The block ends inside the segment: the next block goes on
            // with these sums.
            running.index = index;
            running.releasePoint = useReleasePoint;
            running.length = length;
            running.position = position;
            running.elapsed = elapsed;
            running.level = segment->level;
            running.delta = segment->delta;
            running.bend = segment->bend;
            continue;
        }
        running.index = -1;
        // Set to the exact end, and segmentStart moves by the same length below, so the next
        // segment starts with an elapsed time of exactly 0.
        position = segmentStart + length;

        emptySegments = whole > 0 ? 0 : emptySegments + 1;
        index += 1;
        // The first pass runs up to the sustain point, later ones from loopStart to loopEnd. With
        // sustain 3, loopStart 1 and loopEnd 2 the points go 0, 1, 2 and then 1 over and over. A
        // release changes the state and so leaves the loop.
        if (state == kRunning && (envelope.mode & MultiPointEnvelope::kLoop))
        {
            if (looping)
            {
                if (index == envelope.loopEnd)
                    index = envelope.loopStart;
            }
            else if (index >= envelope.sustainIndex)
            {
                looping = true;
                index = envelope.loopStart;
            }
        }
        useReleasePoint = false;
        // The last point is a target without a segment of its own: of four points, 0 to 2 are
        // played and reaching 3 ends the envelope. The result is still true for this block; the
        // next one returns false.
        if (index >= envelope.pointCount - 1 || index < 0)
        {
            state = kIdle;
            index = -1;
            fill(buffer + done, frames - done, 0);
            return true;
        }
        segmentStart += length;
        if ((state != kReleasing && index >= envelope.sustainIndex) || emptySegments > envelope.pointCount)
        {
            state = kSustaining;
            currentLevel = envelope.points[index].level;
            fill(buffer + done, frames - done, float(currentLevel));
            return true;
        }
        segment = &envelope.points[index];
        length = envelope.points[index].duration * samplesPerUnit();
        if (index >= envelope.sustainIndex)
            length *= releaseScale;
        currentLevel = segment->level;
        slope = length == 0 ? 0 : segment->delta / length;
        elapsed = position - segmentStart;
    }
    if (done < frames)
    {
        state = kIdle;
        index = -1;
        fill(buffer + done, frames - done, 0);
        return false;
    }
    return true;
}

void MPEProcessor::setEnvelope(const MultiPointEnvelope* source)
{
    // A null source keeps the present points but still resets the rest. Because both scales go
    // back to 1, modulation has to be set after this call.
    if (source)
        envelope.copyFrom(*source);
    attackScale = 1.0f;
    releaseScale = 1.0f;
    state = kIdle;
    handOver = false;
    running = RunningSums();
}

void MPEProcessor::copyState(const MPEProcessor* other)
{
    // Set before the null check, so even a call without a source blocks the next trigger.
    handOver = true;
    if (!other)
        return;
    envelope.copyFrom(other->envelope);
    releasePoint = other->releasePoint;
    currentLevel = other->currentLevel;
    sampleRate = other->sampleRate;
    timeUnit = other->timeUnit;
    tempo = other->tempo;
    position = other->position;
    segmentStart = other->segmentStart;
    index = other->index;
    state = other->state;
    useReleasePoint = other->useReleasePoint;
    looping = other->looping;
    attackScale = other->attackScale;
    releaseScale = other->releaseScale;
    // The sums fit here because position, index, release point and timing were copied too; if one
    // were left out, continues would fail and the sums would start again in mid-segment.
    running = other->running;
}

void MPEProcessor::setModulationOffset(float x)
{
    // -0.25 becomes 0.75, while 0 and above are used as they are, so 0 gives the first segment no
    // samples.
    if (x < 0)
        x += 1;
    attackScale = x;
}

void MPEProcessor::setModulationScale(float x)
{
    if (x < 0)
        x += 1;
    releaseScale = x < 1e-7f ? 0.0f : x;
}

double MPEProcessor::getLevel() const
{
    double seconds = 0;
    // Counts the current segment in full, at ten seconds per unit: durations 0.25 and 0.1 at scale
    // 1 give 3.5. Tempo and attackScale do not enter.
    for (int32_t i = std::max(index, 0); i < envelope.pointCount; ++i)
        seconds += releaseScale * envelope.points[i].duration * 10;
    return seconds > 0 ? seconds : 0.001;
}

bool MPEProcessor::beginSteadyBlock(int32_t frames, SteadyBlock& s) const
{
    // The conditions under which renderBlock takes one segment, carried
    // from the last block and not ending in this one, for every sample.
    if (frames <= 0 || index < 0 || state == kSustaining)
        return false;
    double length = 0;
    const EnvelopePoint& segment = currentSegment(length);
    if (!continues(segment, length))
        return false;
    const double elapsed = running.elapsed;
    // Equality is refused because renderBlock counts a segment with exactly frames samples left as
    // ending, and then has to change the point.
    if (elapsed > length || length - elapsed <= double(frames))
        return false;
    const double slope = length == 0 ? 0 : segment.delta / length;
    s.level = segment.level;
    s.slope = slope;
    s.length = length;
    s.entry = running.entry;
    s.sample = running.sample;
    s.value = running.value;
    s.tablePosition = running.tablePosition;
    s.linear = running.linear;
    if (segment.bend == 0 || segment.delta == 0)
    {
        // The null table is also how endSteadyBlock tells which sums to take back.
        s.table = nullptr;
        s.amount = s.curved = s.tableStep = s.linearStep = 0;
    }
    else
        setCurve(s, segment, slope, length);
    return true;
}

// Needs an index of 0 or more unless the release point is in use; both callers check that first.
// The reference points into this object and follows later changes to it.
const EnvelopePoint& MPEProcessor::currentSegment(double& length) const
{
    length = useReleasePoint ? samplesPerUnit() * releasePoint.duration * releaseScale : segmentLength(index);
    return useReleasePoint ? releasePoint : envelope.points[index];
}

void MPEProcessor::setCurve(SteadyBlock& s, const EnvelopePoint& segment, double slope, double length)
{
    s.table = segment.bend >= 0 ? MultiPointEnvelope::bendUpTable() : MultiPointEnvelope::bendDownTable();
    s.amount = std::fabs(segment.bend);
    // Curved and straight shares add up to delta: bend -0.3 and delta 0.5 give 0.15 from the down
    // table and 0.35 from the line.
    s.curved = s.amount * segment.delta;
    s.tableStep = MultiPointEnvelope::kBendTableSize / length;
    s.linearStep = (1 - s.amount) * slope;
}

void MPEProcessor::endSteadyBlock(int32_t frames, const SteadyBlock& s, double last)
{
    const double step = double(frames);
    position += step;
    currentLevel = last;
    running.sample = s.sample;
    if (s.table == nullptr)
        running.value = s.value;
    else
    {
        running.tablePosition = s.tablePosition;
        running.linear = s.linear;
    }
    // Has to equal the member just advanced, or continues would fail on the next block. The
    // segment's own fields are already right, since such a block does not leave its segment.
    running.position = position;
    running.elapsed += step;
}
