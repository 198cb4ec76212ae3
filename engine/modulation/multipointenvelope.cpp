/*
 * Holds a list of points, each with a level, a bend and the duration of the way to the next point,
 * together with the sustain point, the loop and the mode. Editing moves the indexes along with the
 * points and brings the stored deltas up to date, while normalize also fits the values to their
 * ranges. The content travels in two forms: named preset elements through store and restore, and
 * binary chunks in a current and an older layout. Both bend tables are shared by all envelopes and
 * filled when the first one is constructed.
 */
#include "engine/modulation/multipointenvelope.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

#include "base/values/fittedvalue.h"
#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/presets/presetattributes.h"
#include "plugin/streams/vstfilestream.h"

namespace
{

// Both tables in one array, the up table first, so that the lanes of
// several envelopes read either by an index into the one array.
float bendTables[2 * MultiPointEnvelope::kBendTableSize];
float* const upTable = bendTables;
float* const downTable = bendTables + MultiPointEnvelope::kBendTableSize;
// Lets envelopes be constructed on several threads at once while the tables are filled a single
// time.
std::once_flag bendTablesBuilt;

constexpr int32_t kChunkVersion = 2;
constexpr int32_t kOldChunkVersion = 1;
// The old layout has this many slots however many points are in use. kCapacity must not drop below
// it, because writeChunkV1 reads that many entries of the point array.
constexpr int32_t kOldPointSlots = 8;

bool writeDouble(VstFileStream& stream, double value)
{
    // Storing the bit pattern brings back exactly the same value, with no rounding through text.
    return stream.writeInt64(std::bit_cast<int64_t>(value));
}

bool readDouble(VstFileStream& stream, double* value)
{
    int64_t bits = 0;
    if (!stream.readInt64(&bits))
        return false;
    *value = std::bit_cast<double>(bits);
    return true;
}

int16_t clampIndex16(int32_t value, int32_t count)
{
    // With a count of 0 the upper bound is 0 instead of -1, so an empty list still gives a valid
    // array index. A value of 5 with four points becomes 3.
    return int16_t(std::clamp(value, 0, std::max(count - 1, 0)));
}

}  // namespace

void MultiPointEnvelope::buildBendTables()
{
    for (int32_t i = 0; i < kBendTableSize; ++i)
    {
        const double x = double(i) / kBendTableSize;
        upTable[i] = float(x * x * x * x * x);
    }
    // Each down entry mirrors an up entry from the other end, so the up table must be complete
    // first. The up table is at about 0.03 halfway and the down table at about 0.97: one starts
    // slowly, the other quickly.
    for (int32_t i = 0; i < kBendTableSize; ++i)
        downTable[i] = 1.0f - upTable[kBendTableSize - 1 - i];
}

const float* MultiPointEnvelope::bendUpTable()
{
    return upTable;
}

const float* MultiPointEnvelope::bendDownTable()
{
    return downTable;
}

MultiPointEnvelope::MultiPointEnvelope(int32_t capacity) : maxPoints(std::clamp(capacity, 1, kCapacity))
{
    // The table getters do not build anything themselves, so they rely on an envelope having been
    // constructed before.
    std::call_once(bendTablesBuilt, &MultiPointEnvelope::buildBendTables);
    setDefault();
}

void MultiPointEnvelope::setDefault()
{
    static constexpr double defaults[4][3] = {{0, 0, -0.5}, {0.25, 1.0, -0.5}, {0, 1.0, 0}, {0, 0, 0.5}};
    for (EnvelopePoint& point : points)
        point = EnvelopePoint();
    // A capacity below 4 keeps just the first of the default points, and the sustain index is
    // lowered to fit.
    pointCount = std::min(4, maxPoints);
    for (int32_t i = 0; i < pointCount; ++i)
    {
        points[i].duration = defaults[i][0];
        points[i].level = defaults[i][1];
        points[i].bend = defaults[i][2];
    }
    sustainIndex = std::min(2, pointCount - 1);
    loopStart = 1;
    loopEnd = 2;
    // Also changes a default: point 2 is listed with duration 0, but with four points it starts
    // the final segment and is raised to the minimum.
    normalize();
}

void MultiPointEnvelope::updateDeltas()
{
    // The last point has no successor, so its delta is left alone. Any change of a level has to be
    // followed by this, since the player works with the stored delta and not with the next level.
    for (int32_t i = 0; i + 1 < pointCount; ++i)
        points[i].delta = points[i + 1].level - points[i].level;
}

