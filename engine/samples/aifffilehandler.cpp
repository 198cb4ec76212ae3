/*
 * Reads and writes the chunk structure of AIFF and AIFC files for an AudioFile, which holds the
 * resulting format values. Reading walks the chunks once, only noting where MARK lies, because its
 * marker ids get their meaning from INST. Writing takes two steps: writeHeader lays down chunks
 * with provisional sizes and a frame count of zero, and after the samples finishHeader walks the
 * same chunks and patches in the real values. The slice list stays in the handler, while the loops
 * live in the owner's instrument data.
 */
#include "engine/samples/aifffilehandler.h"

#include <algorithm>
#include <cstring>

#include "engine/samples/audiofile.h"

namespace
{

constexpr uint32_t kForm = audioFourCC("FORM");
constexpr uint32_t kAiff = audioFourCC("AIFF");
constexpr uint32_t kAifc = audioFourCC("AIFC");
constexpr uint32_t kComm = audioFourCC("COMM");
constexpr uint32_t kSsnd = audioFourCC("SSND");
constexpr uint32_t kMark = audioFourCC("MARK");
constexpr uint32_t kInst = audioFourCC("INST");
constexpr uint32_t kAppl = audioFourCC("APPL");
constexpr uint32_t kRex = audioFourCC("REX ");
constexpr uint32_t kCvst = audioFourCC("Cvst");
constexpr uint32_t kCVst = audioFourCC("CVst");
constexpr uint32_t kFl32 = audioFourCC("fl32");
constexpr uint32_t kFL32 = audioFourCC("FL32");
constexpr uint32_t kNone = audioFourCC("NONE");
constexpr char kFloatName[] = "32-bit Floating Point";
constexpr char kNoneName[] = "not compressed";
constexpr int32_t kMarkerCount = 4;
// FORM header, COMM and the SSND header.
constexpr int32_t kPlainHeaderSize = 54;
// With MARK (4 markers of 8 bytes) and INST.
constexpr int32_t kLoopHeaderSize = 92 + 8 * kMarkerCount;
// Smallest stored marker: id, position, length byte and pad byte.
constexpr int64_t kMinMarkerSize = 8;

// Maps the ids the writer gives its markers back to loop ends. Any id outside 1 to 4 falls to
// loop2.end.
int32_t markerPosition(const AudioInstrumentData& data, int32_t id)
{
    switch (id)
    {
        case 1:
            return data.loop1.start;
        case 2:
            return data.loop1.end;
        case 3:
            return data.loop2.start;
        default:
            return data.loop2.end;
    }
}

bool writeName(VstFileStream& stream, const char* name)
{
    // A length byte, the text, and a pad byte when the two together are odd.
    uint8_t length = uint8_t(std::strlen(name));
    // kFloatName has 21 characters, 22 with the length byte, and needs no pad; kNoneName has 14,
    // which makes 15 and gets one. A name may not exceed 255 characters.
    bool ok = stream.writeUChar(length) && stream.writeExact(name, length);
    if (ok && (length + 1) % 2 != 0)
        ok = stream.writeUChar(0);
    return ok;
}

}  // namespace

AIFFFileHandler::AIFFFileHandler(AudioFile* owner) : AudioFileHandler(owner, kAiff) {}

// On success the stream stands at position + 8, where the callers read the body. A negative size
// would make the walk step backwards.
bool AIFFFileHandler::readChunkHead(int64_t position, uint32_t* code, int32_t* size)
{
    int32_t id = 0;
    if (stream->seek(position, 0) < 0 || !stream->readInt32(&id) || !stream->readInt32(size) || *size < 0)
        return false;
    *code = uint32_t(id);
    return true;
}

