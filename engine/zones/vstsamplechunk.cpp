// The zone chunk 'VxSm': writing the current layout (4120) and reading it
// with every older layout back to 4105.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zonestreamvalues.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"
#include "plugin/streams/vstsizedblock.h"

using zonestream::fitted;
using zonestream::fittedPosition;
using zonestream::readF32;
using zonestream::readF64;
using zonestream::writeF32;
using zonestream::writeF64;

namespace
{
// Version thresholds of the fields added over time.
constexpr int32_t kControllerSlotsFull = 4112;  // controller modifiers hold offset, range, function
constexpr int32_t kStartRangeAsRow = 4112;      // up to here the start range was a velocity amount
constexpr int32_t kSettingsBlock = 4113;        // always in RAM .. send levels
constexpr int32_t kUnloadFlag = 4114;
constexpr int32_t kTriggerLogic = 4117;
// Chunks below this version go to readChunkOld; the three thresholds after this one are tested
// only there, while the ones before it are tested only in readCurrentFields.
constexpr int32_t kFirstCurrentLayout = 4111;
constexpr int32_t kOldTriggers = 4107;
constexpr int32_t kOldBoost = 4109;
constexpr int32_t kOldCurves = 4110;
// Format marker of old records whose modifier offsets and ranges need scaling.
constexpr uint32_t kOldModifierFormat = 8225;

constexpr int32_t kMatrixRows = VstSampleParameters::kRowCount;
constexpr int32_t kUserCurveSlots = VstSampleParameters::kModifierSlotCount;

// Reads the typed fields of one chunk. Values read straight into the zone
// keep their old contents when a read fails; byte-sized fields pass through
// one scratch value, as flags do.
struct ChunkReader
{
    VstFileStream* stream;
    uint32_t scratch = 0;

    // The value also stays in scratch after the call; readCurrentFields picks the mute word up
    // from there.
    uint32_t u32()
    {
        stream->readUInt32(&scratch);
        return scratch;
    }
    uint8_t byte() { return uint8_t(u32() & 0xFF); }
    bool flag() { return u32() != 0; }
    // Starts from a fresh 0 instead of scratch, so a count that can't be read does not take over
    // the value of an earlier field.
    int16_t i16()
    {
        int16_t value = 0;
        stream->readInt16(&value);
        return value;
    }
    void f32(float* value) { readF32(stream, value); }
    void f64(double* value) { readF64(stream, value); }
    void i32(int32_t* value) { stream->readInt32(value); }
    void skip(int64_t bytes) { stream->seek(bytes, 1); }
    // The bytes left before end; 0 when past it.
    int64_t left(int64_t end) { return std::max<int64_t>(end - stream->tell(), 0); }
};

void setBit(uint32_t& word, uint32_t bit, bool on)
{
    word = on ? (word | bit) : (word & ~bit);
}

// The low byte is cut out before the limit is checked, so a stored 256 becomes 0 through the mask
// and an id above kMaxSource becomes 0 through the check. Neither reader can put an id beyond the
// limit into a matrix row.
uint8_t sourceId(uint32_t stored)
{
    const uint8_t id = uint8_t(stored & 0xFF);
    return id > VstSampleParameters::kMaxSource ? 0 : id;
}

uint8_t destinationId(uint32_t stored)
{
    const uint8_t id = uint8_t(stored & 0xFF);
    return id > VstSampleParameters::kMaxDestination ? 0 : id;
}

// Reads a name stored with its 0 byte: at most 63 characters are kept, the
// rest up to the 0 byte (or the limit) is passed over. CR and LF are part of
// the name.
void readZeroTerminated(VstFileStream* stream, char* out, int32_t size, int64_t limit)
{
    int32_t kept = 0;
    while (stream->tell() < limit)
    {
        char c = 0;
        if (!stream->readChar(&c) || c == 0)
            break;
        // One place stays free for the closing 0. With a size of 64 and a stored name of 70
        // characters, 63 are kept, 7 are read and dropped, and the stream ends up behind the 0
        // byte, where the next field starts.
        if (kept < size - 1)
            out[kept++] = c;
    }
    out[kept] = 0;
}

// Each flag takes a whole 32-bit word holding 0 or 1, so the bit positions in the flag words are
// not part of the stored format. The reader takes any value but 0 as set.
void writeFlagPair(VstFileStream* stream, uint32_t word, uint32_t first, uint32_t second)
{
    stream->writeUInt32((word & first) != 0 ? 1 : 0);
    stream->writeUInt32((word & second) != 0 ? 1 : 0);
}
}  // namespace

