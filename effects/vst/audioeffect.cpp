/*
 * Implements the base of a VST effect, which joins a record of function pointers for the host to
 * virtual methods for subclasses. The constructor fills the record with static entry functions and
 * the object's own address; a host call enters through one of these, which finds the object again
 * and forwards to a virtual method, numbered requests by way of dispatch. Calls to the host leave
 * through callHost. The capability setters only change the record, and the formatters write
 * bounded text through copyText. A close request that arrives through the record also ends the
 * object's life.
 */
#include "effects/vst/audioeffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/vst/audioeffecteditor.h"

namespace
{

// The request handler's answer for a true/false result.
intptr_t answer(bool result)
{
    return result ? 1 : 0;
}

// Copies at most maximum characters of source and ends the text there; byte
// maximum is always 0 as well.
void copyText(char* text, const char* source, int32_t maximum)
{
    // The buffer needs maximum + 1 bytes, because the last line writes at index maximum even when
    // the text is shorter. With "0" and a maximum of 16, bytes 0, 1 and 16 are written and those
    // between stay as they were.
    if (!text || maximum < 0)
        return;
    const auto length = static_cast<int32_t>(std::strlen(source));
    const int32_t copied = std::min(length, maximum);
    std::memcpy(text, source, static_cast<size_t>(copied));
    text[copied] = '\0';
    text[maximum] = '\0';
}

}  // namespace

// The callback may be null, in which case callHost answers 0 to everything. An effect starts with
// one input, two outputs and only the replace flag set; the setters below adjust this afterwards.
AudioEffect::AudioEffect(AudioEffectHostCallback hostCallback, int32_t programCount, int32_t parameterCount)
    : hostCallback(hostCallback), editor(nullptr), sampleRate(44100.0f), blockSize(1024), programCount(programCount),
      parameterCount(parameterCount), currentProgram(0), effectRecord{}
{
    effectRecord.magic = AudioEffectRecord::kMagic;
    effectRecord.dispatchEntry = &AudioEffect::dispatchEntry;
    effectRecord.processAccumulateEntry = &AudioEffect::processAccumulateEntry;
    effectRecord.setParameterEntry = &AudioEffect::setParameterEntry;
    effectRecord.getParameterEntry = &AudioEffect::getParameterEntry;
    effectRecord.programCount = programCount;
    effectRecord.parameterCount = parameterCount;
    effectRecord.inputCount = 1;
    effectRecord.outputCount = 2;
    effectRecord.flags = AudioEffectRecord::kFlagReplaceCapable;
    effectRecord.ioRatio = 1.0f;
    // The entry functions cast this pointer back to AudioEffect, so it has to be the base pointer.
    // It also ties the record to this one object: a copied record would still call the original.
    effectRecord.object = this;
    effectRecord.uniqueId = AudioEffectRecord::kDefaultUniqueId;
    effectRecord.version = 1;
    effectRecord.processReplaceEntry = &AudioEffect::processReplaceEntry;
    effectRecord.processReplaceDoubleEntry = &AudioEffect::processReplaceDoubleEntry;
}

AudioEffect::~AudioEffect()
{
    // The effect owns the editor it was given through setEditor.
    delete editor;
}

// Handles one numbered request from the host. Requests without a result, and unknown codes, fall
// through to the common answer of 0.
intptr_t AudioEffect::dispatch(int32_t code, int32_t index, intptr_t value, void* pointer, float floatValue)
{
    switch (code)
    {
        case 0:
            open();
            break;
        case 1:
            close();
            break;
        // The bound is tested at the full width of value, before the cast, so a large positive
        // number cannot wrap round to a low program.
        case 2:
            // Only a program below the count; a negative one is the subclass's
            // to judge.
            if (value < programCount)
                setProgram(static_cast<int32_t>(value));
            break;
        case 3:
            return getProgram();
        case 4:
            setProgramName(static_cast<const char*>(pointer));
            break;
        case 5:
            getProgramName(static_cast<char*>(pointer));
            break;
        case 6:
            // No buffer size comes with the text requests, so an override has to keep to the
            // agreed length by itself.
            getParameterUnit(index, static_cast<char*>(pointer));
            break;
        case 7:
            getParameterText(index, static_cast<char*>(pointer));
            break;
        case 8:
            getParameterName(index, static_cast<char*>(pointer));
            break;
        case 10:
            setSampleRate(floatValue);
            break;
        case 11:
            setBlockSize(static_cast<int32_t>(value));
            break;
        case 12:
            if (value)
                resume();
            else
                suspend();
            break;
        case 13:
            // Without an editor these requests answer 0, the same as a failed one.
            if (editor)
                return answer(editor->getRect(static_cast<AudioEffectRect**>(pointer)));
            break;
        case 14:
            if (editor)
                return answer(editor->open(pointer));
            break;
        case 15:
            if (editor)
                editor->close();
            break;
        case 19:
            if (editor)
                editor->idle();
            break;
        case 22:
            return 0x4E764566;  // 'NvEf'
        case 23:
            return getStateBlock(static_cast<void**>(pointer), index != 0);
        case 24:
            return setStateBlock(pointer, static_cast<int32_t>(value), index != 0);
        default:
            break;
    }
    return 0;
}