// Expects the stream just behind the signature. Nothing is stored until the fixed fields have been
// read, so a wrong magic, a zero count or a short header leaves sliceInfo as it was.
void AIFFFileHandler::readSlices(int64_t chunkSize)
{
    int32_t magic = 0;
    int16_t version = 0;
    uint16_t count = 0;
    if (!stream->readInt32(&magic) || !stream->readInt16(&version) || uint32_t(magic) != kSliceMagic)
        return;
    // Skips the 4 reserved bytes. The body writeHeader makes for an empty slice list ends right
    // after this count, so behind a zero there is no tempo to read.
    if (stream->seek(4, 1) < 0 || !stream->readUInt16(&count) || count == 0)
        return;
    int32_t tempo = 0;
    if (!stream->readInt32(&tempo) || stream->seek(1000, 1) < 0)
        return;
    // The count may claim no more slices than the chunk holds.
    int64_t room = std::max<int64_t>(0, (chunkSize - kSliceHeaderSize) / 12);
    // A chunk size of 1056 leaves 1056 - 1020 = 36 bytes, room for 3 records of 12 bytes, even if
    // count says 500.
    int64_t slices = std::min<int64_t>(count, room);
    sliceInfo.slices.clear();
    sliceInfo.hasSlices = 1;
    sliceInfo.tempo = tempo / 1000.0;
    for (int64_t i = 0; i < slices; ++i)
    {
        AudioSlice slice;
        if (!stream->readInt32(&slice.start) || !stream->readInt32(&slice.length) || !stream->readInt32(&slice.extra))
            break;
        sliceInfo.slices.push_back(slice);
    }
}

// Markers that match none of the four ids are passed over. A failed read ends the work but keeps
// the loop ends set so far.
void AIFFFileHandler::readMarkers(int64_t position, int64_t chunkEnd, int16_t sustainIds[2], int16_t releaseIds[2])
{
    AudioInstrumentData& data = *owner->getInstrumentData();
    uint16_t count = 0;
    if (stream->seek(position, 0) < 0 || !stream->readUInt16(&count))
        return;
    int64_t room = std::max<int64_t>(0, (chunkEnd - position - 2) / kMinMarkerSize);
    int64_t markers = std::min<int64_t>(count, room);
    for (int64_t i = 0; i < markers; ++i)
    {
        int16_t id = 0;
        uint32_t where = 0;
        uint8_t length = 0;
        if (!stream->readInt16(&id) || !stream->readUInt32(&where) || !stream->readUChar(&length))
            return;
        // The name is not kept: its bytes up to the length or a zero byte,
        // then a pad byte when the bytes so far are odd.
        int32_t bytes = 1;
        // bytes starts at 1 for the length byte. A name of 2 characters makes 3 and is followed by
        // a pad byte, one of 3 makes 4 and is not; an empty name still has its pad.
        for (int32_t k = 0; k < length; ++k)
        {
            uint8_t c = 0;
            if (!stream->readUChar(&c))
                return;
            ++bytes;
            if (c == 0)
                break;
        }
        if (bytes % 2 != 0 && stream->seek(1, 1) < 0)
            return;
        // Positions above INT32_MAX turn negative here; clampLoops later raises them to 0.
        auto frame = int32_t(where);
        // The two loops are tested apart because one marker may serve both. Within a loop the
        // start takes precedence when both ids are equal.
        if (id == sustainIds[0])
            data.loop1.start = frame;
        else if (id == sustainIds[1])
            data.loop1.end = frame;
        if (id == releaseIds[0])
            data.loop2.start = frame;
        else if (id == releaseIds[1])
            data.loop2.end = frame;
    }
}