// The order and width of the writes are the format: readCurrentFields reads the same sequence
// after the version. A new field belongs at the end, behind a higher version number and its own
// threshold in the reader. Only a missing stream or a failed tag gives false; later write results
// are not looked at.
bool VstSample::writeChunk(VstFileStream* out)
{
    if (!out || !out->writeFourCC(kChunkTag))
        return false;
    VstSizedBlock block(out);
    block.beginWrite();
    out->writeInt32(kChunkVersion);
    out->writeUInt32(muteWord);
    if (samplePath)
        samplePath->writeTo(out);
    else
    {
        VstPath none("C:/");
        none.writeTo(out);
    }
    out->writeString(nameText, true);
    writeF64(out, gain);
    writeF64(out, pan);
    writeF32(out, spread);
    // A fixed value that fills a place in the layout: the reader reads this word and drops it, as
    // it does with the 0xFFFFFFFF below. Both must stay so that the fields after them keep their
    // positions.
    writeF32(out, 1.0f);
    out->writeUInt32(uint32_t(channelCount));
    writeF32(out, outputBoost);
    out->writeUInt32(0xFFFFFFFFu);
    out->writeInt32(rootKey);
    out->writeInt32(octave);
    out->writeInt32(tuneCoarse);
    writeF32(out, tuneFine);
    writeFlagPair(out, zoneFlags, kNoTranspose, kRawPlay);
    env1.writeChunk(*out);
    writeF32(out, filterEnvelopeAmount);
    writeFlagPair(out, zoneFlags, kEnv1Bypass, kFilterBypass);
    writeF32(out, filterVelocity);
    env2.writeChunk(*out);
    writeF32(out, amplifierAmount);
    writeFlagPair(out, zoneFlags, kEnv2Bypass, kAmplifierBypass);
    writeF32(out, velocityAmount);
    stepEnvelope.writeChunk(*out);
    // The count is stored so that a reader with a different number of rows can still find the next
    // field. Each row is three words, the 12 bytes per row by which readCurrentFields skips a
    // surplus.
    out->writeInt16(kMatrixRows);
    for (const MatrixRow& row : rows)
    {
        out->writeUInt32(row.source);
        out->writeUInt32(row.amountSource);
        out->writeUInt32(row.destination);
    }
    out->writeInt16(kModValueCount);
    for (int32_t k = 0; k < kModValueCount; ++k)
    {
        writeF32(out, modValue[k]);
        writeF32(out, modValueLow[k]);
        writeF32(out, modValueHigh[k]);
    }
    // The first four slots carry a controller number in front of their three values, slots 4 to 11
    // do not. Slot 12 is written much later because only versions from 4113 on hold it.
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        out->writeUInt32(controllerNumber[slot]);
        writeF32(out, modifiers[slot].offset);
        writeF32(out, modifiers[slot].range);
        out->writeUInt32(modifiers[slot].function);
    }
    for (int32_t slot = 4; slot < 12; ++slot)
    {
        writeF32(out, modifiers[slot].offset);
        writeF32(out, modifiers[slot].range);
        out->writeUInt32(modifiers[slot].function);
    }
    writeF32(out, cutoff);
    writeF32(out, resonance);
    writeF32(out, filterSlope);
    out->writeInt32(filterType);
    out->writeInt32(filterVendor);
    writeF32(out, fatness);
    out->writeInt16(kLoopCount);
    for (const VstSampleLoop& loop : loops)
        loop.write(out);
    writeF64(out, sampleStart);
    writeF64(out, sampleEnd);
    out->writeInt32(startRange);
    out->writeInt32(voiceGroup);
    writeF32(out, glide);
    writeF32(out, voicePriority);
    out->writeInt32(outputIndex);
    out->writeInt32(lowKey);
    out->writeInt32(highKey);
    out->writeInt32(lowVelocity);
    out->writeInt32(highVelocity);
    for (int32_t k = 0; k < 2; ++k)
    {
        writeF32(out, lfoFrequency[k]);
        out->writeInt32(lfoWaveform[k]);
        writeF32(out, lfoDelay[k]);
        writeF32(out, lfoSync[k]);
    }
    // The order, key low, key high, velocity low, velocity high, is the one readFadeRanges expects
    // in its four values.
    for (uint8_t value : {keyFade[0], keyFade[1], velocityFade[0], velocityFade[1]})
        out->writeUInt32(value);
    for (int32_t k = 0; k < kConditionCount; ++k)
    {
        writeF32(out, conditionLow[k]);
        writeF32(out, conditionHigh[k]);
        out->writeUInt32(conditionSource[k]);
    }
    // No count is stored for the play-if codes and their switches, so resizing either array would
    // change the layout and needs a new version.
    for (uint8_t code : playIf)
        out->writeUInt32(code);
    for (uint8_t value : playIfBool)
        out->writeUInt32(value);
    out->writeInt32(releaseMode);
    writeF32(out, releaseAmount);
    writeF32(out, keyOffDecay);
    // Only slots that have a curve are stored, so their number must be known first. This loop and
    // the writing loop below have to use the same test, or the reader would expect more or fewer
    // curves than follow.
    int16_t curves = 0;
    for (int32_t slot = 0; slot < kUserCurveSlots; ++slot)
        curves += getModifierCurve(uint32_t(slot), false) != nullptr ? 1 : 0;
    out->writeInt16(curves);
    for (int32_t slot = 0; slot < kUserCurveSlots; ++slot)
    {
        if (XFadeEnvelope* curve = getModifierCurve(uint32_t(slot), false))
        {
            out->writeInt16(int16_t(slot));
            out->writeInt16(hasModifierCurveTable(uint32_t(slot)) ? 1 : 0);
            curve->writeToStream(out);
        }
    }
    writeFlagPair(out, zoneFlags, kSelected, kControllersInRelease);
    // From here some flags are single bytes and not 32-bit words; the reader fetches them with the
    // matching one-byte reads.
    out->writeUChar((flags2 & kAlwaysInRam) != 0 ? 1 : 0);
    out->writeUChar((flags2 & kLfoBypass) != 0 ? 1 : 0);
    out->writeInt16(int16_t(legato));
    out->writeInt32(overlapCounter);
    writeF32(out, modifiers[12].offset);
    writeF32(out, modifiers[12].range);
    out->writeUInt32(modifiers[12].function);
    out->writeInt16(kSendCount);
    for (float level : sendLevel)
        writeF32(out, level);
    out->writeUChar((flags2 & kUnloadedOnRequest) != 0 ? 1 : 0);
    out->writeUInt32(triggerLogic);
    block.endWrite();
    return true;
}