void MultiPointEnvelope::normalize()
{
    // Points come from presets, programs, banks and host state: whatever
    // they held, the player sees finite values within their ranges.
    for (int32_t i = 0; i < pointCount; ++i)
    {
        EnvelopePoint& point = points[i];
        point.duration = fittedValue(point.duration, 0.0, kMaximumDuration, 0.0);
        point.level = fittedValue(point.level, -1.0, 1.0, 0.0);
        point.bend = fittedValue(point.bend, -1.0, 1.0, 0.0);
    }
    if (pointCount >= 2)
    {
        if (lastPointToZero)
            points[pointCount - 1].level = 0;
        // The final segment starts at the point before the last. Its minimum length keeps the
        // envelope from dropping to its end level without any transition.
        double& finalDuration = points[pointCount - 2].duration;
        finalDuration = std::max(finalDuration, kMinimumFinalDuration);
    }
    // Comes last because the steps above may have changed levels.
    updateDeltas();
}

int32_t MultiPointEnvelope::insertPoint(int32_t index)
{
    // 0 is also a valid index, so a caller that needs to know whether a point was added must
    // compare pointCount, as restore does.
    if (pointCount >= maxPoints)
        return 0;
    if (index < 0 || index > pointCount)
        index = pointCount;
    // Runs from the end so that no point is overwritten before it has been moved.
    for (int32_t i = pointCount; i > index; --i)
        points[i] = points[i - 1];
    points[index] = EnvelopePoint();
    pointCount += 1;
    // The sustain index stays with its point, and loopEnd follows if it was on the same one: with
    // both at 2, an insertion at 1 puts both at 3.
    if (sustainIndex >= index)
    {
        if (loopEnd == sustainIndex)
            loopEnd += 1;
        sustainIndex += 1;
    }
    updateDeltas();
    return index;
}

void MultiPointEnvelope::removePoint(int32_t index)
{
    // The last point cannot be removed, so a list that has points keeps at least one.
    if (index < 0 || index >= pointCount - 1)
        return;
    for (int32_t i = index; i + 1 < pointCount; ++i)
        points[i] = points[i + 1];
    pointCount -= 1;
    points[pointCount] = EnvelopePoint();
    if (sustainIndex >= index)
    {
        if (loopEnd == sustainIndex)
            loopEnd -= 1;
        sustainIndex -= 1;
    }
    normalize();
}

int32_t MultiPointEnvelope::setPoint(int32_t index, const EnvelopePoint* point)
{
    if (!point || index < 0 || index >= pointCount)
        return 0;
    // The caller's delta does not matter unless this is the last point: normalize computes it
    // again, along with that of the point before. Values out of range are fitted too, so the
    // stored point can differ from the one passed in.
    points[index] = *point;
    normalize();
    return index;
}

const EnvelopePoint& MultiPointEnvelope::getPoint(int32_t index) const
{
    // An index out of range gives slot 0, which exists even in an empty list.
    return points[(index < 0 || index >= pointCount) ? 0 : index];
}

double MultiPointEnvelope::getTimeAt(int32_t n) const
{
    double sum = 0;
    // The sum is the start of point n in duration units. An n past the end adds up every point; 0
    // or less gives 0.
    const int32_t end = std::min(n, pointCount);
    for (int32_t i = 0; i < end; ++i)
        sum += points[i].duration;
    return sum;
}

double MultiPointEnvelope::getTotalTime() const
{
    // Leaves out the last point's duration, since no segment starts there.
    return getTimeAt(pointCount - 1);
}

void MultiPointEnvelope::copyFrom(const MultiPointEnvelope& other)
{
    std::memcpy(points, other.points, sizeof points);
    pointCount = std::clamp(other.pointCount, 0, kCapacity);
    // The indexes address the point array; keep them inside it whatever the
    // source holds.
    sustainIndex = std::clamp(other.sustainIndex, 0, kCapacity - 1);
    loopStart = int16_t(std::clamp<int32_t>(other.loopStart, 0, kCapacity - 1));
    loopEnd = int16_t(std::clamp<int32_t>(other.loopEnd, 0, kCapacity - 1));
    mode = other.mode;
    // maxPoints and lastPointToZero are not copied, so the last level can become 0 here although
    // the source has another value.
    normalize();
}

void MultiPointEnvelope::copyBends(const MultiPointEnvelope& other)
{
    // Bends belong to points by position, so they are taken alone when both lists have the same
    // count; otherwise the whole envelope is copied.
    if (other.pointCount == pointCount)
    {
        for (int32_t i = 0; i < kCapacity; ++i)
            points[i].bend = other.points[i].bend;
    }
    else
        copyFrom(other);
    normalize();
}

void MultiPointEnvelope::setLoopStart(int16_t n)
{
    // With the sustain point at 2, a request for 5 gives 2 and one for 0 gives 1. The start is not
    // compared with the loop's end.
    loopStart = n > 0 ? int16_t(std::min<int32_t>(sustainIndex, n)) : int16_t(1);
}

void MultiPointEnvelope::setLoopEnd(int16_t n)
{
    loopEnd = n > 0 ? int16_t(std::min<int32_t>(sustainIndex, n)) : int16_t(1);
}