void AudioEffect::open() {}

void AudioEffect::close() {}

void AudioEffect::suspend() {}

void AudioEffect::resume() {}

void AudioEffect::setSampleRate(float rate)
{
    // The Hertz and millisecond formatters read this field, so an override must call the base
    // method for their texts to follow the rate.
    sampleRate = rate;
}

void AudioEffect::setBlockSize(int32_t size)
{
    blockSize = size;
}

// The record carries the entry for this from the start, but the double flag stays off until
// setDoubleCapable sets it. An effect that sets the flag must override this, as the default leaves
// the outputs untouched.
void AudioEffect::processReplaceDouble(double**, double**, int32_t) {}

void AudioEffect::setParameter(int32_t, float) {}

float AudioEffect::getParameter(int32_t)
{
    return 0.0f;
}

void AudioEffect::setParameterAndNotify(int32_t index, float value)
{
    // The value is set before the host is told, so a host that reads the parameter back inside the
    // callback gets the new one.
    setParameter(index, value);
    callHost(0, index, 0, nullptr, value);
}

int32_t AudioEffect::getProgram()
{
    return currentProgram;
}

void AudioEffect::setProgram(int32_t program)
{
    // Stores the number unchecked; the upper bound is tested only in dispatch, so direct callers
    // must keep to the range themselves.
    currentProgram = program;
}

void AudioEffect::setProgramName(const char*) {}

void AudioEffect::getProgramName(char* name)
{
    if (name)
        name[0] = '\0';
}

void AudioEffect::getParameterUnit(int32_t, char* text)
{
    if (text)
        text[0] = '\0';
}

void AudioEffect::getParameterText(int32_t, char* text)
{
    if (text)
        text[0] = '\0';
}

void AudioEffect::getParameterName(int32_t, char* text)
{
    if (text)
        text[0] = '\0';
}

int32_t AudioEffect::getStateBlock(void**, bool)
{
    return 0;
}

int32_t AudioEffect::setStateBlock(void*, int32_t, bool)
{
    return 0;
}

void AudioEffect::setUniqueId(int32_t id)
{
    effectRecord.uniqueId = id;
}

void AudioEffect::setInputCount(int32_t count)
{
    effectRecord.inputCount = count;
}

void AudioEffect::setOutputCount(int32_t count)
{
    effectRecord.outputCount = count;
}

// Like the other setters of the record, this sends the host no notice of the change.
void AudioEffect::setReplaceCapable(bool state)
{
    setFlag(AudioEffectRecord::kFlagReplaceCapable, state);
}

void AudioEffect::setDoubleCapable(bool state)
{
    setFlag(AudioEffectRecord::kFlagDoubleCapable, state);
}

void AudioEffect::setStateIsBlock(bool state)
{
    setFlag(AudioEffectRecord::kFlagStateIsBlock, state);
}

void AudioEffect::setInitialDelay(int32_t frames)
{
    effectRecord.initialDelay = frames;
}

AudioEffectEditor* AudioEffect::getEditor()
{
    return editor;
}

AudioEffectRecord* AudioEffect::getEffectRecord()
{
    // The record is a member, so the pointer is valid only as long as the effect exists.
    return &effectRecord;
}

float AudioEffect::getSampleRate()
{
    return sampleRate;
}

int32_t AudioEffect::getBlockSize()
{
    return blockSize;
}

int32_t AudioEffect::getHostVersion()
{
    // Zero means that the host gave no version or that there is no host; both count as version 1.
    const intptr_t version = callHost(1);
    return version ? static_cast<int32_t>(version) : 1;
}

int32_t AudioEffect::getHostCurrentId()
{
    return static_cast<int32_t>(callHost(2));
}