// Turns the signed start range of versions up to 4112 into a matrix row and an unsigned range. A
// stored -200 gives a row with value 0 and a startRange of 200; a stored 200 gives the value 1 and
// the same range. The rows and their values must have been read before, or the read would
// overwrite the new row, and rebuildActiveRows has to follow.
void VstSample::convertStartRange(int32_t stored)
{
    if (stored != 0)
    {
        for (int32_t row = 0; row < kMatrixRows; ++row)
        {
            // A row counts as free when it has neither a destination nor an amount source; its
            // source is not looked at. If no row is free, none is added and only startRange is
            // set.
            if (rows[row].destination != 0 || rows[row].amountSource != 0)
                continue;
            rows[row] = {3, 32, kDestinationSampleStart};
            modValue[row] = stored < 0 ? 0.0f : 1.0f;
            modValueLow[row] = 0;
            modValueHigh[row] = 1.0f;
            break;
        }
    }
    startRange = std::abs(stored);
}

void VstSample::fitLoopsToRange()
{
    // An end of 0 means the range has no end yet, so the furthest loop end is taken: loop ends of
    // 0, 5000, 0 and 800 give 5000. Without this the clipping below would cut every loop to the
    // first frame.
    if (sampleEnd == 0)
        for (const VstSampleLoop& loop : loops)
            sampleEnd = std::max(sampleEnd, loop.end);
    // A loop's end is the frame after its last one: a loop may end on the
    // range's last frame.
    for (VstSampleLoop& loop : loops)
    {
        // With a range of 100 to 999, a loop from 50 to 1200 becomes 100 to 1000, while a loop end
        // of 1000 stays as it is.
        loop.start = std::max(loop.start, sampleStart);
        loop.end = std::min(loop.end, sampleEnd + 1);
    }
}

void VstSample::readOutput(uint32_t stored)
{
    int32_t index = int32_t(stored);
    if (pool)
    {
        // An output number beyond the store's outputs wraps around instead of being cut to the
        // last one: with 4 outputs a stored 5 becomes 1. Without a store four outputs are assumed,
        // so 6 becomes 2.
        const int32_t count = pool->getOutputCount();
        if (count <= 0)
            index = 0;
        else if (index >= count)
            index %= count;
    }
    else if (index > 3)
        index &= 3;
    outputIndex = index;
}

// Both readers call this after the last field is in place, because they copy stored numbers into
// the zone unchecked. It covers keys, root and velocities even when settingsOnly left them
// untouched.
void VstSample::fitReadFields()
{
    rootKey = fitted(rootKey, 0, 127);
    octave = fitted(octave, 0, 10);
    tuneCoarse = fitted(tuneCoarse, -11, 11);
    tuneFine = fitted(tuneFine, 0.0f, 1.0f, 0.5f);
    // -1 is the key of a zone not yet placed on the keyboard.
    lowKey = fitted(lowKey, -1, 127);
    highKey = fitted(highKey, -1, 127);
    lowVelocity = fitted(lowVelocity, 0, 127);
    highVelocity = fitted(highVelocity, 0, 127);
    // The defaults for values that are not finite are the outer limits, 0 for the low and 1 for
    // the high bound, so an unusable bound leaves its side of the condition open.
    for (int32_t k = 0; k < kConditionCount; ++k)
    {
        conditionLow[k] = fitted(conditionLow[k], 0.0f, 1.0f, 0.0f);
        conditionHigh[k] = fitted(conditionHigh[k], 0.0f, 1.0f, 1.0f);
    }
}