void MultiPointEnvelope::setBend(int32_t index, double bend)
{
    // Checked against the capacity, not the point count, and stored as given; the next normalize
    // fits the value to its range.
    if (index >= 0 && index < kCapacity)
        points[index].bend = bend;
}

void MultiPointEnvelope::clearForRead()
{
    pointCount = 0;
    sustainIndex = 0;
    loopEnd = 0;
    mode = 0;
    loopStart = 1;
}

bool MultiPointEnvelope::restore(IPresetRestoreCallback* reader)
{
    // restore is called once per element, and the first element empties the list so that old and
    // new points do not mix.
    if (reader->getIndex() == 0)
        clearForRead();
    const char* name = reader->getName();
    if (!name)
        return true;
    const bool sustain = std::strcmp(name, "Sustain") == 0;
    if (sustain || std::strcmp(name, "MpPoint") == 0)
    {
        const int32_t before = pointCount;
        const int32_t index = insertPoint(-1);
        // The list is full: the extra point is dropped, and reading goes on with success.
        if (pointCount == before)
            return true;
        EnvelopePoint& point = points[index];
        parsePresetReal(findPresetAttribute(reader, "duration"), &point.duration, 0.0, kMaximumDuration);
        parsePresetReal(findPresetAttribute(reader, "level"), &point.level, -1.0, 1.0);
        parsePresetReal(findPresetAttribute(reader, "bend"), &point.bend, -1.0, 1.0);
        // normalize would be too early here: it would take this point for the last one and, with
        // lastPointToZero set, wipe the level just read before the next point arrives.
        updateDeltas();
        if (sustain)
        {
            sustainIndex = index;
            if (loopEnd == 0)
                loopEnd = int16_t(index);
        }
    }
    else if (std::strcmp(name, "Params") == 0)
    {
        int32_t value = 0;
        // Inserting points can move loopEnd, so these values hold if the element follows the
        // points, the order store writes.
        if (parsePresetInteger(findPresetAttribute(reader, "loopS"), &value))
            loopStart = int16_t(value);
        if (parsePresetInteger(findPresetAttribute(reader, "loopE"), &value))
            loopEnd = int16_t(value);
        if (const char* text = findPresetAttribute(reader, "mode"))
        {
            if (std::strstr(text, "sync"))
                mode |= kSync;
            // The letter occurs in neither "sync" nor "loop", so one character is enough to find
            // it. It switches sync on as well.
            if (std::strchr(text, 't'))
                mode |= kSync | kTriplet;
            if (std::strstr(text, "loop"))
                mode |= kLoop;
        }
    }
    return true;
}

bool MultiPointEnvelope::store(IPresetStoreCallback* writer)
{
    static const char* const pointNames[] = {"duration", "level", "bend"};
    char texts[3][400];
    for (int32_t i = 0; i < pointCount; ++i)
    {
        formatPresetReal(points[i].duration, texts[0], sizeof texts[0]);
        formatPresetReal(points[i].level, texts[1], sizeof texts[1]);
        formatPresetReal(points[i].bend, texts[2], sizeof texts[2]);
        const char* const values[] = {texts[0], texts[1], texts[2]};
        // The sustain index is not written as a number; the element's name marks the point. The
        // text buffers are reused for the next element, so the writer must be done with them when
        // this call returns.
        writer->writeElement(i == sustainIndex ? "Sustain" : "MpPoint", 3, pointNames, values);
    }
    // The longest text is "synctloop", nine characters and the terminator.
    char modeText[16] = {};
    if (mode & kSync)
        std::strcat(modeText, "sync");
    if (mode & kTriplet)
        std::strcat(modeText, "t");
    if (mode & kLoop)
        std::strcat(modeText, "loop");
    static const char* const paramNames[] = {"mode", "loopS", "loopE"};
    formatPresetInteger(loopStart, texts[0], sizeof texts[0]);
    formatPresetInteger(loopEnd, texts[1], sizeof texts[1]);
    const char* const values[] = {modeText, texts[0], texts[1]};
    writer->writeElement("Params", 3, paramNames, values);
    return true;
}

bool MultiPointEnvelope::writeChunk(VstFileStream& stream)
{
    // Each part is written only if the ones before succeeded. With four points the chunk is 12
    // bytes of header, 96 of points and 16 of closing fields, 124 in all.
    bool written = stream.writeInt32(kChunkVersion) && stream.writeInt32(maxPoints) && stream.writeInt32(pointCount);
    for (int32_t i = 0; written && i < pointCount; ++i)
        written = writeDouble(stream, points[i].duration) && writeDouble(stream, points[i].level) &&
                  writeDouble(stream, points[i].bend);
    written = written && stream.writeInt32(sustainIndex) && stream.writeInt32(mode) && stream.writeInt16(loopStart) &&
              stream.writeInt16(loopEnd) && stream.writeInt32(-1);
    return written;
}