// Accepts the chunks inside the FORM in any order and works out afterwards what depends on several
// of them. The owner's fields are set along the way, so a false return can leave them partly
// updated.
bool AIFFFileHandler::readHeader()
{
    AudioInstrumentData& data = *owner->getInstrumentData();
    data.reset();
    stream->rewind();
    stream->setSwapBytes(1);
    owner->setSampleType(AudioFile::kSignedInteger);
    owner->setBigEndian(1);
    owner->setEncoding(0);
    const int64_t size = fileSize();

    bool form = false, comm = false, ssnd = false, mark = false, inst = false, cvst = false, failed = false;
    int64_t markPosition = 0, markEnd = 0, ssndPosition = 0, ssndSize = 0;
    uint32_t formType = kAiff;
    int16_t channels = 0, bits = 0;
    uint32_t frames = 0;
    uint8_t instBytes[20] = {};

    for (int64_t position = 0;;)
    {
        uint32_t code = 0;
        int32_t chunkSize = 0;
        // The file has to begin with FORM. A head that cannot be read ends the walk without
        // counting as a failure, so a file that breaks off behind COMM and SSND still loads.
        if (!readChunkHead(position, &code, &chunkSize) || (!form && code != kForm))
            break;
        int64_t step = chunkSize;
        if (code == kForm)
        {
            int32_t type = 0;
            if (form || !stream->readInt32(&type) || (uint32_t(type) != kAiff && uint32_t(type) != kAifc))
            {
                failed = true;
                break;
            }
            form = true;
            formType = uint32_t(type);
            // Only the form type is stepped over, so the walk goes on inside the container at 0 +
            // 8 + 4 = 12.
            step = 4;
        }
        else if (code == kComm)
        {
            uint8_t rate[10];
            if (comm || !stream->readInt16(&channels) || !stream->readUInt32(&frames) || !stream->readInt16(&bits) ||
                !stream->readExact(rate, sizeof rate))
            {
                failed = true;
                break;
            }
            int32_t sampleType = AudioFile::kSignedInteger;
            // Only AIFC has a compression type. Float data counts as 32 bits whatever COMM says,
            // and anything but float or NONE is refused.
            if (formType == kAifc)
            {
                int32_t compression = 0;
                if (!stream->readInt32(&compression))
                {
                    failed = true;
                    break;
                }
                if (uint32_t(compression) == kFl32 || uint32_t(compression) == kFL32)
                {
                    bits = 32;
                    sampleType = AudioFile::kFloat;
                }
                else if (uint32_t(compression) != kNone)
                {
                    failed = true;
                    break;
                }
            }
            // Nothing divides by the channel count or sample width of a
            // header that has none, and no sample is wider than 4 bytes. A
            // negative rate would have a voice read backwards out of its
            // buffers.
            const float sampleRate = float(AudioFile::readExtended80(rate));
            if (channels <= 0 || bits <= 0 || bits > 32 || sampleRate < 0.0f)
            {
                failed = true;
                break;
            }
            comm = true;
            owner->setChannelCount(channels);
            owner->setBitsPerSample(bits);
            // Widths are rounded up to whole bytes: 24-bit stereo gives 3 * 2 = 6 and 12-bit mono
            // gives 2.
            owner->setBytesPerFrame(int16_t(((bits + 7) / 8) * channels));
            owner->setSampleRate(sampleRate);
            // The Cvst chunk may come before or after COMM. Here it was seen first; the APPL
            // branch handles the other order.
            if (cvst && bits == 32)
                sampleType = AudioFile::kFloat;
            owner->setSampleType(sampleType);
        }
        else if (code == kSsnd)
        {
            uint32_t offset = 0;
            if (ssnd || !stream->readUInt32(&offset))
            {
                failed = true;
                break;
            }
            ssnd = true;
            if (offset > size)
                offset = 0;
            ssndPosition = position;
            ssndSize = chunkSize;
            // The data starts behind 8 bytes of chunk head, 4 of offset and 4 of block size: with
            // the chunk at 38 and an offset of 0 that is byte 54.
            owner->setDataOffset(position + 16 + offset);
        }
        else if (code == kMark)
        {
            mark = true;
            markPosition = position + 8;
            markEnd = position + 8 + int64_t(chunkSize);
        }
        else if (code == kInst)
            inst = stream->readExact(instBytes, sizeof instBytes);
        else if (code == kAppl)
        {
            int32_t signature = 0;
            if (stream->readInt32(&signature))
            {
                if (uint32_t(signature) == kRex)
                    readSlices(chunkSize);
                else if (uint32_t(signature) == kCvst || uint32_t(signature) == kCVst)
                {
                    cvst = true;
                    if (comm && owner->getBitsPerSample() == 32)
                        owner->setSampleType(AudioFile::kFloat);
                }
            }
        }
        position = code == kForm ? position + 8 + step : nextChunkPosition(position + 8, step);
        if (comm && ssnd && mark && inst)
            break;
    }
    if (failed || !comm || !ssnd)
        return false;

    // Only whole frames that the file holds count, however many COMM claims.
    const int64_t bytesPerFrame = owner->getBytesPerFrame();
    const int64_t dataOffset = owner->getDataOffset();
    // The data ends with the chunk or the file, whichever is nearer. A chunk at 38 with size 4008
    // ends at 38 + 8 + 4008 = 4054, and 4054 - 54 = 4000 bytes make 1000 frames of 4 bytes, even
    // if COMM claims 1200.
    int64_t available = std::max<int64_t>(0, std::min(size, ssndPosition + 8 + ssndSize) - dataOffset);
    owner->setFrameCount(std::min<int64_t>(frames, available / bytesPerFrame));

    if (inst)
    {
        // instBytes holds the bytes in file order, so words are put together high byte first.
        auto word = [&](int index) { return int16_t((instBytes[index] << 8) | instBytes[index + 1]); };
        data.rootKey = instBytes[0];
        data.fineTune = int8_t(instBytes[1]);
        data.lowKey = instBytes[2];
        data.highKey = instBytes[3];
        data.lowVelocity = instBytes[4];
        data.highVelocity = instBytes[5];
        data.gain = word(6);
        // Each loop takes 6 bytes, a mode and the ids of its start and end markers. Modes other
        // than 0, 1 and 2 become 0, which the writer counts as no loop.
        int16_t sustainMode = word(8), releaseMode = word(14);
        data.loop1.mode = sustainMode >= 0 && sustainMode <= 2 ? sustainMode : 0;
        data.loop2.mode = releaseMode >= 0 && releaseMode <= 2 ? releaseMode : 0;
        int16_t sustainIds[2] = {word(10), word(12)};
        int16_t releaseIds[2] = {word(16), word(18)};
        if (mark)
            readMarkers(markPosition, markEnd, sustainIds, releaseIds);
        // Comes after setFrameCount because the loop ends are limited to the frames really
        // present.
        data.clampLoops(owner->getFrameCount());
        data.hasInstrumentData = 1;
    }
    return true;
}

