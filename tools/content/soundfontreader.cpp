/*
 * Reads a RIFF "sfbk" file and turns one preset into a flat list of zones ready for use. read
 * loads the bytes and hands them to parse, which splits the nested chunks, copies the records into
 * the member vectors and calls resolve. That walks the preset's zones and passes each one that
 * names an instrument to resolveInstrument, which merges generator values, checks the sample and
 * appends to zones. Errors go through fail, which stores the message, empties zones and returns
 * false, so a refused preset leaves no partial result. Chunks only point into parse's byte buffer,
 * so whatever outlives parse is copied first.
 */
#include "tools/content/soundfontreader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

namespace
{

// Generator operators the reader uses.
enum Op : uint16_t
{
    // The values index the arrays of ZoneValues directly, so each must stay below kOperatorCount.
    kStartOffset = 0,
    kEndOffset = 1,
    kLoopStartOffset = 2,
    kLoopEndOffset = 3,
    kStartCoarseOffset = 4,
    kEndCoarseOffset = 12,
    kDelayVolumeEnvelope = 33,
    kAttackVolumeEnvelope = 34,
    kHoldVolumeEnvelope = 35,
    kDecayVolumeEnvelope = 36,
    kSustainVolumeEnvelope = 37,
    kReleaseVolumeEnvelope = 38,
    kKeyToVolumeEnvelopeHold = 39,
    kKeyToVolumeEnvelopeDecay = 40,
    kInstrument = 41,
    kKeyRange = 43,
    kVelocityRange = 44,
    kLoopStartCoarseOffset = 45,
    kLoopEndCoarseOffset = 50,
    kCoarseTune = 51,
    kFineTune = 52,
    kSampleId = 53,
    kSampleModes = 54,
    kOverridingRootKey = 58,
    // Also the length of the value and set arrays that resolve passes to resolveInstrument, whose
    // parameters spell it as 64.
    kOperatorCount = 64,
};

// Sizes of the records of the "pdta" list.
constexpr size_t kPresetHeaderSize = 38;
constexpr size_t kBagSize = 4;
// Modulators are not evaluated; this size only serves the whole-record check of "pmod" and "imod"
// in parse.
constexpr size_t kModulatorSize = 10;
constexpr size_t kGeneratorSize = 4;
constexpr size_t kInstrumentSize = 22;
constexpr size_t kSampleHeaderSize = 46;

// Low byte first, whatever the host's byte order: 0x34 0x12 gives 0x1234.
uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p)
{
    // Each byte is widened before the shift, since shifting a promoted int by 24 would overflow
    // for a top byte of 0x80 or more.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A name field is 20 bytes and need not hold a terminating zero, so strnlen bounds the search; a
// shorter name ends at its first zero.
std::string fixedName(const uint8_t* p)
{
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 20));
}