void VstSample::readFadeRanges(const uint32_t values[4])
{
    const uint8_t fade[4] = {uint8_t(values[0] & 0xFF), uint8_t(values[1] & 0xFF), uint8_t(values[2] & 0xFF),
                             uint8_t(values[3] & 0xFF)};
    // A pair is kept only when low is below high; otherwise both ends become 0, the form of an
    // empty fade. Stored values of 60 and 60 give 0 and 0, while 60 and 72 stay.
    keyFade[0] = fade[0] < fade[1] ? fade[0] : 0;
    keyFade[1] = fade[0] < fade[1] ? fade[1] : 0;
    velocityFade[0] = fade[2] < fade[3] ? fade[2] : 0;
    velocityFade[1] = fade[2] < fade[3] ? fade[3] : 0;
    updateCrossfadeFlag();
}

// False does not mean that the zone is unchanged: a chunk in an older layout is read in full and
// still answers false, and a chunk whose counts reach past its end leaves the fields read up to
// there.
bool VstSample::readChunk(VstFileStream* in, bool settingsOnly)
{
    if (!in)
        return false;
    // The position of the tag is kept because readChunkOld starts over from it and measures the
    // fixed record size of version 4105 from there.
    const int64_t start = in->tell();
    uint32_t tag = 0;
    if (!in->readFourCC(&tag) || tag != kChunkTag)
        return false;
    VstSizedBlock block(in);
    block.beginRead();
    // The chunk is outside input: a block that claims more than the stream
    // holds is refused before anything of it is read.
    if (block.getPosition() > in->getSize())
        return false;
    int32_t version = 0;
    in->readInt32(&version);
    if (version < kOldestChunkVersion)
        return false;
    if (version < kFirstCurrentLayout)
    {
        in->seek(start, 0);
        readChunkOld(in, settingsOnly);
        return false;
    }
    const bool complete = readCurrentFields(in, version, settingsOnly, block.getPosition());
    // This runs before the result is checked, so that a zone read only in part has its keys,
    // tuning and conditions within their ranges too.
    fitReadFields();
    if (!complete)
        return false;
    // The fields were filled directly, past their setters, so what is derived from them is renewed
    // once everything is in. The rows come last but one because a converted start range may have
    // added one.
    updateDerivedGain();
    setFatness(fatness);
    rebuildActiveRows();
    updateFeatureFlags();
    // Versions above 4120 are accepted, and this is what passes over fields they add at the end,
    // as well as the rest of a block given up for its voice group.
    block.skipToEnd();
    return true;
}