// Leaves the stream at the first sample byte. The chunk layout is final here, since finishHeader
// overwrites in place and cannot insert a chunk later.
bool AIFFFileHandler::writeHeader()
{
    AudioInstrumentData& data = *owner->getInstrumentData();
    stream->rewind();
    stream->setSwapBytes(1);
    owner->setBigEndian(1);
    owner->setEncoding(0);
    int32_t loops = 0;
    if (data.writeLoops)
        loops = (data.loop1.mode != 0) + (data.loop2.mode != 0);
    const bool isFloat = owner->getBitsPerSample() == 32 && owner->getSampleType() == AudioFile::kFloat;
    const int32_t nameLength = int32_t(std::strlen(kFloatName));
    // Plain: 12 bytes for FORM, 26 for COMM and 16 for SSND make 54. MARK adds 42 and INST 28,
    // which gives 124. A float file needs 26 more in COMM: the compression type, the length byte
    // and 21 characters.
    int32_t header = loops > 0 ? kLoopHeaderSize : kPlainHeaderSize;
    if (isFloat)
        header += 5 + nameLength;
    const bool slices = sliceInfo.hasSlices != 0;
    // The count field has 16 bits, so slices past 65535 are left out.
    const auto sliceCount = uint16_t(std::min<size_t>(sliceInfo.slices.size(), UINT16_MAX));
    // The "REX " body: without slices it ends after the count, so its size
    // says only those 16 bytes.
    const int32_t sliceBody = sliceCount > 0 ? 12 * sliceCount + 1020 : 16;
    if (slices)
        header += 8 + sliceBody;

    uint8_t rate[10];
    AudioFile::writeExtended80(owner->getSampleRate(), rate);
    bool ok = stream->writeFourCC(kForm) && stream->writeInt32(header) && stream->writeFourCC(isFloat ? kAifc : kAiff);
    ok = ok && stream->writeFourCC(kComm) && stream->writeInt32(isFloat ? 23 + nameLength : 18) &&
         stream->writeInt16(owner->getChannelCount()) && stream->writeUInt32(0) &&
         stream->writeInt16(owner->getBitsPerSample()) && stream->writeExact(rate, sizeof rate);
    if (isFloat)
        ok = ok && stream->writeFourCC(kFl32) && writeName(*stream, kFloatName);
    if (loops > 0)
    {
        ok = ok && stream->writeFourCC(kMark) && stream->writeInt32(kMarkerCount * 8 + 2) &&
             stream->writeUInt16(kMarkerCount);
        for (int16_t id = 1; ok && id <= kMarkerCount; ++id)
            ok = stream->writeInt16(id) && stream->writeUInt32(uint32_t(markerPosition(data, id))) &&
                 stream->writeUChar(0) && stream->writeUChar(0);
        const uint8_t notes[8] = {60, 0, 0, 127, 1, 127, 0, 0};
        ok = ok && stream->writeFourCC(kInst) && stream->writeInt32(20) && stream->writeExact(notes, sizeof notes);
        // Loop 0 refers to markers 1 and 2, loop 1 to markers 3 and 4, as in markerPosition. The 8
        // note bytes and two records of 6 fill the 20 announced.
        for (int16_t loop = 0; ok && loop < 2; ++loop)
            ok = stream->writeInt16(1) && stream->writeInt16(int16_t(1 + 2 * loop)) &&
                 stream->writeInt16(int16_t(2 + 2 * loop));
    }
    if (slices)
    {
        ok = ok && stream->writeFourCC(kAppl) && stream->writeInt32(sliceBody) && stream->writeFourCC(kRex) &&
             stream->writeUInt32(kSliceMagic) && stream->writeInt16(1) && stream->writeInt32(0) &&
             stream->writeUInt16(sliceCount);
        if (sliceCount > 0)
        {
            static const uint8_t zeros[1000] = {};
            ok = ok && stream->writeInt32(int32_t(sliceInfo.tempo * 1000.0)) && stream->writeExact(zeros, 1000);
            for (uint16_t i = 0; ok && i < sliceCount; ++i)
                ok = stream->writeInt32(sliceInfo.slices[i].start) && stream->writeInt32(sliceInfo.slices[i].length) &&
                     stream->writeInt32(sliceInfo.slices[i].extra);
        }
    }
    // SSND goes last, so the samples can simply follow it and no chunk has to move when they grow.
    ok = ok && stream->writeFourCC(kSsnd) && stream->writeInt32(8) && stream->writeUInt32(uint32_t(header)) &&
         stream->writeUInt32(0);
    owner->setDataOffset(stream->tell());
    stream->flush();
    return ok;
}

