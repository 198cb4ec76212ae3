/*
 * Moves the fixed fields of the global-settings chunk between a stream and the struct, and limits
 * what was read. On load the caller takes the tag and length first, because readFields checks the
 * record count against length. readFields then stores raw values in the layout that version
 * selects, clampToReadRanges brings them into range, and tuneOffset converts one of them. On save
 * setFixedChannelEntries fills channels 1..15 and write emits the current layout.
 */
#include "engine/sampler/bankglobalchunk.h"

#include <cmath>

#include "engine/zones/zonestreamvalues.h"
#include "plugin/streams/vstfilestream.h"

using zonestream::readF32;
using zonestream::readF64;
using zonestream::writeF32;
using zonestream::writeF64;

namespace
{
// Reserved bytes after globalParam2 (and the name, where there is one).
int32_t reservedSizeOf(int32_t version)
{
    // These versions have no name field: 220 is the 48 name bytes plus the current 172, so both
    // layouts end at the same offset.
    if (version < BankGlobalChunk::kFirstBankNameVersion)
        return 220;
    return version < BankGlobalChunk::kVersion ? 188 : BankGlobalChunk::kReservedSize;
}

bool skip(VstFileStream* stream, int64_t count)
{
    // The target is checked against the stream size before seeking, so an oversized count fails
    // instead of moving past the end; a negative count fails too.
    const int64_t target = stream->tell() + count;
    return count >= 0 && target <= stream->getSize() && stream->seek(target, 0) == target;
}
}  // namespace

void BankGlobalChunk::setFixedChannelEntries()
{
    for (int32_t k = 1; k < kChannels; ++k)
    {
        channelVolume[k] = 0.0f;
        channelPan[k] = 0.0f;
        channelProgram[k] = k;
        channelOutput[k] = 0;
    }
}

// Steps are chained through ok, so nothing more is written after the first failure. Exactly one
// channel record goes out, so channelRecordCount must be 1 here, and version must be kVersion
// because the layout does not vary with it.
bool BankGlobalChunk::write(VstFileStream* stream, const uint8_t* padding) const
{
    bool ok = stream->writeFourCC(tag) && stream->writeInt32(length) && stream->writeInt32(version) &&
              stream->writeInt32(programLimit);
    for (float value : channelVolume)
        ok = ok && writeF32(stream, value);
    for (float value : channelPan)
        ok = ok && writeF32(stream, value);
    for (int32_t value : channelProgram)
        ok = ok && stream->writeInt32(value);
    for (int32_t value : channelOutput)
        ok = ok && stream->writeInt32(value);
    ok = ok && stream->writeInt32(selectedChannel) && stream->writeInt32(editorViewState) &&
         stream->writeInt32(optionBits & kWrittenOptionMask) && stream->writeInt32(streamCountCopy);
    ok = ok && writeF64(stream, tuneParameter) && writeF64(stream, masterVolume) && writeF64(stream, preloadTime);
    ok = ok && stream->writeInt32(streamCount) && writeF32(stream, rateRatio) && stream->writeInt32(interpolation) &&
         writeF32(stream, fadeTime) && stream->writeInt32(channelRecordCount);
    for (int16_t value : channelRecord)
        ok = ok && stream->writeInt16(value);
    for (int32_t value : outputCounts)
        ok = ok && stream->writeInt32(value);
    ok = ok && writeF32(stream, globalParam2) && stream->writeExact(bankName, kBankNameSize);
    // A null padding falls back to the struct's own reserved bytes.
    return ok && stream->writeExact(padding ? padding : reserved, kReservedSize);
}

