/*
 * Turns a curve of four positions and levels into lookup tables, and edits, compares and stores
 * it. The points come from a built-in shape, from setPoint, from assign or from one of the two
 * readers, which neither sort nor limit positions. fillTable then holds the positions to the table
 * and walks the points from left to right, taking sloped levels from curveValue. Levels keep 16
 * bits until the byte table drops the low nine.
 */
#include "engine/modulation/xfadeenvelope.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "base/values/fittedvalue.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/presets/presetattributes.h"
#include "plugin/streams/vstfilestream.h"

namespace
{

struct Shape
{
    uint8_t x[4];
    uint16_t y[4];
    float curveIn, curveOut;
};

// The row number is the kind passed to reset, so the order of rows matters to callers. Some rows
// are made to overlap: kind 2 falls from 32767 to 0 between 30 and 110 while kind 3 rises over the
// same range, and halfway both stand near 62 percent of 32767.
const Shape kShapes[XFadeEnvelope::kKindCount] = {
    {{0, 0, 0, 127}, {0, 0, 0, 65535}, 0, 0},
    {{0, 0, 0, 127}, {65535, 65535, 65535, 0}, 0, 0},
    {{0, 30, 30, 110}, {32767, 32767, 32767, 0}, 0, 0.1f},
    {{30, 110, 110, 127}, {0, 32767, 32767, 32767}, -0.1f, 0},
    {{0, 30, 30, 70}, {32767, 32767, 32767, 0}, 0, 0.1f},
    {{20, 70, 74, 118}, {0, 32767, 32767, 0}, -0.1f, 0.1f},
    {{60, 118, 118, 127}, {0, 32767, 32767, 32767}, -0.1f, 0},
    {{0, 20, 20, 60}, {32767, 32767, 32767, 0}, 0, 0.1f},
    {{20, 50, 58, 90}, {0, 32767, 32767, 0}, -0.1f, 0.1f},
    {{50, 88, 88, 123}, {0, 32767, 32767, 0}, -0.1f, 0.1f},
    {{80, 118, 118, 127}, {0, 32767, 32767, 32767}, -0.1f, 0},
    {{0, 0, 0, 127}, {0, 0, 0, 65535}, 0, 0.4f},
};

const char* const kAttributeNames[] = {"idx", "x0", "y0", "x1", "y1", "x2", "y2", "x3", "y3", "curveIn", "curveOut"};

}  // namespace

XFadeEnvelope::XFadeEnvelope(uint32_t count_) : count(std::clamp<uint32_t>(count_, 1, 4))
{
    reset(0);
}

void XFadeEnvelope::reset(int32_t kind)
{
    const Shape& shape = kShapes[(kind >= 0 && kind < kKindCount) ? kind : kKindCount - 1];
    std::copy(shape.x, shape.x + 4, x);
    std::copy(shape.y, shape.y + 4, y);
    curveIn = shape.curveIn;
    curveOut = shape.curveOut;
}

void XFadeEnvelope::assign(const XFadeEnvelope& other)
{
    // The limit is this object's own count; reading past the other's count is fine because both
    // arrays hold four entries. A two-point curve keeps its own points 2 and 3.
    for (uint32_t i = 0; i < count; ++i)
    {
        x[i] = other.x[i];
        y[i] = other.y[i];
    }
    curveIn = other.curveIn;
    curveOut = other.curveOut;
}

bool XFadeEnvelope::isEqual(const XFadeEnvelope& other) const
{
    if (count != other.count || !(curveIn == other.curveIn) || !(curveOut == other.curveOut))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (x[i] != other.x[i] || y[i] != other.y[i])
            return false;
    }
    return true;
}