// Reads in the order of writeChunk. With settingsOnly the binding, name, root, keys, loops and
// range are still read, but into locals that are dropped, because the stream has to move past
// them. Stored counts larger than the zone's arrays are checked against end before their surplus
// is passed over.
bool VstSample::readCurrentFields(VstFileStream* in, int32_t version, bool settingsOnly, int64_t end)
{
    ChunkReader r{in};
    r.u32();
    // The word is read for every version to keep the position, but chunks up to 4112 hold no mute
    // word there, so they give 0.
    muteWord = version <= kStartRangeAsRow ? 0 : r.scratch;
    VstPath path;
    path.readFrom(in);
    if (!settingsOnly)
        swapPath(&path);
    char text[kNameSize] = {};
    readZeroTerminated(in, text, kNameSize, end);
    if (!settingsOnly)
        std::strcpy(nameText, text);
    r.f64(&gain);
    r.f64(&pan);
    r.f32(&spread);
    r.u32();
    const int32_t storedChannels = int32_t(r.u32());
    if (!settingsOnly)
        channelCount = storedChannels;
    r.f32(&outputBoost);
    r.u32();
    const int32_t storedRoot = int32_t(r.u32());
    if (!settingsOnly)
        rootKey = storedRoot;
    octave = int32_t(r.u32());
    tuneCoarse = int32_t(r.u32());
    r.f32(&tuneFine);
    setBit(zoneFlags, kNoTranspose, r.flag());
    setBit(zoneFlags, kRawPlay, r.flag());
    env1.readChunk(*in);
    r.f32(&filterEnvelopeAmount);
    setBit(zoneFlags, kEnv1Bypass, r.flag());
    setBit(zoneFlags, kFilterBypass, r.flag());
    r.f32(&filterVelocity);
    env2.readChunk(*in);
    r.f32(&amplifierAmount);
    setBit(zoneFlags, kEnv2Bypass, r.flag());
    setBit(zoneFlags, kAmplifierBypass, r.flag());
    r.f32(&velocityAmount);
    stepEnvelope.readChunk(*in);

    const int16_t rowCount = r.i16();
    // A count below kMatrixRows leaves the remaining rows as they were, and a negative one reads
    // none.
    for (int32_t row = 0; row < std::min<int32_t>(rowCount, kMatrixRows); ++row)
    {
        rows[row].source = sourceId(r.u32());
        rows[row].amountSource = sourceId(r.u32());
        rows[row].destination = destinationId(r.u32());
    }
    if (rowCount > kMatrixRows)
    {
        // Two rows too many make 24 bytes to skip. The size is compared with what is left of the
        // block first, so that a false count cannot move the stream past its end.
        const int64_t extra = int64_t(rowCount - kMatrixRows) * 12;
        if (extra > r.left(end))
            return false;
        r.skip(extra);
    }
    const int16_t valueCount = r.i16();
    for (int32_t k = 0; k < std::min<int32_t>(valueCount, kModValueCount); ++k)
    {
        r.f32(&modValue[k]);
        r.f32(&modValueLow[k]);
        r.f32(&modValueHigh[k]);
        modValue[k] = std::clamp(modValue[k], 0.0f, 1.0f);
        // Equal bounds leave no span for the value to move in, so they are replaced by the full
        // one: 0.5 and 0.5 become 0 and 1.
        if (modValueLow[k] == modValueHigh[k])
        {
            modValueLow[k] = 0;
            modValueHigh[k] = 1.0f;
        }
    }
    if (valueCount > kModValueCount)
    {
        const int64_t extra = int64_t(valueCount - kModValueCount) * 12;
        if (extra > r.left(end))
            return false;
        r.skip(extra);
    }
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        controllerNumber[slot] = r.byte();
        // Version 4111 stores only the controller number for these four slots; their offset, range
        // and function keep what the zone had.
        if (version < kControllerSlotsFull)
            continue;
        r.f32(&modifiers[slot].offset);
        r.f32(&modifiers[slot].range);
        modifiers[slot].function = r.byte();
    }
    for (int32_t slot = 4; slot < 12; ++slot)
    {
        r.f32(&modifiers[slot].offset);
        r.f32(&modifiers[slot].range);
        modifiers[slot].function = r.byte();
    }
    r.f32(&cutoff);
    r.f32(&resonance);
    r.f32(&filterSlope);
    r.i32(&filterType);
    r.i32(&filterVendor);
    r.f32(&fatness);

    const int16_t loopCount = r.i16();
    for (int32_t k = 0; k < std::max<int32_t>(loopCount, 0); ++k)
    {
        // Loops beyond the fourth are read into a scratch loop to get past them. The check before
        // each one ends a count such as 30000 at the end of the block.
        if (k >= kLoopCount && VstSampleLoop::kStreamSize > r.left(end))
            return false;
        VstSampleLoop scratchLoop;
        (k < kLoopCount && !settingsOnly ? loops[k] : scratchLoop).read(in);
    }
    double storedStart = sampleStart;
    double storedEnd = sampleEnd;
    r.f64(&storedStart);
    r.f64(&storedEnd);
    const int32_t storedRange = int32_t(r.u32());
    if (!settingsOnly)
    {
        sampleStart = fittedPosition(storedStart);
        sampleEnd = fittedPosition(storedEnd);
        // Needs both the loops and the range from the chunk: it may take the end of the range from
        // the loops and then clips the loops to it.
        fitLoopsToRange();
        int32_t range = storedRange;
        // Only 4111 and 4112 come through here, since older versions use the other reader. The
        // conversion leaves the range without its sign in startRange, which then replaces the
        // stored number.
        if (version <= kStartRangeAsRow)
        {
            convertStartRange(storedRange);
            range = startRange;
        }
        setSampleRange(sampleStart, sampleEnd, std::min(range, kMaxStartRange));
    }
    const uint32_t group = r.u32();
    // A negative number also ends here, since -1 reads as 4294967295. The answer is true so that
    // readChunk still renews the derived values and moves to the end of the block; the fields
    // after this one keep their earlier contents.
    if (group > kDamagedVoiceGroup)
        return true;  // damaged: the rest of the block is passed over
    voiceGroup = int32_t(group);
    r.f32(&glide);
    // Tiny and negative times count as no glide.
    if (glide < 1e-7f)
        glide = 0;
    r.f32(&voicePriority);
    readOutput(r.u32());
    // The locals start with the zone's own values, so a failed read keeps them.
    int32_t keys[4] = {lowKey, highKey, lowVelocity, highVelocity};
    for (int32_t& value : keys)
        r.i32(&value);
    if (!settingsOnly)
    {
        lowKey = keys[0];
        highKey = keys[1];
        lowVelocity = keys[2];
        highVelocity = keys[3];
    }
    for (int32_t k = 0; k < 2; ++k)
    {
        r.f32(&lfoFrequency[k]);
        r.i32(&lfoWaveform[k]);
        r.f32(&lfoDelay[k]);
        r.f32(&lfoSync[k]);
    }
    uint32_t fades[4] = {};
    for (uint32_t& value : fades)
        value = r.u32();
    for (int32_t k = 0; k < kConditionCount; ++k)
    {
        r.f32(&conditionLow[k]);
        r.f32(&conditionHigh[k]);
        conditionSource[k] = r.byte();
    }
    for (uint8_t& code : playIf)
        code = r.byte();
    for (uint8_t& value : playIfBool)
        value = r.byte();
    // The fades were read before the conditions and play-if codes but are applied after them, so
    // that updateCrossfadeFlag runs with the codes of this chunk and not with those the zone had
    // before.
    readFadeRanges(fades);
    r.i32(&releaseMode);
    r.f32(&releaseAmount);
    r.f32(&keyOffDecay);

    const int16_t curves = r.i16();
    for (int32_t k = 0; k < curves; ++k)
    {
        // Every curve starts with two 16-bit numbers, its slot and its table flag. Fewer than 4
        // bytes left means the count promises more curves than the block holds.
        if (r.left(end) < 4)
            return false;
        const int16_t slot = r.i16();
        const int16_t tableFlag = r.i16();
        if (slot >= 0 && slot < kUserCurveSlots)
        {
            if (XFadeEnvelope* curve = getModifierCurve(uint32_t(slot), true))
            {
                curve->readFromStream(in);
                enableModifierCurveTable(uint32_t(slot), tableFlag > 0);
                continue;
            }
        }
        // A curve with an unknown slot, or one the zone could not provide a curve for, is still
        // read in full, because the next curve starts right behind it.
        XFadeEnvelope scratchCurve(4);
        scratchCurve.readFromStream(in);
    }
    setBit(zoneFlags, kSelected, r.flag());
    setBit(zoneFlags, kControllersInRelease, r.flag());
    // Versions 4111 and 4112 have two more words here that are no longer used.
    if (version <= kStartRangeAsRow)
    {
        r.u32();
        r.u32();
    }
    if (version >= kSettingsBlock)
    {
        uint8_t inRam = 0;
        uint8_t lfoOff = 0;
        in->readUChar(&inRam);
        in->readUChar(&lfoOff);
        setBit(flags2, kAlwaysInRam, inRam != 0);
        // An open stream is reopened here because the flag just read decides whether the sample is
        // held in RAM; the call has to come after the flag is set.
        reloadSampleFile();
        setLfoBypass(lfoOff != 0);
        legato = r.i16();
        r.i32(&overlapCounter);
        // A value outside 0 to 9 is replaced by 0 and not cut to the nearest limit: 12 becomes 0,
        // not 9.
        if (overlapCounter < 0 || overlapCounter > 9)
            overlapCounter = 0;
        r.f32(&modifiers[12].offset);
        r.f32(&modifiers[12].range);
        modifiers[12].function = r.byte();
        const int16_t sends = r.i16();
        for (int32_t k = 0; k < std::max<int32_t>(sends, 0); ++k)
        {
            // Levels beyond kSendCount are read and dropped, 4 bytes each, until the count or the
            // block ends.
            if (k >= kSendCount && r.left(end) < 4)
                return false;
            float level = 0;
            r.f32(k < kSendCount ? &sendLevel[k] : &level);
        }
    }
    if (version >= kUnloadFlag)
    {
        char unloaded = 0;
        in->readChar(&unloaded);
        setBit(flags2, kUnloadedOnRequest, int8_t(unloaded) >= 1);  // 1..127 as a signed byte
    }
    if (version >= kTriggerLogic)
        triggerLogic = r.byte();
    return true;
}