// A chunk inside the file: its four-character id and its bytes.
struct Chunk
{
    std::string id;
    // Borrowed from the buffer given to splitChunks; valid only while that buffer lives.
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

// The chunks of a list body; false when a chunk reaches past the body.
bool splitChunks(const uint8_t* body, size_t size, std::vector<Chunk>& out)
{
    size_t at = 0;
    // A chunk header takes 8 bytes, 4 of id and 4 of length. Fewer bytes than that at the end are
    // ignored, not refused.
    while (at + 8 <= size)
    {
        Chunk chunk;
        chunk.id.assign(reinterpret_cast<const char*>(body + at), 4);
        const uint32_t length = le32(body + at + 4);
        // Compared by subtraction, which cannot wrap because the loop condition guarantees at + 8
        // <= size.
        if (length > size - at - 8)
            return false;
        chunk.bytes = body + at + 8;
        chunk.size = length;
        out.push_back(chunk);
        // Chunks are padded to an even length that the length field does not count: a length of 5
        // moves on by 8 + 5 + 1 = 14. If the last pad byte is absent, at lands one past size and
        // the loop just ends.
        at += 8 + length + (length & 1);
    }
    return true;
}

// Returns the first match, or null. The pointer refers into the vector, so the vector must not
// change while it is in use.
const Chunk* findChunk(const std::vector<Chunk>& chunks, const char* id, const char* listType = nullptr)
{
    for (const Chunk& chunk : chunks)
    {
        if (chunk.id != id)
            continue;
        if (!listType)
            return &chunk;
        // A list's body starts with its four-character type. Requiring 4 bytes here is also what
        // lets parse subtract 4 from the size of a found list without wrapping.
        if (chunk.size >= 4 && std::memcmp(chunk.bytes, listType, 4) == 0)
            return &chunk;
    }
    return nullptr;
}

// The generator values of one zone; set marks the ones the zone holds.
struct ZoneValues
{
    // Unset operators stay 0, so tunings and address offsets can be added without looking at set.
    // Where 0 differs from "absent", as with ranges, root key and envelope times, set must be
    // asked.
    int32_t value[kOperatorCount] = {};
    bool set[kOperatorCount] = {};
};

void applyGenerator(ZoneValues& zone, uint16_t op, uint16_t amount)
{
    // Unknown operators are skipped, not refused; this also keeps the index inside the arrays.
    if (op >= kOperatorCount)
        return;
    // A range packs two bytes and stays unsigned; other amounts are signed 16-bit, so 0xFFF4
    // becomes -12. Instrument and sample indices are sign-extended too, so one of 0x8000 or more
    // turns negative and is later refused as missing. A repeated operator overwrites the earlier
    // value.
    zone.value[op] = (op == kKeyRange || op == kVelocityRange) ? int32_t(amount) : int32_t(int16_t(amount));
    zone.set[op] = true;
}

// The low byte is the lower bound and the high byte the upper one: 0x3C24 means 36 to 60.
int32_t rangeLow(int32_t packed)
{
    return packed & 0xFF;
}

int32_t rangeHigh(int32_t packed)
{
    return (packed >> 8) & 0xFF;
}

}  // namespace

std::string SoundFontReader::sampleFault(const SoundFontSample& sample, size_t dataSize)
{
    // Equality is tested before the reversed case so that an empty sample gets its own message.
    // Once the first three checks pass, start < end <= dataSize holds.
    if (sample.end == sample.start)
        return "the sample is empty";
    if (sample.start > sample.end)
        return "the sample's header starts at " + std::to_string(sample.start) + ", above its end " +
               std::to_string(sample.end);
    if (sample.end > dataSize)
        return "the sample ends past the sample data (its header ends at " + std::to_string(sample.end) + " of " +
               std::to_string(dataSize) + " points)";
    // Both limits are themselves accepted.
    if (sample.sampleRate < kMinimumSampleRate || sample.sampleRate > kMaximumSampleRate)
        return "the sample rate " + std::to_string(sample.sampleRate) + " Hz lies outside " +
               std::to_string(kMinimumSampleRate) + "..." + std::to_string(kMaximumSampleRate) + " Hz";
    return {};
}

// Returns false so that callers can write "return fail(...)". Clearing zones discards those
// resolved before the error.
bool SoundFontReader::fail(const std::string& message)
{
    error = message;
    zones.clear();
    return false;
}

bool SoundFontReader::read(const std::string& path, int32_t bank, int32_t program)
{
    // A folder opens as a stream too, but holds no bytes to read: its size
    // is not one.
    struct stat info;
    // If stat itself fails, control goes on to the open below, which reports the reason.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return fail(S_ISDIR(info.st_mode) ? "is a folder" : "not a sound font file");
    // Cleared first, so that a nonzero value after the open comes from the open and not from an
    // earlier call.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(errno == ENOENT ? std::string("no such file")
                                    : "cannot be read" + (errno ? ": " + std::string(std::strerror(errno)) : ""));
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 when the stream has failed, which must not become a huge vector size.
    if (size < 0)
        return fail("cannot be read");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return fail("cannot be read");
    const bool parsed = parse(std::move(bytes), bank, program);
    // Set after parse, because parse clears it. With no slash in the path, rfind gives npos, npos
    // + 1 wraps to 0 and the whole path is the name.
    fileName = path.substr(path.rfind('/') + 1);
    return parsed;
}