bool MultiPointEnvelope::readChunk(VstFileStream& stream)
{
    int32_t version = 0;
    if (!stream.readInt32(&version) || version < 0)
        return false;
    if (version <= kOldChunkVersion)
    {
        // Goes back over the version just read, because readChunkV1 reads the record from its
        // start.
        stream.seek(-4, 1);
        readChunkV1(stream);
        return false;
    }
    int32_t storedCapacity = 0;
    int32_t count = 0;
    if (!stream.readInt32(&storedCapacity) || !stream.readInt32(&count) || count < 0)
        return false;
    // Read into a copy so that a refused or short record leaves this
    // envelope as it was.
    EnvelopePoint read[kCapacity];
    std::memcpy(read, points, sizeof read);
    // Points beyond maxPoints are read and dropped, so that the stream stands at the sustain index
    // afterwards.
    for (int32_t i = 0; i < count; ++i)
    {
        EnvelopePoint point;
        if (!readDouble(stream, &point.duration) || !readDouble(stream, &point.level) ||
            !readDouble(stream, &point.bend))
            return false;
        if (i < maxPoints)
            read[i] = point;
    }
    int32_t sustain = 0;
    int32_t readMode = 0;
    int16_t start = 0;
    int16_t end = 0;
    int32_t endMark = 0;
    if (!stream.readInt32(&sustain) || !stream.readInt32(&readMode) || !stream.readInt16(&start) ||
        !stream.readInt16(&end) || !stream.readInt32(&endMark))
        return false;
    // From here on nothing can fail, so the envelope changes as a whole or not at all.
    std::memcpy(points, read, sizeof points);
    pointCount = std::min(maxPoints, count);
    // An index the envelope cannot hold becomes 2 and is then fitted to the count, which gives 1
    // in a record of two points.
    if (sustain >= maxPoints)
        sustain = 2;
    sustainIndex = clampIndex16(sustain, pointCount);
    mode = readMode;
    loopStart = clampIndex16(start, pointCount);
    loopEnd = clampIndex16(end, pointCount);
    normalize();
    return true;
}

bool MultiPointEnvelope::writeChunkV1(VstFileStream& stream)
{
    // Here the point count comes before the capacity, the reverse of the newer layout. Bends, mode
    // and loop have no place in this record, so they are lost.
    bool written = stream.writeInt32(kOldChunkVersion) && stream.writeInt32(pointCount) &&
                   stream.writeInt32(maxPoints) && stream.writeInt32(kOldPointSlots);
    for (int32_t i = 0; written && i < kOldPointSlots; ++i)
        written = writeDouble(stream, points[i].duration) && writeDouble(stream, points[i].level);
    written = written && stream.writeInt32(sustainIndex);
    for (int32_t i = 0; written && i < 3; ++i)
        written = stream.writeInt32(0);
    return written;
}

bool MultiPointEnvelope::readChunkV1(VstFileStream& stream)
{
    int32_t version = 0;
    int32_t count = 0;
    int32_t storedCapacity = 0;
    int32_t pairs = 0;
    if (!stream.readInt32(&version) || !stream.readInt32(&count) || !stream.readInt32(&storedCapacity) ||
        !stream.readInt32(&pairs) || pairs < 0)
        return false;
    double read[kCapacity][2];
    // Starts from the present values, so a record with fewer pairs than slots leaves the remaining
    // points as they are.
    for (int32_t i = 0; i < kCapacity; ++i)
    {
        read[i][0] = points[i].duration;
        read[i][1] = points[i].level;
    }
    for (int32_t i = 0; i < pairs; ++i)
    {
        double duration = 0;
        double level = 0;
        if (!readDouble(stream, &duration) || !readDouble(stream, &level))
            return false;
        if (i < kCapacity)
        {
            read[i][0] = duration;
            read[i][1] = level;
        }
    }
    int32_t sustain = 0;
    int32_t unused = 0;
    if (!stream.readInt32(&sustain) || !stream.readInt32(&unused) || !stream.readInt32(&unused) ||
        !stream.readInt32(&unused))
        return false;
    // Bends are not in the record and keep their present values, as does the mode.
    for (int32_t i = 0; i < kCapacity; ++i)
    {
        points[i].duration = read[i][0];
        points[i].level = read[i][1];
    }
    maxPoints = kCapacity;
    pointCount = std::clamp(count, 0, kOldPointSlots);
    if (sustain > kCapacity - 1)
        sustain = 0;
    sustainIndex = clampIndex16(sustain, pointCount);
    // The loop is this envelope's own, fitted to the new count so that it cannot point past the
    // list.
    loopStart = clampIndex16(loopStart, pointCount);
    loopEnd = clampIndex16(loopEnd, pointCount);
    normalize();
    return true;
}
