/*
 * Translates between the chunks of a RIFF/WAVE file and the format, frame count, data offset and
 * instrument data kept in the owning AudioFile. readHeader walks the chunks from the start and
 * hands "fmt ", "smpl" and "inst" bodies to helpers, which read on from where the stream stands
 * and store straight into the owner. For a new file, writeHeader lays down the chunks with a data
 * size of 0, and finishHeader walks them again to fill in what is known only after the samples are
 * written. These three use the base class's stream unchecked, so it must be open first.
 */
#include "engine/samples/wavefilehandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/samples/audiofile.h"

namespace
{

// Four-character codes as little-endian 32-bit values, as they read from a
// stream that does not swap.
constexpr uint32_t riffCode(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[3])) << 24) | (uint32_t(uint8_t(text[2])) << 16) | (uint32_t(uint8_t(text[1])) << 8) |
           uint32_t(uint8_t(text[0]));
}

constexpr uint32_t kRiff = riffCode("RIFF");
constexpr uint32_t kWave = riffCode("WAVE");
constexpr uint32_t kFmt = riffCode("fmt ");
constexpr uint32_t kData = riffCode("data");
constexpr uint32_t kSmpl = riffCode("smpl");
constexpr uint32_t kInst = riffCode("inst");
constexpr uint32_t kList = riffCode("LIST");
constexpr int64_t kSamplerHeaderSize = 36;
constexpr int64_t kLoopRecordSize = 24;
constexpr double kTwoTo32 = 4294967296.0;

// The sample rate as the "fmt " chunk stores it, in whole hertz; false when
// the rate or its byte rate (rate x block size) does not fit the chunk's
// 32-bit fields, or the rate is no number at all.
bool headerRate(float sampleRate, int64_t blockAlign, int32_t* rate)
{
    constexpr double kLargest = 2147483647.0;
    // The negated comparison also refuses NaN. Counting the block size as at least 1 bounds the
    // rate itself, so the cast below fits. With 4-byte blocks rates up to about 536870911 Hz pass,
    // and callers can then multiply rate by block size in 32 bits.
    if (!(sampleRate >= 0.0f) || double(sampleRate) * double(std::max<int64_t>(blockAlign, 1)) > kLargest)
        return false;
    *rate = int32_t(sampleRate);
    return true;
}

// Record type 0 is a forward loop and 1 an alternating one; any other type, backward included,
// switches the loop off.
int32_t loopMode(int32_t type)
{
    return type == 0 ? 1 : (type == 1 ? 2 : 0);
}

}  // namespace

WaveFileHandler::WaveFileHandler(AudioFile* owner) : AudioFileHandler(owner, audioFourCC(".WAV")) {}

// Both writeHeader and finishHeader take the tag from here, so the two agree. kFloat samples of a
// width other than 32 bits get the PCM tag.
uint16_t WaveFileHandler::formatTag() const
{
    return owner->getBitsPerSample() == 32 && owner->getSampleType() == AudioFile::kFloat ? kTagFloat : kTagPcm;
}

bool WaveFileHandler::readFormat(int64_t chunkSize, int16_t* blockAlign)
{
    uint16_t tag = 0;
    int16_t channels = 0, bits = 0;
    int32_t rate = 0, bytesPerSecond = 0;
    if (!stream->readUInt16(&tag) || !stream->readInt16(&channels) || !stream->readInt32(&rate) ||
        !stream->readInt32(&bytesPerSecond) || !stream->readInt16(blockAlign))
        return false;
    // Nothing below divides by a channel count or block align of 0, and no
    // sample is wider than 4 bytes. A rate field of 2^31 or more reads as a
    // negative rate, which would have a voice read backwards out of its
    // buffers: such a header is refused.
    if (channels <= 0 || *blockAlign <= 0 || rate < 0)
        return false;
    // For this tag the depth is derived instead of read: a block align of 4 with 2 channels gives
    // 4 / 2 * 8 = 16 bits. A block align below the channel count gives 0, which the next test
    // refuses.
    if (tag == kTagFromBlockAlign)
        bits = int16_t(*blockAlign / channels * 8);
    else if (!stream->readInt16(&bits))
        return false;
    if (bits <= 0 || bits > 32)
        return false;
    // An extensible chunk says its encoding in its sub-format: PCM and IEEE
    // float read as their plain tags do, any other is refused.
    if (tag == kTagExtensible && (tag = extensibleEncoding(chunkSize)) == kTagExtensible)
        return false;
    int32_t sampleType = AudioFile::kSignedInteger;
    if (bits <= 8)
        sampleType = AudioFile::kUnsigned8;
    else if (bits == 32 && tag == kTagFloat)
        sampleType = AudioFile::kFloat;
    // Depths between whole bytes are rounded up: 12 bits take (12 + 7) / 8 = 2 bytes and are
    // reported to the owner as 16 bits.
    const int32_t bytes = (bits + 7) / 8;
    owner->setSampleRate(float(rate));
    owner->setChannelCount(channels);
    owner->setSampleType(sampleType);
    owner->setBytesPerFrame(int16_t(channels * bytes));
    owner->setBitsPerSample(int16_t(bytes * 8));
    // The owner is already changed here, so after this refusal it holds the values of the refused
    // header.
    return channels <= kMaxChannels && (tag == kTagFromBlockAlign || tag == kTagPcm || tag == kTagFloat);
}