bool SoundFontReader::parse(std::vector<uint8_t> bytes, int32_t bank, int32_t program)
{
    // A reader can be used again: results of an earlier call are dropped before anything is
    // checked.
    error.clear();
    zones.clear();
    fileName.clear();
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "sfbk", 4) != 0)
        return fail("not a sound font (no RIFF \"sfbk\" form)");
    const size_t formSize = le32(bytes.data() + 4);
    // The form size counts the bytes after the 8-byte RIFF header, including the 4 of "sfbk";
    // hence the lower limit of 4 and the formSize - 4 bytes of lists from byte 12. Bytes after the
    // form are ignored.
    if (formSize < 4 || formSize > bytes.size() - 8)
        return fail("the RIFF form is longer than the file");
    std::vector<Chunk> lists;
    if (!splitChunks(bytes.data() + 12, formSize - 4, lists))
        return fail("a list of the sound font reaches past its form");
    const Chunk* info = findChunk(lists, "LIST", "INFO");
    const Chunk* sdta = findChunk(lists, "LIST", "sdta");
    const Chunk* pdta = findChunk(lists, "LIST", "pdta");
    if (!sdta || !pdta)
        return fail("the sound font has no \"sdta\" or \"pdta\" list");

    copyright.clear();
    fontName.clear();
    comment.clear();
    std::vector<Chunk> infoChunks;
    // The INFO list is optional: if it is absent or its chunks do not fit, the three texts stay
    // empty and reading goes on.
    if (info && splitChunks(info->bytes + 4, info->size - 4, infoChunks))
    {
        const std::pair<const char*, std::string*> texts[] = {
            {"ICOP", &copyright}, {"INAM", &fontName}, {"ICMT", &comment}};
        // Each text ends at its first zero byte or at the end of its chunk, whichever comes first.
        for (const auto& [id, text] : texts)
            if (const Chunk* chunk = findChunk(infoChunks, id))
                text->assign(reinterpret_cast<const char*>(chunk->bytes),
                             strnlen(reinterpret_cast<const char*>(chunk->bytes), chunk->size));
    }

    std::vector<Chunk> sampleChunks;
    if (!splitChunks(sdta->bytes + 4, sdta->size - 4, sampleChunks))
        return fail("a chunk of the \"sdta\" list reaches past it");
    const Chunk* smpl = findChunk(sampleChunks, "smpl");
    if (!smpl)
        return fail("the sound font has no \"smpl\" chunk");
    // Two bytes make a point; an odd last byte is dropped, so 7 bytes give 3 points.
    data.resize(smpl->size / 2);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = int16_t(le16(smpl->bytes + 2 * i));

    std::vector<Chunk> parts;
    if (!splitChunks(pdta->bytes + 4, pdta->size - 4, parts))
        return fail("a chunk of the \"pdta\" list reaches past it");
    // names and sizes run in parallel, and the code below picks chunks from found by position in
    // this order, so the three must change together.
    const char* names[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    const size_t sizes[] = {kPresetHeaderSize, kBagSize,       kModulatorSize, kGeneratorSize,   kInstrumentSize,
                            kBagSize,          kModulatorSize, kGeneratorSize, kSampleHeaderSize};
    const Chunk* found[9] = {};
    for (int32_t i = 0; i < 9; ++i)
    {
        found[i] = findChunk(parts, names[i]);
        if (!found[i])
            return fail(std::string("the sound font has no \"") + names[i] + "\" chunk");
        // At least one record is required as well as whole ones; removing the terminal sample
        // header below relies on that.
        if (found[i]->size % sizes[i] != 0 || found[i]->size < sizes[i])
            return fail(std::string("the \"") + names[i] + "\" chunk does not hold whole records");
    }

    presets.clear();
    for (size_t at = 0; at < found[0]->size; at += kPresetHeaderSize)
    {
        // The record holds the program at byte 20, the bank at 22 and the first bag index at 24,
        // the order of the fields in Header.
        const uint8_t* p = found[0]->bytes + at;
        presets.push_back({fixedName(p), le16(p + 20), le16(p + 22), le16(p + 24)});
    }
    auto readBags = [](const Chunk* chunk, std::vector<Bag>& out)
    {
        out.clear();
        // Only the generator index, the first two bytes of the record, is kept.
        for (size_t at = 0; at < chunk->size; at += kBagSize)
            out.push_back({le16(chunk->bytes + at)});
    };
    auto readGenerators = [](const Chunk* chunk, std::vector<Generator>& out)
    {
        out.clear();
        for (size_t at = 0; at < chunk->size; at += kGeneratorSize)
            out.push_back({le16(chunk->bytes + at), le16(chunk->bytes + at + 2)});
    };
    readBags(found[1], presetBags);
    readGenerators(found[3], presetGenerators);
    instruments.clear();
    for (size_t at = 0; at < found[4]->size; at += kInstrumentSize)
        instruments.push_back({fixedName(found[4]->bytes + at), le16(found[4]->bytes + at + 20)});
    readBags(found[5], instrumentBags);
    readGenerators(found[7], instrumentGenerators);
    samples.clear();
    for (size_t at = 0; at < found[8]->size; at += kSampleHeaderSize)
    {
        const uint8_t* p = found[8]->bytes + at;
        SoundFontSample sample;
        sample.name = fixedName(p);
        sample.start = le32(p + 20);
        sample.end = le32(p + 24);
        sample.loopStart = le32(p + 28);
        sample.loopEnd = le32(p + 32);
        sample.sampleRate = le32(p + 36);
        sample.originalPitch = p[40];
        // Signed: a byte of 0xFB is -5.
        sample.pitchCorrection = int8_t(p[41]);
        sample.link = le16(p + 42);
        sample.type = le16(p + 44);
        samples.push_back(sample);
    }
    // The last record of each list is its terminal one ("EOP", "EOI",
    // "EOS"); it only bounds the one before.
    samples.pop_back();
    // Presets, instruments and bags keep their terminal record, because the resolving steps read
    // record i + 1 to learn where record i ends.
    return resolve(bank, program);
}