bool BankGlobalChunk::readFields(VstFileStream* stream)
{
    if (!stream->readInt32(&version) || version <= kRefusedVersion)
        return false;
    if (!stream->readInt32(&programLimit) || programLimit > kProgramLimit)
        return false;
    bool ok = true;
    for (float& value : channelVolume)
        ok = ok && readF32(stream, &value);
    for (float& value : channelPan)
        ok = ok && readF32(stream, &value);
    for (int32_t& value : channelProgram)
        ok = ok && stream->readInt32(&value);
    for (int32_t& value : channelOutput)
        ok = ok && stream->readInt32(&value);
    ok = ok && stream->readInt32(&selectedChannel) && stream->readInt32(&editorViewState) &&
         stream->readInt32(&optionBits) && stream->readInt32(&streamCountCopy);
    ok = ok && readF64(stream, &tuneParameter) && readF64(stream, &masterVolume) && readF64(stream, &preloadTime);
    ok = ok && stream->readInt32(&streamCount) && readF32(stream, &rateRatio) && stream->readInt32(&interpolation) &&
         readF32(stream, &fadeTime);
    if (!ok)
        return false;

    if (version <= kLastOldLayoutVersion)
    {
        // The old layout lacks these fields, so they are set here rather than keep earlier values.
        channelRecordCount = 0;
        globalParam2 = 0.0f;
        if (!skip(stream, kOldReservedSize))
            return false;
        uint32_t marker = 0;
        if (!stream->readUInt32(&marker))
            return false;
        // Without a comment block these four bytes belong to what follows, so the stream steps
        // back over them for the caller.
        if (marker != kCommentTag)
            return stream->seek(-4, 1) >= 0;
        int32_t size = 0;
        return stream->readInt32(&size) && skip(stream, size);
    }

    // The records must lie inside what the chunk's length promises.
    const int64_t recordsLeft = (int64_t(length) - 328) / (2 * kChannelRecordValues);
    // With the default length of 32760 the limit is (32760 - 328) / 16 = 2027 records.
    if (!stream->readInt32(&channelRecordCount) || channelRecordCount < 0 || channelRecordCount > recordsLeft)
        return false;
    for (int32_t record = 0; record < channelRecordCount; ++record)
    {
        for (int16_t& value : channelRecord)
        {
            int16_t read = 0;
            if (!stream->readInt16(&read))
                return false;
            // Every record is consumed to keep the stream position right, but only the first is
            // stored.
            if (record == 0)
                value = read;
        }
    }
    for (int32_t& value : outputCounts)
        ok = ok && stream->readInt32(&value);
    ok = ok && readF32(stream, &globalParam2);
    if (ok && hasBankName())
    {
        ok = stream->readExact(bankName, kBankNameSize);
        bankName[kBankNameSize - 1] = 0;
    }
    return ok && skip(stream, reservedSizeOf(version));
}

void BankGlobalChunk::clampToReadRanges(int32_t totalOutputs)
{
    if (version <= kLastOldLayoutVersion)
    {
        channelVolume[0] = 1.0f;
        channelPan[0] = 0.5f;
    }
    // Zero outputs are handled first because a modulo by 0 is undefined. With 4 outputs a stored 5
    // becomes 1.
    if (totalOutputs <= 0)
        channelOutput[0] = -1;
    else if (channelOutput[0] >= totalOutputs)
        channelOutput[0] %= totalOutputs;
    selectedChannel = 0;
    // The negated range test also catches NaN, which fails both comparisons and so gets the
    // default.
    if (!(masterVolume >= 1e-5 && masterVolume <= 2.0))
        masterVolume = 1.0;
    if (!(preloadTime >= kMinPreload && preloadTime <= kMaxPreload))
        preloadTime = kMinPreload;
    if (streamCount <= kMinStreams)
        streamCount = kMinStreams;
    else if (streamCount > kMaxStreams)
        streamCount = kMaxStreams;
    // A ratio that is not a positive number would stall or reverse the
    // voices: it reads as the default like a stored 0.
    if (!(rateRatio > 0.0f) || !std::isfinite(rateRatio))
        rateRatio = 1.0f;
    // Zero is tested ahead of the lower limit, so it gives 0.05 and not 0.005.
    if (fadeTime == 0.0f || !std::isfinite(fadeTime))
        fadeTime = kDefaultFade;
    else if (fadeTime < kMinFade)
        fadeTime = kMinFade;
    else if (fadeTime > kMaxFade)
        fadeTime = kMaxFade;
    if (!std::isfinite(globalParam2) || globalParam2 < 0.0f || globalParam2 > 1.0f)
        globalParam2 = 0.0f;
}

double BankGlobalChunk::tuneOffset() const
{
    if (!(tuneParameter >= 1e-5 && tuneParameter <= 1.0))
        return 0.0;
    // Inverts 3 x offset + 0.5: a stored 0.5 gives 0, and 1.0 gives about 0.167.
    return (tuneParameter - 0.5) / 3.0;
}