void AudioEffect::hostIdle()
{
    callHost(3);
}

// Converts a linear gain as 20 * log10(gain), so 10 gives "20.00000" and 1 gives "0.000000". Zero
// and negative gains have no finite logarithm and are written as "-oo".
void AudioEffect::formatDecibels(float gain, char* text, int32_t maximum)
{
    // A gain that is not a number goes on to formatFloat, which refuses it.
    if (gain > 0.0f || std::isnan(gain))
        formatFloat(static_cast<float>(20.0 * std::log10(static_cast<double>(gain))), text, maximum);
    else
        copyText(text, "-oo", maximum);
}

void AudioEffect::formatHertz(float samples, char* text, int32_t maximum)
{
    // Treats the value as a period in samples: 100 samples at 44100 give 441. Zero is caught
    // first, as the division would give infinity and the text "Huge!".
    formatFloat(samples == 0.0f ? 0.0f : sampleRate / samples, text, maximum);
}

void AudioEffect::formatMilliseconds(float samples, char* text, int32_t maximum)
{
    // Calculated in double and narrowed once at the end, so the product with 1000 is not rounded
    // to float on the way.
    formatFloat(static_cast<float>(static_cast<double>(samples) * 1000.0 / static_cast<double>(sampleRate)), text,
                maximum);
}

void AudioEffect::formatFloat(float value, char* text, int32_t maximum)
{
    // Eight characters in all: the minus sign, the integer digits and the
    // point, then fraction digits while room remains. The bounds keep the
    // integer digits within eight characters with the sign.
    constexpr int32_t kWidth = 8;
    double v = value;
    // Negative zero does not compare below zero, so it gets no minus sign.
    const bool negative = v < 0.0;
    if (negative)
        v = -v;
    // The sign takes one of the eight places, hence the lower bound for negative values. Infinity
    // fails the comparison as well, but NaN compares false with everything and needs its own test.
    if (std::isnan(v) || v > (negative ? 9999999.0 : 99999999.0))
    {
        copyText(text, "Huge!", maximum);
        return;
    }

    char digits[kWidth + 1];
    int32_t digitCount = 0;
    double integer = std::floor(v);
    // Collects the integer digits from the lowest up, so 123 is stored as 3, 2, 1. The body runs
    // at least once, which gives 0 its single digit. The bounds above keep the count within the
    // array.
    do
    {
        digits[digitCount++] = static_cast<char>('0' + static_cast<int>(std::fmod(integer, 10.0)));
        integer = std::floor(integer / 10.0);
    } while (integer >= 1.0);

    char formatted[2 * kWidth + 2];
    int32_t used = 0;
    if (negative)
        formatted[used++] = '-';
    // Reads the digits back in reverse, which restores their normal order.
    while (digitCount > 0)
        formatted[used++] = digits[--digitCount];
    formatted[used++] = '.';

    // Fraction digits from the right, without rounding: each the last digit
    // of the scaled fraction, '0' once nothing is left of it.
    const int32_t fractionDigits = kWidth - used;
    // The point is written even when the digits fill the width: 12345678 becomes nine characters,
    // the count here is -1 and no fraction follows. For 123.456 four places remain.
    if (fractionDigits > 0)
    {
        // Moves the wanted places in front of the decimal point: 123.456 with four places gives
        // about 4560, from which the loop takes 0, 6, 5 and 4, filling from the right.
        double fraction = std::fmod(v, 1.0) * std::pow(10.0, fractionDigits);
        for (int32_t i = fractionDigits - 1; i >= 0; --i)
        {
            formatted[used + i] =
                fraction > 0.0 ? static_cast<char>('0' + static_cast<int>(std::fmod(fraction, 10.0))) : '0';
            fraction /= 10.0;
        }
        used += fractionDigits;
    }
    formatted[used] = '\0';
    copyText(text, formatted, maximum);
}

void AudioEffect::formatInteger(int32_t value, char* text, int32_t maximum)
{
    // Nine digits at most: a larger magnitude would lose its leading digits.
    const int64_t wide = value;
    // The bounds differ by sign: 100000000 is refused, while -100000000 is written in full.
    if (wide > 99999999 || wide < -999999999)
    {
        copyText(text, "Huge!", maximum);
        return;
    }
    // Room for a sign, nine digits and the terminator.
    char formatted[12];
    int32_t used = 0;
    int64_t magnitude = wide;
    if (magnitude < 0)
    {
        formatted[used++] = '-';
        magnitude = -magnitude;
    }
    bool leading = true;
    for (int64_t place = 100000000; place >= 1; place /= 10)
    {
        const auto digit = static_cast<int32_t>(magnitude / place % 10);
        // Skips leading zeros but keeps the ones place, so 0 still gives "0". For 1000 the places
        // above the thousands are skipped, and the zeros after the 1 are kept because leading is
        // then false.
        if (digit == 0 && leading && place > 1)
            continue;
        leading = false;
        formatted[used++] = static_cast<char>('0' + digit);
    }
    formatted[used] = '\0';
    copyText(text, formatted, maximum);
}