bool SoundFontReader::resolve(int32_t bank, int32_t program)
{
    int32_t found = -1;
    // i + 1 < size leaves out the terminal record and guarantees that found + 1 exists. With
    // duplicate presets the last match wins.
    for (size_t i = 0; i + 1 < presets.size(); ++i)
        if (presets[i].bank == bank && presets[i].program == program)
            found = int32_t(i);
    if (found < 0)
        return fail("the sound font has no preset " + std::to_string(bank) + ":" + std::to_string(program));
    presetName = presets[size_t(found)].name;
    const uint16_t firstBag = presets[size_t(found)].bag;
    const uint16_t endBag = presets[size_t(found) + 1].bag;
    // endBag must itself be a valid index, since the loop reads bag b + 1. With firstBag 0 and
    // endBag 2, bags 0, 1 and 2 are read, so three must exist.
    if (firstBag > endBag || endBag >= presetBags.size())
        return fail("preset \"" + presetName + "\": its zones lie outside the \"pbag\" chunk");

    ZoneValues global;
    for (uint16_t b = firstBag; b < endBag; ++b)
    {
        const uint16_t firstGen = presetBags[b].generator;
        const uint16_t endGen = presetBags[b + 1].generator;
        const int32_t zoneIndex = int32_t(b - firstBag);
        // endGen is exclusive and may equal the number of generators.
        if (firstGen > endGen || endGen > presetGenerators.size())
            return fail("preset \"" + presetName + "\", zone " + std::to_string(zoneIndex) +
                        ": its generators lie outside the \"pgen\" chunk");
        // Starts from the global zone's values, so the zone's own generators replace them operator
        // by operator.
        ZoneValues zone = global;
        for (uint16_t g = firstGen; g < endGen; ++g)
            applyGenerator(zone, presetGenerators[g].op, presetGenerators[g].amount);
        if (!zone.set[kInstrument])
        {
            // A zone without an instrument is the preset's global zone when
            // it comes first; any other is ignored.
            if (b == firstBag)
                global = zone;
            continue;
        }
        // resolveInstrument has already stored the message, so false is simply passed on.
        if (!resolveInstrument(zoneIndex, zone.value[kInstrument], zone.value, zone.set))
            return false;
    }
    // Reached without an error when the preset has no zones, none names an instrument, or no key
    // and velocity ranges overlap.
    if (zones.empty())
        return fail("preset \"" + presetName + "\" has no zone with a sample");
    return true;
}