// Must run right after the bits field was read, since it continues from the stream's position.
// kTagExtensible doubles as the failure answer, for a short chunk as well as for an unknown
// sub-format.
uint16_t WaveFileHandler::extensibleEncoding(int64_t chunkSize)
{
    // After the bits: the extension's size, then valid bits (uint16),
    // channel mask (uint32) and the 16-byte sub-format GUID, whose first two
    // bytes are the plain format tag of the standard sub-formats.
    constexpr int64_t kGuidEnd = 18 + 22;
    uint16_t extension = 0, validBits = 0;
    uint32_t channelMask = 0;
    uint8_t guid[16];
    if (chunkSize < kGuidEnd || !stream->readUInt16(&extension) || extension < 22 || !stream->readUInt16(&validBits) ||
        !stream->readUInt32(&channelMask) || !stream->readExact(guid, sizeof guid))
        return kTagExtensible;
    static constexpr uint8_t kBaseGuid[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    const uint16_t encoding = uint16_t(guid[0] | guid[1] << 8);
    // The tail has to match too, so that a foreign GUID which merely begins with the bytes of a
    // plain tag is not taken for PCM or float.
    if (std::memcmp(guid + 2, kBaseGuid, sizeof kBaseGuid) != 0 || (encoding != kTagPcm && encoding != kTagFloat))
        return kTagExtensible;
    return encoding;
}

// A chunk too short for its nine header fields changes nothing. The key range of an "inst" chunk
// wins in either order: one read earlier is spared here through instSeen, one read later
// overwrites the range set here.
void WaveFileHandler::readSampler(int64_t chunkSize, bool instSeen)
{
    AudioInstrumentData& data = *owner->getInstrumentData();
    int32_t manufacturer = 0, product = 0, period = 0, unityNote = 0;
    uint32_t fraction = 0;
    int32_t smpteFormat = 0, smpteOffset = 0, loopCount = 0, samplerData = 0;
    if (!stream->readInt32(&manufacturer) || !stream->readInt32(&product) || !stream->readInt32(&period) ||
        !stream->readInt32(&unityNote) || !stream->readUInt32(&fraction) || !stream->readInt32(&smpteFormat) ||
        !stream->readInt32(&smpteOffset) || !stream->readInt32(&loopCount) || !stream->readInt32(&samplerData))
        return;
    if (unityNote >= 0 && unityNote < 128)
    {
        data.rootKey = uint8_t(unityNote);
        if (!instSeen)
            data.lowKey = data.highKey = uint8_t(unityNote);
    }
    // The field is a fraction of a semitone in units of 1/2^32: 0x80000000 gives 0.5 * 100 = 50
    // cents. The largest value gives 99, so the result fits int8_t.
    data.fineTune = int8_t(int32_t(fraction / kTwoTo32 * 100.0));
    data.hasInstrumentData = 1;
    // Only loop records that the chunk holds are read.
    int64_t room = std::max<int64_t>(0, (chunkSize - kSamplerHeaderSize) / kLoopRecordSize);
    // A 60-byte chunk has room for (60 - 36) / 24 = 1 record, whatever loopCount claims. A
    // negative count means none, and records after the second are ignored because the owner has
    // two loops.
    int64_t loops = std::min<int64_t>({int64_t(std::max(loopCount, 0)), room, 2});
    for (int64_t i = 0; i < loops; ++i)
    {
        int32_t cue = 0, type = 0, start = 0, end = 0, loopFraction = 0, playCount = 0;
        if (!stream->readInt32(&cue) || !stream->readInt32(&type) || !stream->readInt32(&start) ||
            !stream->readInt32(&end) || !stream->readInt32(&loopFraction) || !stream->readInt32(&playCount))
            return;
        AudioLoop& loop = i == 0 ? data.loop1 : data.loop2;
        loop.mode = loopMode(type);
        loop.start = start;
        // The file names the last frame inside the loop, AudioLoop the first one after it, so 999
        // becomes 1000. Adding unsigned avoids signed overflow at 0x7FFFFFFF; the negative result
        // is left to clampLoops.
        loop.end = int32_t(uint32_t(end) + 1U);
    }
}

void WaveFileHandler::readInstrument()
{
    AudioInstrumentData& data = *owner->getInstrumentData();
    uint8_t bytes[7];
    // Nothing is stored until all seven bytes are there. Tuning and gain are signed, so a byte of
    // 0xFB means -5.
    if (!stream->readExact(bytes, sizeof bytes))
        return;
    data.rootKey = bytes[0];
    data.fineTune = int8_t(bytes[1]);
    data.gain = int8_t(bytes[2]);
    data.lowKey = bytes[3];
    data.highKey = bytes[4];
    data.lowVelocity = bytes[5];
    data.highVelocity = bytes[6];
    data.hasInstrumentData = 1;
}

bool WaveFileHandler::readHeader()
{
    AudioInstrumentData& data = *owner->getInstrumentData();
    data.reset();
    stream->rewind();
    stream->setSwapBytes(0);
    owner->setBigEndian(0);
    owner->setEncoding(0);
    const int64_t size = fileSize();
    int16_t blockAlign = 1;
    bool riff = false, fmt = false, dataSeen = false, smpl = false, inst = false, failed = false;
    // Each round advances by at least 8 bytes, so the walk ends at the end of the file at the
    // latest. An unreadable or all-zero chunk header just ends it; what was gathered until then
    // still counts.
    for (int64_t position = 0;;)
    {
        uint32_t id = 0, chunkSize = 0;
        if (stream->seek(position, 0) < 0 || !stream->readUInt32(&id) || !stream->readUInt32(&chunkSize))
            break;
        int64_t step = chunkSize;
        if (!riff && id != kRiff)
            break;
        if (id == kRiff)
        {
            uint32_t type = 0;
            if (riff || !stream->readUInt32(&type) || type != kWave)
            {
                failed = true;
                break;
            }
            riff = true;
            // Steps over the form type only, so the next header is read at 0 + 8 + 4 = 12, inside
            // the RIFF chunk.
            step = 4;
        }
        else if (id == kFmt)
        {
            if (fmt || !readFormat(chunkSize, &blockAlign))
            {
                failed = true;
                break;
            }
            fmt = true;
        }
        else if (id == kData)
        {
            if (dataSeen || blockAlign <= 0)
            {
                failed = true;
                break;
            }
            dataSeen = true;
            // A data chunk claiming more than the file holds gives the whole
            // frames present.
            int64_t available = std::max<int64_t>(0, size - (position + 8));
            // With 1000 bytes claimed, 403 present and a block align of 4, this gives 403 / 4 =
            // 100 frames.
            owner->setFrameCount(std::min<int64_t>(chunkSize, available) / blockAlign);
            owner->setDataOffset(position + 8);
        }
        else if (id == kSmpl)
        {
            readSampler(chunkSize, inst);
            smpl = true;
        }
        else if (id == kInst)
        {
            readInstrument();
            inst = true;
        }
        else if (id == kList)
        {
            uint32_t listType = 0;
            stream->readUInt32(&listType);
        }
        else if (id == 0 && chunkSize == 0)
            break;
        position = id == kRiff ? position + 8 + step : nextChunkPosition(position + 8, step);
        // "smpl" and "inst" are optional and may follow the data, so unless both have turned up
        // the walk must go on.
        if (fmt && dataSeen && smpl && inst)
            break;
    }
    if (failed || !fmt || !dataSeen)
        return false;
    // Clamping waits until here because a "smpl" chunk may come before the data chunk that
    // supplies the frame count.
    if (data.hasInstrumentData)
        data.clampLoops(owner->getFrameCount());
    return true;
}

bool WaveFileHandler::writeHeader()
{
    const AudioInstrumentData& data = *owner->getInstrumentData();
    stream->rewind();
    stream->setSwapBytes(0);
    owner->setBigEndian(0);
    owner->setEncoding(0);
    int32_t loops = 0;
    if (data.writeLoops)
        loops = (data.loop1.mode != 0) + (data.loop2.mode != 0);
    // 36 is 4 for the form type, 24 for the "fmt " chunk and 8 for the data header. Loops add a
    // "smpl" chunk of 8 + 36 + 24 * loops, so one loop gives 104.
    const int32_t riffSize = loops > 0 ? 80 + 24 * loops : 36;
    const int32_t channels = owner->getChannelCount();
    const int32_t blockAlign = channels * ((owner->getBitsPerSample() + 7) / 8);
    int32_t rate = 0;
    if (!headerRate(owner->getSampleRate(), blockAlign, &rate))
        return false;
    bool ok = stream->writeUInt32(kRiff) && stream->writeInt32(riffSize) && stream->writeUInt32(kWave);
    ok = ok && stream->writeUInt32(kFmt) && stream->writeInt32(16) && stream->writeUInt16(formatTag()) &&
         stream->writeInt16(int16_t(channels)) && stream->writeInt32(rate) && stream->writeInt32(rate * blockAlign) &&
         stream->writeInt16(int16_t(blockAlign)) && stream->writeInt16(owner->getBitsPerSample());
    if (loops > 0)
    {
        // The field is unsigned, so a negative tuning is stored as 0, while 50 cents become
        // 2147483648.
        double fraction = std::clamp(data.fineTune / 100.0 * kTwoTo32, 0.0, 4294967295.0);
        ok = ok && stream->writeUInt32(kSmpl) && stream->writeInt32(36 + 24 * loops) && stream->writeInt32(0) &&
             stream->writeInt32(0) && stream->writeInt32(rate > 0 ? 1000000000 / rate : 0) &&
             stream->writeInt32(data.rootKey) && stream->writeUInt32(uint32_t(fraction)) && stream->writeInt32(0) &&
             stream->writeInt32(0) && stream->writeInt32(loops) && stream->writeInt32(0);
        // Only active loops get a record, matching the count above. If loop2 alone is active, its
        // record comes first and reads back as loop1.
        for (const AudioLoop* loop : {&data.loop1, &data.loop2})
            if (loop->mode != 0)
                ok = ok && stream->writeInt32(0) && stream->writeInt32(loop->mode == 2 ? 1 : 0) &&
                     stream->writeInt32(loop->start) && stream->writeInt32(loop->end - 1) && stream->writeInt32(0) &&
                     stream->writeInt32(0);
    }
    ok = ok && stream->writeUInt32(kData) && stream->writeInt32(0);
    // The RIFF size leaves out its own 8-byte header, so samples start at 36 + 8 = 44 without
    // loops and at 112 with one.
    owner->setDataOffset(riffSize + 8);
    stream->flush();
    return ok;
}

bool WaveFileHandler::finishHeader()
{
    const int64_t channels = owner->getChannelCount();
    const int64_t blockAlign = channels * ((owner->getBitsPerSample() + 7) / 8);
    int32_t rate = 0;
    if (!headerRate(owner->getSampleRate(), blockAlign, &rate))
        return false;
    stream->rewind();
    stream->setSwapBytes(0);
    int64_t total = 0;
    bool riff = false, fmt = false, dataDone = false;
    for (int64_t position = 0;;)
    {
        uint32_t id = 0, chunkSize = 0;
        if (stream->seek(position, 0) < 0 || !stream->readUInt32(&id) || !stream->readUInt32(&chunkSize))
            break;
        int64_t step = chunkSize;
        if (!riff)
        {
            uint32_t type = 0;
            if (id != kRiff || !stream->readUInt32(&type) || type != kWave)
                break;
            riff = true;
            total += 4;
            step = 4;
        }
        else if (id == kFmt && !fmt)
        {
            // The stream stands at the chunk's body, so the 16 bytes are replaced in place and the
            // chunk keeps its size.
            total += chunkSize + 8;
            if (!stream->writeUInt16(formatTag()) || !stream->writeInt16(int16_t(channels)) ||
                !stream->writeInt32(rate) || !stream->writeInt32(int32_t(blockAlign * rate)) ||
                !stream->writeInt16(int16_t(blockAlign)) || !stream->writeInt16(owner->getBitsPerSample()))
                break;
            fmt = true;
        }
        else if (id == kData && !dataDone)
        {
            int64_t dataSize = blockAlign * owner->getFrameCount();
            // Reading the header moved the stream past the size field, which sits 4 bytes into the
            // chunk.
            if (stream->seek(position + 4, 0) < 0 || !stream->writeUInt32(uint32_t(dataSize)))
                break;
            total += dataSize + 8;
            step = dataSize;
            dataDone = true;
        }
        else
            total += chunkSize + 8;
        // Chunks up to the data enter the total; writeHeader puts none after it. 100 frames of
        // 16-bit stereo give 4 + 24 + 408 = 436.
        if (fmt && dataDone)
            break;
        position += 8 + step;
    }
    // Offset 4 is the RIFF size field; it is rewritten only when the walk found and updated both
    // chunks.
    bool ok = riff && fmt && dataDone && stream->seek(4, 0) >= 0 && stream->writeUInt32(uint32_t(total));
    stream->flush();
    return ok;
}