// Expects the final frame count. The next position comes from the chunk sizes read and not from
// where the last write stopped, so a branch may leave the stream anywhere.
bool AIFFFileHandler::finishHeader()
{
    const AudioInstrumentData& data = *owner->getInstrumentData();
    stream->rewind();
    stream->setSwapBytes(1);
    const int64_t frames = owner->getFrameCount();
    const int64_t dataBytes = frames * owner->getBytesPerFrame();
    const int64_t dataOffset = owner->getDataOffset();
    const bool isFloat = owner->getBitsPerSample() == 32 && owner->getSampleType() == AudioFile::kFloat;
    const bool loops = data.writeLoops && (data.loop1.mode != 0 || data.loop2.mode != 0);
    bool form = false, comm = false, ssnd = false, ok = false;
    uint32_t formType = kAiff;
    for (int64_t position = 0;;)
    {
        uint32_t code = 0;
        int32_t chunkSize = 0;
        if (!readChunkHead(position, &code, &chunkSize) || (!form && code != kForm))
            break;
        int64_t step = chunkSize;
        bool done = true;
        if (code == kForm && !form)
        {
            int32_t type = 0;
            if (!stream->readInt32(&type) || (uint32_t(type) != kAiff && uint32_t(type) != kAifc))
                break;
            form = true;
            formType = uint32_t(type);
            // The FORM size counts everything after its own 8 bytes: 54 + 4000 - 8 = 4046 for 4000
            // bytes of samples.
            done = stream->seek(position + 4, 0) >= 0 && stream->writeInt32(int32_t(dataOffset + dataBytes - 8));
            step = 4;
        }
        else if (code == kComm && !comm)
        {
            uint8_t rate[10];
            AudioFile::writeExtended80(owner->getSampleRate(), rate);
            // A float file keeps its 32 bits here: other readers refuse
            // "fl32" data whose sample size says anything else.
            int16_t bits = owner->getBitsPerSample();
            done = stream->writeInt16(owner->getChannelCount()) && stream->writeUInt32(uint32_t(frames)) &&
                   stream->writeInt16(bits) && stream->writeExact(rate, sizeof rate);
            if (formType == kAifc)
                done = done && stream->writeFourCC(isFloat ? kFl32 : kNone) &&
                       writeName(*stream, isFloat ? kFloatName : kNoneName);
            comm = true;
        }
        else if (code == kInst && loops)
        {
            // Skips the keys, velocities and gain, which stay as they are.
            done = stream->seek(8, 1) >= 0;
            for (int16_t loop = 0; done && loop < 2; ++loop)
                done = stream->writeInt16(1) && stream->writeInt16(int16_t(1 + 2 * loop)) &&
                       stream->writeInt16(int16_t(2 + 2 * loop));
        }
        else if (code == kMark)
        {
            uint16_t count = 0;
            done = stream->readUInt16(&count);
            int64_t room = std::max<int64_t>(0, (chunkSize - 2) / kMinMarkerSize);
            for (int32_t i = 0; done && i < std::min<int64_t>(count, room); ++i)
            {
                // Markers are renumbered from 1 to match the ids put into INST. Names stay: the
                // text and its pad are skipped, 1 byte for length 0 and 3 for length 3.
                int16_t id = int16_t(i + 1);
                uint8_t length = 0;
                done = stream->writeInt16(id) &&
                       stream->writeUInt32(uint32_t(markerPosition(data, std::min<int16_t>(id, 4)))) &&
                       stream->readUChar(&length) && stream->seek(length % 2 == 0 ? length + 1 : length, 1) >= 0;
            }
        }
        else if (code == kSsnd && !ssnd)
        {
            // Zero when the data directly follows the SSND head: 54 - 38 - 16. The chunk size adds
            // the 8 bytes of offset and block size to the data, 4008 for 4000 bytes.
            int64_t offset = std::max<int64_t>(0, dataOffset - position - 16);
            done = stream->writeUInt32(uint32_t(offset)) && stream->writeUInt32(0) &&
                   stream->seek(position + 4, 0) >= 0 && stream->writeInt32(int32_t(dataBytes + offset + 8));
            ssnd = true;
        }
        else
            step += step & 1;
        if (!done)
            break;
        // In a file from writeHeader MARK and INST lie ahead of SSND, so they have been handled
        // when the walk stops here.
        if (comm && ssnd)
        {
            ok = true;
            break;
        }
        position += 8 + step;
    }
    stream->flush();
    return ok;
}