bool SoundFontReader::resolveInstrument(int32_t presetZone, int32_t instrument, const int32_t presetValues[64],
                                        const bool presetSet[64])
{
    const std::string where = "preset \"" + presetName + "\", zone " + std::to_string(presetZone);
    // The + 1 refuses the terminal record as an instrument and makes the read of the next record's
    // bag valid.
    if (instrument < 0 || size_t(instrument) + 1 >= instruments.size())
        return fail(where + ": names a missing instrument");
    const Instrument& named = instruments[size_t(instrument)];
    const uint16_t firstBag = named.bag;
    const uint16_t endBag = instruments[size_t(instrument) + 1].bag;
    if (firstBag > endBag || endBag >= instrumentBags.size())
        return fail(where + ": the zones of instrument \"" + named.name + "\" lie outside the \"ibag\" chunk");
    // 0x7F00 is the packed full range, 0 to 127, used when the zone gives none.
    const int32_t presetKeys = presetSet[kKeyRange] ? presetValues[kKeyRange] : 0x7F00;
    const int32_t presetVelocities = presetSet[kVelocityRange] ? presetValues[kVelocityRange] : 0x7F00;

    // The stereo zones of this instrument, for pairing at the end.
    struct Unpaired
    {
        // An index and not a pointer, because zones may reallocate as it grows.
        size_t zone;
        std::string zoneWhere, sampleWhere;
    };
    std::vector<Unpaired> unpaired;
    ZoneValues global;
    for (uint16_t b = firstBag; b < endBag; ++b)
    {
        const int32_t zoneIndex = int32_t(b - firstBag);
        const uint16_t firstGen = instrumentBags[b].generator;
        const uint16_t endGen = instrumentBags[b + 1].generator;
        if (firstGen > endGen || endGen > instrumentGenerators.size())
            return fail(where + ", instrument zone " + std::to_string(zoneIndex) +
                        ": its generators lie outside the \"igen\" chunk");
        // Works as in resolve: the first zone without a sample supplies defaults for the later
        // ones, and other zones without a sample are skipped.
        ZoneValues values = global;
        for (uint16_t g = firstGen; g < endGen; ++g)
            applyGenerator(values, instrumentGenerators[g].op, instrumentGenerators[g].amount);
        if (!values.set[kSampleId])
        {
            if (b == firstBag)
                global = values;
            continue;
        }
        SoundFontZone zone;
        zone.index = presetZone;
        zone.instrumentZone = zoneIndex;
        const int32_t keys = values.set[kKeyRange] ? values.value[kKeyRange] : 0x7F00;
        const int32_t velocities = values.set[kVelocityRange] ? values.value[kVelocityRange] : 0x7F00;
        // A note must satisfy both levels, so the ranges are intersected: instrument keys 36 to 60
        // with preset keys 48 to 127 leave 48 to 60.
        const int32_t lowKey = std::max(rangeLow(keys), rangeLow(presetKeys));
        const int32_t highKey = std::min(rangeHigh(keys), rangeHigh(presetKeys));
        const int32_t lowVelocity = std::max(rangeLow(velocities), rangeLow(presetVelocities));
        const int32_t highVelocity = std::min(rangeHigh(velocities), rangeHigh(presetVelocities));
        // An empty intersection or an upper bound above 127 drops the zone without an error. This
        // comes before the sample checks, so a dropped zone's sample is never examined. It also
        // makes the casts to uint8_t lossless.
        if (lowKey > highKey || lowVelocity > highVelocity || highKey > 127 || highVelocity > 127)
            continue;
        zone.lowKey = uint8_t(lowKey);
        zone.highKey = uint8_t(highKey);
        zone.lowVelocity = uint8_t(lowVelocity);
        zone.highVelocity = uint8_t(highVelocity);
        zone.sample = values.value[kSampleId];
        const std::string zoneWhere = where + ", instrument \"" + named.name + "\" zone " + std::to_string(zoneIndex);
        if (zone.sample < 0 || size_t(zone.sample) >= samples.size())
            return fail(zoneWhere + ": names a missing sample");
        const SoundFontSample& sample = samples[size_t(zone.sample)];
        // An override outside 0 to 127 counts as absent. An override of -1 with an original pitch
        // of 69 gives 69; if that pitch is 255, the root key is 60.
        zone.rootKey = values.set[kOverridingRootKey] && values.value[kOverridingRootKey] >= 0 &&
                               values.value[kOverridingRootKey] <= 127
                           ? values.value[kOverridingRootKey]
                           : (sample.originalPitch <= 127 ? sample.originalPitch : 60);
        // Instrument values are absolute and preset values are offsets, so the two add up instead
        // of replacing each other.
        zone.coarseTune = values.value[kCoarseTune] + (presetSet[kCoarseTune] ? presetValues[kCoarseTune] : 0);
        zone.fineTune =
            values.value[kFineTune] + (presetSet[kFineTune] ? presetValues[kFineTune] : 0) + sample.pitchCorrection;
        // The instrument's value (or the default) and the preset's offset.
        auto envelopeValue = [&](uint16_t op, int32_t fallback)
        { return (values.set[op] ? values.value[op] : fallback) + (presetSet[op] ? presetValues[op] : 0); };
        // The fallback stands in for the instrument's value only; the preset's offset still
        // applies. With no instrument attack and a preset offset of 1200, the result is -12000 +
        // 1200 = -10800.
        zone.delayTimecents = envelopeValue(kDelayVolumeEnvelope, -12000);
        zone.attackTimecents = envelopeValue(kAttackVolumeEnvelope, -12000);
        zone.holdTimecents = envelopeValue(kHoldVolumeEnvelope, -12000);
        zone.decayTimecents = envelopeValue(kDecayVolumeEnvelope, -12000);
        zone.sustainCentibels = envelopeValue(kSustainVolumeEnvelope, 0);
        zone.releaseTimecents = envelopeValue(kReleaseVolumeEnvelope, -12000);
        zone.keyToHoldTimecents = envelopeValue(kKeyToVolumeEnvelopeHold, 0);
        zone.keyToDecayTimecents = envelopeValue(kKeyToVolumeEnvelopeDecay, 0);
        // Only the low two bits select the mode, and mode 2 is treated as no loop.
        zone.loopMode = values.value[kSampleModes] & 3;
        if (zone.loopMode == 2)
            zone.loopMode = 0;
        // A coarse step is 32768 points: start 1000, offset 24 and coarse offset 1 give 33792. The
        // sums are 64-bit so that a negative or oversized result survives to the checks below.
        // Only instrument-level offsets count here; the preset's are not added.
        const int64_t start =
            int64_t(sample.start) + values.value[kStartOffset] + 32768LL * values.value[kStartCoarseOffset];
        const int64_t end = int64_t(sample.end) + values.value[kEndOffset] + 32768LL * values.value[kEndCoarseOffset];
        const int64_t loopStart =
            int64_t(sample.loopStart) + values.value[kLoopStartOffset] + 32768LL * values.value[kLoopStartCoarseOffset];
        const int64_t loopEnd =
            int64_t(sample.loopEnd) + values.value[kLoopEndOffset] + 32768LL * values.value[kLoopEndCoarseOffset];
        const std::string sampleWhere = zoneWhere + ", sample \"" + sample.name + "\": ";
        // The converter copies and sizes the sample by its header, so the
        // header must fit the data and the zone must lie inside it.
        const std::string fault = sampleFault(sample, data.size());
        if (!fault.empty())
            return fail(sampleWhere + fault);
        // The header was sound, but the zone's offsets may still have moved the points past each
        // other or below zero.
        if (start < 0 || end <= start)
            return fail(sampleWhere + "the sample is empty");
        if (end > int64_t(data.size()))
            return fail(sampleWhere + "the sample ends past the sample data");
        if (start < int64_t(sample.start) || end > int64_t(sample.end))
            return fail(sampleWhere + "the zone reaches outside its sample's header");
        // Loop points are checked only when the loop is used; a bad unused loop does not refuse
        // the preset.
        if (zone.loopMode != 0 && (loopStart < start || loopEnd > end || loopEnd <= loopStart))
            return fail(sampleWhere + "the loop lies outside the sample");
        zone.start = uint32_t(start);
        zone.end = uint32_t(end);
        // An unused loop may be stored back to front; the zone keeps it in
        // order within the sample.
        zone.loopStart = uint32_t(std::clamp(loopStart, start, end));
        // The lower bound is the clamped loopStart, so the order holds: in a zone of 0 to 100, a
        // stored loop of 80 to 20 becomes 80 to 80.
        zone.loopEnd = uint32_t(std::clamp(loopEnd, int64_t(zone.loopStart), end));
        // Drops the ROM bit, so 0x8004 is treated as a left sample.
        const uint16_t kind = sample.type & 0x7FFF;
        if (kind == kLeft || kind == kRight)
        {
            if (sample.link >= samples.size())
                return fail(sampleWhere + "its stereo partner is missing");
            // A link both samples name; sound fonts that leave links unset
            // pair the left and right zones of one range below.
            const SoundFontSample& partner = samples[sample.link];
            // The link counts only if the partner is the opposite side and points back: left
            // sample 5 linking to 6 needs right sample 6 linking to 5. Otherwise partner stays -1
            // for the matching below.
            if ((partner.type & 0x7FFF) == (kind == kLeft ? kRight : kLeft) && partner.link == uint16_t(zone.sample))
            {
                // No zone need use the partner directly, so its header is checked here.
                const std::string partnerFault = sampleFault(partner, data.size());
                if (!partnerFault.empty())
                    return fail(sampleWhere + "its stereo partner \"" + partner.name + "\": " + partnerFault);
                zone.partner = sample.link;
            }
            // Must precede the push_back below, since zones.size() is the index this zone is about
            // to get. Zones already paired are listed too, as candidates for others.
            unpaired.push_back({zones.size(), zoneWhere, sampleWhere});
        }
        else if (kind != kMono)
            return fail(sampleWhere + "the sample is neither mono nor one side of a stereo pair");
        zones.push_back(zone);
    }
    // Left and right zones without a mutual link: the zone of the same keys
    // and velocities whose sample is the other side.
    for (const Unpaired& one : unpaired)
    {
        SoundFontZone& zone = zones[one.zone];
        if (zone.partner >= 0)
            continue;
        const uint16_t wanted = (samples[size_t(zone.sample)].type & 0x7FFF) == kLeft ? kRight : kLeft;
        // The first match wins, and only zones of this instrument within this preset zone are
        // compared. A candidate's sample already passed sampleFault when its own zone was
        // resolved.
        for (const Unpaired& other : unpaired)
        {
            const SoundFontZone& candidate = zones[other.zone];
            if (candidate.lowKey == zone.lowKey && candidate.highKey == zone.highKey &&
                candidate.lowVelocity == zone.lowVelocity && candidate.highVelocity == zone.highVelocity &&
                (samples[size_t(candidate.sample)].type & 0x7FFF) == wanted)
            {
                zone.partner = candidate.sample;
                break;
            }
        }
        // A stereo side without a counterpart refuses the whole preset; it is not treated as mono.
        if (zone.partner < 0)
            return fail(one.sampleWhere + "its stereo partner is missing");
    }
    return true;
}