// The fields come in another order than in the current layout, and some groups are split in two.
// Settings this layout lacks, such as the send levels and the trigger logic, are set to fixed
// values. Root, keys and range are collected in locals and taken over near the end, and only
// without settingsOnly.
void VstSample::readChunkOld(VstFileStream* in, bool settingsOnly)
{
    if (!in)
        return;
    ChunkReader r{in};
    const int64_t start = in->tell();
    const int64_t size = in->getSize();
    // The tag and the size of the block are passed over, since readChunk has already looked at
    // them; the version follows.
    r.u32();
    r.u32();
    const int32_t version = int32_t(r.u32());
    if (version < kOldestChunkVersion)
        return;
    r.u32();
    muteWord = 0;
    VstPath path;
    char text[kNameSize] = {};
    if (version == kOldestChunkVersion)
    {
        // Version 4105 stores path and name in fields of fixed size, later versions with their
        // actual length.
        path.readFromFixed(in);
        char raw[kNameSize] = {};
        in->readExact(raw, kNameSize);
        // Only 63 of the 64 bytes are taken, so the last byte of text stays 0 even when the stored
        // name fills its whole field.
        std::memcpy(text, raw, kNameSize - 1);
    }
    else
    {
        path.readFrom(in);
        readZeroTerminated(in, text, kNameSize, size);
    }
    if (!settingsOnly)
    {
        swapPath(&path);
        std::strcpy(nameText, text);
    }
    for (VstSampleLoop& loop : loops)
    {
        VstSampleLoop scratchLoop;
        (settingsOnly ? scratchLoop : loop).read(in);
    }
    env1.readChunk(*in);
    env2.readChunk(*in);
    // The twelve rows are stored in two groups of six with many other fields between them, hence
    // the call with 0 here and with 6 further down. The mod values are split as well, the first
    // four apart from the rest.
    auto readRows = [&](int32_t first)
    {
        for (int32_t row = first; row < first + 6; ++row)
        {
            rows[row].source = sourceId(r.u32());
            rows[row].amountSource = sourceId(r.u32());
            rows[row].destination = destinationId(r.u32());
        }
    };
    readRows(0);
    r.f64(&gain);
    r.f64(&pan);
    float droppedFloat = 0;
    double droppedDouble = 0;
    r.f32(&droppedFloat);
    r.u32();
    filterVendor = 0;
    r.f64(&droppedDouble);
    r.f32(&tuneFine);
    r.f32(&velocityAmount);
    r.f32(&cutoff);
    r.f32(&resonance);
    r.f32(&filterEnvelopeAmount);
    // Old chunks used twice the scale around the middle of 0.5, so the distance from it is halved:
    // 1.0 becomes 0.75, 0 becomes 0.25 and 0.5 stays.
    filterEnvelopeAmount = (filterEnvelopeAmount - 0.5f) * 0.5f + 0.5f;
    r.f32(&amplifierAmount);
    r.f32(&spread);
    r.f32(&fatness);
    double storedStart = sampleStart;
    double storedEnd = sampleEnd;
    r.f64(&storedStart);
    r.f64(&storedEnd);
    voiceGroup = int32_t(r.u32());
    r.f32(&glide);
    const int32_t storedChannels = int32_t(r.u32());
    readOutput(r.u32());
    // Kept until the modifier slots have been read; it decides at the end whether they need
    // scaling.
    const uint32_t formatMarker = r.u32();
    int32_t keys[4] = {lowKey, highKey, lowVelocity, highVelocity};
    for (int32_t& value : keys)
        r.i32(&value);
    octave = int32_t(r.u32());
    filterType = int32_t(r.u32());
    setBit(zoneFlags, kSelected, r.flag());
    const int32_t storedRoot = int32_t(r.u32());
    r.f32(&lfoFrequency[0]);
    r.f32(&lfoFrequency[1]);
    r.i32(&lfoWaveform[0]);
    r.i32(&lfoWaveform[1]);
    for (int32_t k = 0; k < 4; ++k)
    {
        r.f32(&modValue[k]);
        modValue[k] = std::clamp(modValue[k], 0.0f, 1.0f);
    }
    r.f32(&lfoDelay[0]);
    r.f32(&lfoDelay[1]);
    r.f32(&lfoSync[0]);
    r.f32(&lfoSync[1]);
    setBit(zoneFlags, kNoTranspose, r.flag());
    r.f32(&filterSlope);
    tuneCoarse = int32_t(r.u32());
    for (uint8_t& number : controllerNumber)
        number = r.byte();
    // The order of this list is the order of the flags in the chunk, not that of their bits.
    for (uint32_t bit : {kRawPlay, kEnv1Bypass, kEnv2Bypass, kFilterBypass, kAmplifierBypass})
        setBit(zoneFlags, bit, r.flag());
    const int32_t storedRange = int32_t(r.u32());
    uint32_t fades[4] = {};
    for (uint32_t& value : fades)
        value = r.u32();
    for (int32_t k = 0; k < kModValueCount; ++k)
    {
        r.f32(&modValueLow[k]);
        r.f32(&modValueHigh[k]);
        if (modValueLow[k] == modValueHigh[k])
        {
            modValueLow[k] = 0;
            modValueHigh[k] = 1.0f;
        }
    }
    for (int32_t k = 4; k < kModValueCount; ++k)
    {
        r.f32(&modValue[k]);
        modValue[k] = std::clamp(modValue[k], 0.0f, 1.0f);
    }
    readRows(6);
    r.f32(&filterVelocity);
    for (int32_t slot = 4; slot < 12; ++slot)
    {
        r.f32(&modifiers[slot].offset);
        r.f32(&modifiers[slot].range);
    }
    for (int32_t slot = 4; slot < 12; ++slot)
        modifiers[slot].function = r.byte();
    // The bends of the first eight points are stored apart from the envelopes. They are written
    // into the points that readChunk filled above, so they have to be read after it.
    for (MultiPointEnvelope* envelope : {&env1, &env2})
    {
        for (int32_t point = 0; point < 8; ++point)
        {
            double bend = envelope->points[point].bend;
            r.f64(&bend);
            envelope->points[point].bend = std::clamp(bend, -1.0, 1.0);
        }
    }
    // Fixed values for what the oldest chunks lack; the boost is overwritten below from version
    // 4109 on.
    outputBoost = 0;
    playIfBool[2] = 0;
    triggerLogic = 0;
    if (version >= kOldTriggers)
    {
        for (int32_t k = 0; k < kConditionCount; ++k)
        {
            r.f32(&conditionLow[k]);
            r.f32(&conditionHigh[k]);
            conditionSource[k] = r.byte();
        }
        for (int32_t k = 0; k < 3; ++k)
            playIf[k] = r.byte();
        playIfBool[0] = r.byte();
        playIfBool[1] = r.byte();
    }
    else
    {
        // Chunks before 4107 hold no conditions, so each one gets its usual source and the full
        // span of 0 to 1.
        const uint8_t sources[kConditionCount] = {1, 2, 11};
        for (int32_t k = 0; k < kConditionCount; ++k)
        {
            conditionLow[k] = 0;
            conditionHigh[k] = 1.0f;
            conditionSource[k] = sources[k];
        }
        playIf[0] = 1;
        playIf[1] = playIf[2] = playIf[3] = 0;
        playIfBool[0] = playIfBool[1] = 0;
    }
    if (version >= kOldBoost)
    {
        r.f32(&outputBoost);
        r.f32(&keyOffDecay);
        r.f32(&voicePriority);
    }
    if (version >= kOldCurves)
    {
        const int16_t curves = r.i16();
        // This reader knows no end of the block, so the size of the whole stream limits the count.
        for (int32_t k = 0; k < curves && in->tell() + 4 <= size; ++k)
        {
            const int16_t slot = r.i16();
            const int16_t tableFlag = r.i16();
            XFadeEnvelope scratchCurve(4);
            XFadeEnvelope* curve =
                slot >= 0 && slot < kUserCurveSlots ? getModifierCurve(uint32_t(slot), true) : nullptr;
            (curve ? curve : &scratchCurve)->readFromStream(in);
            if (curve)
                enableModifierCurveTable(uint32_t(slot), tableFlag > 0);
        }
    }
    // Records up to this marker hold offsets around 0, and the formula moves them around 0.5: -1
    // becomes 0, 0 becomes 0.5 and 1 stays 1. A range of 0 becomes 1 in slots 4 to 10, while slot
    // 11 keeps it.
    if (formatMarker <= kOldModifierFormat)
    {
        for (int32_t slot = 4; slot < 12; ++slot)
        {
            if (slot < 11 && modifiers[slot].range == 0)
                modifiers[slot].range = 1.0f;
            modifiers[slot].offset = modifiers[slot].offset * 0.5f + 0.5f;
        }
    }
    // The old layout ends at slot 11. Slot 12 gets the middle offset of 0.5, the same value a
    // stored offset of 0 is scaled to above.
    modifiers[12] = ModifierSlot{0.5f, 1.0f, 0};
    for (float& level : sendLevel)
        level = 0;
    legato = 0;
    setBit(flags2, kAlwaysInRam, false);
    setBit(zoneFlags, kControllersInRelease, true);
    // Applied only now, with the play-if codes in place, for the same reason as in
    // readCurrentFields.
    readFadeRanges(fades);
    if (!settingsOnly)
    {
        channelCount = storedChannels;
        rootKey = storedRoot;
        lowKey = keys[0];
        highKey = keys[1];
        lowVelocity = keys[2];
        highVelocity = keys[3];
        sampleStart = fittedPosition(storedStart);
        sampleEnd = fittedPosition(storedEnd);
        fitLoopsToRange();
        // All twelve rows have been read by now, so a row found free here really is unused in the
        // chunk. The call also sets startRange, which the next line limits to 32768.
        convertStartRange(storedRange);
        setSampleRange(sampleStart, sampleEnd, std::min(startRange, kMaxStartRange));
    }
    // A 4105 record has a fixed length counted from its tag, however much of it was read, so the
    // stream is set to the byte behind it.
    if (version == kOldestChunkVersion)
        in->seek(start + kFixedRecordSize, 0);
    fitReadFields();
    // Has to follow the clearing of kAlwaysInRam and the new path and range, so that an open
    // stream is reopened with them.
    reloadSampleFile();
    setLfoBypass(false);
    updateDerivedGain();
    setFatness(fatness);
    rebuildActiveRows();
    updateFeatureFlags();
}