void AudioEffect::processAccumulate(float**, float**, int32_t) {}

float AudioEffect::getMeterLevel()
{
    return 0.0f;
}

void AudioEffect::setHasMeter(bool state)
{
    setFlag(AudioEffectRecord::kFlagHasMeter, state);
}

void AudioEffect::setHasClipIndicator(bool state)
{
    setFlag(AudioEffectRecord::kFlagHasClipIndicator, state);
}

void AudioEffect::setMonoCapable(bool state)
{
    setFlag(AudioEffectRecord::kFlagMonoCapable, state);
}

void AudioEffect::setRealtimeQualities(int32_t qualities)
{
    effectRecord.realtimeQualities = qualities;
}

void AudioEffect::setOfflineQualities(int32_t qualities)
{
    effectRecord.offlineQualities = qualities;
}

bool AudioEffect::isInputConnected(int32_t index)
{
    // The host answers 0 for a connected pin, so without a host each pin counts as connected. The
    // value argument selects the side, 0 for inputs and 1 for outputs.
    return callHost(4, index, 0) == 0;
}

bool AudioEffect::isOutputConnected(int32_t index)
{
    return callHost(4, index, 1) == 0;
}

void AudioEffect::setEditor(AudioEffectEditor* newEditor)
{
    editor = newEditor;
    // The flag follows the pointer, so passing null withdraws the editor from the host's view.
    setFlag(AudioEffectRecord::kFlagHasEditor, newEditor != nullptr);
}

intptr_t AudioEffect::callHost(int32_t code, int32_t index, intptr_t value, void* pointer, float floatValue)
{
    // Without a host each request answers 0, so callers must give that answer a sensible meaning,
    // as getHostVersion does.
    if (!hostCallback)
        return 0;
    return hostCallback(&effectRecord, code, index, value, pointer, floatValue);
}

void AudioEffect::setFlag(int32_t flag, bool state)
{
    if (state)
        effectRecord.flags |= flag;
    else
        effectRecord.flags &= ~flag;
}

intptr_t AudioEffect::dispatchEntry(AudioEffectRecord* record, int32_t code, int32_t index, intptr_t value,
                                    void* pointer, float floatValue)
{
    auto* effect = static_cast<AudioEffect*>(record->object);
    // Dispatch runs close() first, while the subclass is still whole, and then the object is
    // deleted. The record lies inside the object, so the host must not use it after this call, and
    // the answer is a constant because nothing of the effect may be read any more. Calling
    // dispatch directly with code 1 closes without deleting.
    if (code == 1)
    {
        effect->dispatch(code, index, value, pointer, floatValue);
        delete effect;
        return 1;
    }
    return effect->dispatch(code, index, value, pointer, floatValue);
}

void AudioEffect::processAccumulateEntry(AudioEffectRecord* record, float** inputs, float** outputs, int32_t frames)
{
    static_cast<AudioEffect*>(record->object)->processAccumulate(inputs, outputs, frames);
}

void AudioEffect::processReplaceEntry(AudioEffectRecord* record, float** inputs, float** outputs, int32_t frames)
{
    static_cast<AudioEffect*>(record->object)->processReplace(inputs, outputs, frames);
}

void AudioEffect::processReplaceDoubleEntry(AudioEffectRecord* record, double** inputs, double** outputs,
                                            int32_t frames)
{
    static_cast<AudioEffect*>(record->object)->processReplaceDouble(inputs, outputs, frames);
}

void AudioEffect::setParameterEntry(AudioEffectRecord* record, int32_t index, float value)
{
    // Uses the plain setter, not setParameterAndNotify, so a change made by the host is not
    // reported back to it.
    static_cast<AudioEffect*>(record->object)->setParameter(index, value);
}

float AudioEffect::getParameterEntry(AudioEffectRecord* record, int32_t index)
{
    return static_cast<AudioEffect*>(record->object)->getParameter(index);
}