int32_t XFadeEnvelope::curveValue(bool rising, float t) const
{
    const float c = rising ? curveIn : curveOut;
    const float a = rising ? y[0] : y[2];
    const float b = rising ? y[1] : y[3];
    // Both forms map 0 to 0 and 1 to 1, and c = 0 gives exponent 1, a straight line. Rising from 0
    // to 32767 with c = -0.1, t = 0.5 gives 1 - 0.5^1.4, about 0.621, and so level 20351.
    const float f = c > 0 ? std::pow(t, 4.0f * c + 1.0f) : 1.0f - std::pow(1.0f - t, 1.0f - 4.0f * c);
    // A NaN shape falls to the second form and yields NaN; the level then
    // stays at the segment's start.
    const float level = a + (b - a) * f + 0.5f;
    if (!(level == level))
        return int32_t(a);
    // The upper bound carries an extra half because level already includes the 0.5 for rounding;
    // truncation then lands on the higher end level at most.
    return int32_t(std::clamp(level, std::min(a, b), std::max(a, b) + 0.5f));
}

template<typename T, int Shift>
void XFadeEnvelope::fillTable(T* table) const
{
    // Positions from the readers may lie past the table: keep them on it.
    int32_t p[4];
    for (int32_t i = 0; i < 4; ++i)
        p[i] = std::min<int32_t>(x[i], kTableSize - 1);
    auto level = [](int32_t value) { return T(value >> Shift); };
    auto ramp = [&](int32_t from, int32_t to, bool rising, uint16_t end)
    {
        if (to == from || to < from)
            return;
        // With a distance of 1 the division by n - 1 below would be by zero.
        if (to - from == 1)
        {
            table[to] = level(end);
            return;
        }
        const int32_t n = to - from;
        // The samples cover from up to to - 1, where t is already 1; position to is left to the
        // part filled next. For kind 0 the divisor is 126, so entry 126 holds 65535 and the last
        // loop fills entry 127.
        for (int32_t i = 0; i < n; ++i)
            table[from + i] = level(curveValue(rising, float(i) / float(n - 1)));
    };
    for (int32_t i = 0; i <= p[0]; ++i)
        table[i] = level(y[0]);
    ramp(p[0], p[1], true, y[1]);
    for (int32_t i = p[1]; i <= p[2]; ++i)
        table[i] = level(y[1]);
    ramp(p[2], p[3], false, y[3]);
    for (int32_t i = p[3]; i < kTableSize; ++i)
        table[i] = level(y[3]);
}

void XFadeEnvelope::fillLevelTable(uint16_t table[kTableSize]) const
{
    if (table != nullptr)
        fillTable<uint16_t, 0>(table);
}

void XFadeEnvelope::fillByteTable(uint8_t table[kTableSize]) const
{
    if (table != nullptr)
        fillTable<uint8_t, 9>(table);
}

void XFadeEnvelope::setPoint(uint32_t index, int32_t newX, int32_t newY, bool push)
{
    if (index >= 4)
        return;
    const int32_t stored = std::clamp(newX, 0, 127);
    if (push)
    {
        if (index + 1 < count && stored > x[index + 1])
        {
            // Storing the position before recursing means the neighbour, given the same position,
            // finds nothing to push back; -1 keeps its level. With positions 20, 70, 74, 118,
            // pushing point 1 to 100 also moves point 2 to 100 and leaves 118 alone.
            x[index] = uint8_t(stored);
            setPoint(index + 1, stored, -1, true);
        }
        if (index + 1 < count && newY >= 0)
        {
            if (index == 1)
                y[2] = uint16_t(std::min(newY, 65535));
            else if (index == 2)
                y[1] = uint16_t(std::min(newY, 65535));
        }
        if (index > 0 && stored < x[index - 1])
        {
            x[index] = uint8_t(stored);
            setPoint(index - 1, stored, -1, true);
        }
    }
    x[index] = uint8_t(stored);
    if (newY >= 0)
        y[index] = uint16_t(std::min(newY, 65535));
}

