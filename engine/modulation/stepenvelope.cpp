/*
 * Keeps a pattern of step levels with its timing settings and moves it to and from preset elements
 * and a binary record. A preset is restored one element per call, so restore builds the state up:
 * the element with index 0 clears the count and mode, each "Step" then adds a level and "Params"
 * adds the mode bits and rate. The binary reader instead gathers a whole record in locals and
 * commits it at the end.
 */
#include "engine/modulation/stepenvelope.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/values/fittedvalue.h"
#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/presets/presetattributes.h"
#include "plugin/streams/vstfilestream.h"

namespace
{

constexpr int32_t kChunkVersion = 1;

}  // namespace

StepEnvelope::StepEnvelope(int32_t count, int32_t initialMode) : stepCount(count), mode(initialMode)
{
    // A level of 0.5 is the middle in either mode: 0.5 when unipolar, 2 x 0.5 - 1 = 0 otherwise.
    std::fill(steps, steps + kCapacity, 0.5);
}

void StepEnvelope::setStepCount(int32_t n)
{
    stepCount = std::clamp(n, 2, kCapacity);
}

void StepEnvelope::setDenominator(int32_t n)
{
    denominator = n <= 0 ? 1 : n;
}

double* StepEnvelope::getStep(int32_t i)
{
    // The capacity test is needed beside the count test, because the constructor and copyFrom take
    // a step count without limiting it.
    return (i < 0 || i >= stepCount || i >= kCapacity) ? nullptr : &steps[i];
}

void StepEnvelope::copyFrom(const StepEnvelope& other)
{
    stepCount = other.stepCount;
    std::memcpy(steps, other.steps, sizeof steps);
    mode = other.mode;
    frequency = other.frequency;
    denominator = other.denominator;
}

bool StepEnvelope::restore(IPresetRestoreCallback* reader)
{
    const int32_t index = reader->getIndex();
    // The mode has to start from 0 because "Params" only ORs bits in, and the count because each
    // "Step" adds one to it.
    if (index == 0)
    {
        stepCount = 0;
        mode = 0;
    }
    const char* name = reader->getName();
    if (!name)
        return true;
    if (std::strcmp(name, "Step") == 0)
    {
        // The element's index is also the array slot, so it is checked before the write.
        if (index < 0 || index >= kCapacity)
            return false;
        double level = 0.5;
        parsePresetReal(findPresetAttribute(reader, "level"), &level, 0.0, 1.0);
        steps[index] = level;
        stepCount = std::min(stepCount + 1, kCapacity);
    }
    else if (std::strcmp(name, "Params") == 0)
    {
        if (const char* text = findPresetAttribute(reader, "mode"))
        {
            if (std::strstr(text, "abs"))
                mode |= kUnipolar;
            if (std::strstr(text, "sync"))
                mode |= kSync;
            // Neither "abs" nor "sync" contains a 't', so one found anywhere means triplet, which
            // also turns sync on: "abst" gives 1 + 2 + 4 = 7.
            if (std::strchr(text, 't'))
                mode |= kSync | kTriplet;
        }
        parsePresetReal(findPresetAttribute(reader, "frequency"), &frequency, 0.0, 1.0);
        int32_t value = 0;
        if (parsePresetInteger(findPresetAttribute(reader, "denom"), &value))
            denominator = std::max(value, 1);
    }
    return true;
}

bool StepEnvelope::store(IPresetStoreCallback* writer)
{
    static const char* const stepNames[] = {"level"};
    char texts[2][400];
    const int32_t count = std::clamp(stepCount, 0, kCapacity);
    for (int32_t i = 0; i < count; ++i)
    {
        // texts[0] is reused for each step and again for the frequency, so the writer must be
        // finished with the strings when writeElement returns.
        const char* const values[] = {formatPresetReal(steps[i], texts[0], sizeof texts[0])};
        writer->writeElement("Step", 1, stepNames, values);
    }
    // The longest text, "abssynct", takes 9 bytes with its terminator.
    char modeText[16] = {};
    if (mode & kUnipolar)
        std::strcat(modeText, "abs");
    if (mode & kSync)
        std::strcat(modeText, "sync");
    if (mode & kTriplet)
        std::strcat(modeText, "t");
    static const char* const paramNames[] = {"mode", "frequency", "denom"};
    const char* const values[] = {modeText, formatPresetReal(frequency, texts[0], sizeof texts[0]),
                                  formatPresetInteger(denominator, texts[1], sizeof texts[1])};
    writer->writeElement("Params", 3, paramNames, values);
    return true;
}

bool StepEnvelope::writeChunk(VstFileStream& stream)
{
    if (!stream.writeInt32(kChunkVersion))
        return false;
    // The limited count is both stored and used for the loop, so the record holds exactly as many
    // steps as it announces.
    const int32_t count = std::clamp(stepCount, 0, kCapacity);
    bool written = stream.writeInt32(mode) && stream.writeInt32(denominator) &&
                   stream.writeInt64(std::bit_cast<int64_t>(frequency)) && stream.writeInt32(count);
    for (int32_t i = 0; written && i < count; ++i)
        written = stream.writeInt64(std::bit_cast<int64_t>(steps[i]));
    return written && stream.writeInt32(-1);
}

bool StepEnvelope::readChunk(VstFileStream& stream)
{
    int32_t version = 0;
    int32_t readMode = 0;
    int32_t readDenominator = 0;
    int64_t frequencyBits = 0;
    int32_t count = 0;
    if (!stream.readInt32(&version) || !stream.readInt32(&readMode) || !stream.readInt32(&readDenominator) ||
        !stream.readInt64(&frequencyBits) || !stream.readInt32(&count) || count < 0)
        return false;
    double read[kCapacity];
    // Starting from the current levels keeps the slots a short record does not reach: a 3-step
    // record replaces steps 0..2 and leaves 3..31 as they were.
    std::memcpy(read, steps, sizeof read);
    for (int32_t i = 0; i < count; ++i)
    {
        int64_t bits = 0;
        if (!stream.readInt64(&bits))
            return false;
        if (i < kCapacity)
            read[i] = fittedValue(std::bit_cast<double>(bits), 0.0, 1.0, 0.5);
    }
    int32_t endMark = 0;
    if (!stream.readInt32(&endMark))
        return false;
    // Members change only from here on, after the last read that can fail.
    std::memcpy(steps, read, sizeof steps);
    mode = readMode;
    denominator = readDenominator;
    frequency = fittedValue(std::bit_cast<double>(frequencyBits), 0.0, 1.0, 0.0);
    stepCount = std::min(count, kCapacity);
    return true;
}