bool XFadeEnvelope::writeToStream(VstFileStream* stream) const
{
    if (stream == nullptr)
        return false;
    stream->writeInt32(1);
    for (uint32_t i = 0; i < count; ++i)
    {
        stream->writeUChar(x[i]);
        stream->writeUInt16(y[i]);
    }
    stream->writeUInt32(std::bit_cast<uint32_t>(curveIn));
    stream->writeUInt32(std::bit_cast<uint32_t>(curveOut));
    return true;
}

bool XFadeEnvelope::readFromStream(VstFileStream* stream)
{
    if (stream == nullptr)
        return false;
    // The record is gathered in locals and copied to the members only after the last read
    // succeeds, which keeps the curve intact on a short record.
    int32_t version = 0;
    uint8_t readX[4] = {};
    uint16_t readY[4] = {};
    uint32_t shapes[2] = {};
    bool ok = stream->readInt32(&version);
    for (uint32_t i = 0; ok && i < count; ++i)
        ok = stream->readUChar(&readX[i]) && stream->readUInt16(&readY[i]);
    ok = ok && stream->readUInt32(&shapes[0]) && stream->readUInt32(&shapes[1]);
    if (!ok)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        x[i] = readX[i];
        y[i] = readY[i];
    }
    curveIn = fittedValue(std::bit_cast<float>(shapes[0]), -1.0f, 1.0f, 0.0f);
    curveOut = fittedValue(std::bit_cast<float>(shapes[1]), -1.0f, 1.0f, 0.0f);
    return true;
}

bool XFadeEnvelope::restore(IPresetRestoreCallback* reader)
{
    if (reader == nullptr)
        return false;
    char name[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        int32_t value = 0;
        std::snprintf(name, sizeof name, "x%d", i);
        if (const char* text = findPresetAttribute(reader, name))
        {
            // The parser leaves value alone when it fails, so this zero is what unreadable text
            // stores. Only the low eight bits survive: 300 becomes 44, while 200 stays and is held
            // to 127 in fillTable.
            value = 0;
            parsePresetInteger(text, &value);
            x[i] = uint8_t(value & 0xFF);
        }
        std::snprintf(name, sizeof name, "y%d", i);
        if (const char* text = findPresetAttribute(reader, name))
        {
            value = 0;
            parsePresetInteger(text, &value);
            y[i] = uint16_t(value & 0xFFFF);
        }
    }
    double shape = 0;
    if (parsePresetReal(findPresetAttribute(reader, "curveIn"), &shape, -1.0, 1.0))
        curveIn = float(shape);
    if (parsePresetReal(findPresetAttribute(reader, "curveOut"), &shape, -1.0, 1.0))
        curveOut = float(shape);
    return true;
}

bool XFadeEnvelope::store(IPresetStoreCallback* writer)
{
    return writeElement(writer, getTypeName(), 0);
}

bool XFadeEnvelope::writeElement(IPresetStoreCallback* writer, const char* elementName, int32_t index) const
{
    if (writer == nullptr || elementName == nullptr)
        return false;
    // The texts live on the stack, so the pointers are valid only during the writer's call. Slots
    // must follow kAttributeNames: position i goes to 1 + 2i and its level to 2 + 2i, ending at 8
    // for i = 3.
    char texts[11][48];
    const char* values[11];
    values[0] = formatPresetInteger(index, texts[0], sizeof texts[0]);
    for (int32_t i = 0; i < 4; ++i)
    {
        values[1 + 2 * i] = formatPresetInteger(x[i], texts[1 + 2 * i], sizeof texts[0]);
        values[2 + 2 * i] = formatPresetInteger(y[i], texts[2 + 2 * i], sizeof texts[0]);
    }
    values[9] = formatPresetReal(curveIn, texts[9], sizeof texts[0]);
    values[10] = formatPresetReal(curveOut, texts[10], sizeof texts[0]);
    writer->writeElement(elementName, 11, kAttributeNames, values);
    return true;
}
