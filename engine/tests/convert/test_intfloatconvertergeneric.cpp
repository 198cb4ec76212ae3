// The built-in sample converter: its operations sit in the interface's slot
// order, reads agree with an independent decode of the same bytes, writes
// scale, round, clip, ramp their gains, measure peaks and clear their
// sources as the formats require.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/convert/intfloatconvertergeneric.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// Comparing bits instead of floats tells 0.0 from -0.0 and lets NaNs match, which == can't do.
// memcpy reads the representation without breaking the aliasing rules.
uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Takes two digits per byte in the order written, so "0080" becomes 00, 80. An odd last digit is
// dropped, and empty text gives no bytes.
Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Lowercase with the high half first, so the result compares directly with the hex strings in the
// test tables.
std::string toHex(const uint8_t* data, size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; i++)
    {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

// The vtable slot of a virtual operation: on this ABI a pointer to a virtual
// member function holds 1 + the slot's byte offset in the table.
template<class Member>
int64_t slotOf(Member member)
{
    // The two words are the function word and the adjustment of this. Only the first is used: with
    // 8-byte pointers a value of 17 means offset 16, which is slot 2. The assertion stops the
    // build where member pointers have another size.
    static_assert(sizeof member == 2 * sizeof(intptr_t));
    intptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    return (words[0] - 1) / int64_t(sizeof(void*));
}

TEST(IntFloatConverter, OperationsSitInTheSlotOrderOfTheModuleContract)
{
    using C = IntFloatConverter;
    // The position in this list is the expected slot, so the order of the lines is the contract
    // itself. Swapping two virtual operations in the interface, or declaring another one ahead of
    // them, moves slots and fails the loop below. Don't sort or group this list.
    const std::vector<int64_t> slots = {
        slotOf(&C::release),
        slotOf(&C::getModuleId),
        slotOf(&C::getModuleFlags),
        slotOf(&C::readInt8),
        slotOf(&C::readInt8Stereo),
        slotOf(&C::readUInt8),
        slotOf(&C::readUInt8Stereo),
        slotOf(&C::readInt16LE),
        slotOf(&C::readInt16LEStereo),
        slotOf(&C::readInt16BE),
        slotOf(&C::readInt16BEStereo),
        slotOf(&C::readInt24LE),
        slotOf(&C::readInt24LEStereo),
        slotOf(&C::readInt24BE),
        slotOf(&C::readInt24BEStereo),
        slotOf(&C::readInt32LE),
        slotOf(&C::readInt32LEStereo),
        slotOf(&C::readInt32BE),
        slotOf(&C::readInt32BEStereo),
        slotOf(&C::readFloat32LE),
        slotOf(&C::readFloat32LEStereo),
        slotOf(&C::readFloat32BE),
        slotOf(&C::readFloat32BEStereo),
        slotOf(&C::writeFloat32LEClipped),
        slotOf(&C::writeFloat32BEClipped),
        slotOf(&C::writeFloat32LEClippedMix),
        slotOf(&C::writeFloat32BEClippedMix),
        slotOf(&C::writeInt8),
        slotOf(&C::writeInt8Mix),
        slotOf(&C::writeUInt8),
        slotOf(&C::writeUInt8Mix),
        slotOf(&C::writeInt16LE),
        slotOf(&C::writeInt16BE),
        slotOf(&C::writeInt16LEMix),
        slotOf(&C::writeInt16BEMix),
        slotOf(&C::writeInt24LE),
        slotOf(&C::writeInt24BE),
        slotOf(&C::writeInt24LEMix),
        slotOf(&C::writeInt24BEMix),
        slotOf(&C::writeInt32LE),
        slotOf(&C::writeInt32BE),
        slotOf(&C::writeInt32LEMix),
        slotOf(&C::writeInt32BEMix),
        slotOf(&C::writeInt8Stereo),
        slotOf(&C::writeUInt8Stereo),
        slotOf(&C::writeInt16LEStereo),
        slotOf(&C::writeInt16BEStereo),
        slotOf(&C::writeInt24LEStereo),
        slotOf(&C::writeInt24BEStereo),
        slotOf(&C::writeFloat32LEStereo),
        slotOf(&C::writeFloat32BEStereo),
        slotOf(&C::writeFloat32LEMix),
        slotOf(&C::writeFloat32BEMix),
        slotOf(&C::writeFloat32LE),
        slotOf(&C::writeFloat32BE),
    };
    // Catches a line lost from the end of the list, which the loop alone would not notice because
    // the remaining positions would still match.
    ASSERT_EQ(slots.size(), 55u);
    for (size_t i = 0; i < slots.size(); i++)
        EXPECT_EQ(slots[i], int64_t(i)) << "operation " << i;

    IntFloatConverterGeneric converter;
    EXPECT_EQ(converter.getModuleId(), 0);
    EXPECT_EQ(converter.getModuleFlags(), 0);
}

// Every read: source bytes, count (samples, or frames for stereo), gains,
// shift; the output is left (or mono) then right.
using Read = std::function<void(IntFloatConverter&, const uint8_t*, float*, float*, int32_t, float, float, int32_t)>;

// Describes one read so that a test can call it by name, whatever its real parameter list is.
struct ReadForm
{
    // Width of one sample, not of a stereo frame; runRead halves the sample count itself for
    // stereo forms.
    int32_t bytes;
    bool stereo;
    Read read;
};

// Expands to one map entry: the operation's name as text, then its width and a lambda that fits
// the call to the common Read signature. The mono form ignores the right buffer, the right gain
// and the shift, which the operation doesn't take.
#define ORV_MONO(name, width)                                                                                          \
    {                                                                                                                  \
#name,                                                                                                         \
        {                                                                                                              \
            width, false,                                                                                              \
                [](IntFloatConverter& c, const uint8_t* s, float* l, float*, int32_t n, float g, float, int32_t)       \
            { c.name(s, l, n, g); }                                                                                    \
        }                                                                                                              \
    }
// As the mono form, but with both outputs and a gain for each side; the shift is still dropped.
#define ORV_STEREO(name, width)                                                                                        \
    {                                                                                                                  \
#name,                                                                                                         \
        {                                                                                                              \
            width, true,                                                                                               \
                [](IntFloatConverter& c, const uint8_t* s, float* l, float* r, int32_t n, float g, float h, int32_t)   \
            { c.name(s, l, r, n, g, h); }                                                                              \
        }                                                                                                              \
    }
// The 32-bit integer reads take a shift as their last argument, so they need forms of their own.
// The width is fixed at 4 bytes.
#define ORV_MONO32(name)                                                                                               \
    {                                                                                                                  \
#name,                                                                                                         \
        {                                                                                                              \
            4, false,                                                                                                  \
                [](IntFloatConverter& c, const uint8_t* s, float* l, float*, int32_t n, float g, float, int32_t k)     \
            { c.name(s, l, n, g, k); }                                                                                 \
        }                                                                                                              \
    }
#define ORV_STEREO32(name)                                                                                             \
    {                                                                                                                  \
#name,                                                                                                         \
        {                                                                                                              \
            4, true,                                                                                                   \
                [](IntFloatConverter& c, const uint8_t* s, float* l, float* r, int32_t n, float g, float h, int32_t k) \
            { c.name(s, l, r, n, g, h, k); }                                                                           \
        }                                                                                                              \
    }

// The map is built on the first call and kept, so the returned reference stays valid for the rest
// of the program. A read missing here can't be run by name, and a fixture line naming it fails.
const std::map<std::string, ReadForm>& readForms()
{
    static const std::map<std::string, ReadForm> forms = {
        ORV_MONO(readInt8, 1),      ORV_STEREO(readInt8Stereo, 1),
        ORV_MONO(readUInt8, 1),     ORV_STEREO(readUInt8Stereo, 1),
        ORV_MONO(readInt16LE, 2),   ORV_STEREO(readInt16LEStereo, 2),
        ORV_MONO(readInt16BE, 2),   ORV_STEREO(readInt16BEStereo, 2),
        ORV_MONO(readInt24LE, 3),   ORV_STEREO(readInt24LEStereo, 3),
        ORV_MONO(readInt24BE, 3),   ORV_STEREO(readInt24BEStereo, 3),
        ORV_MONO32(readInt32LE),    ORV_STEREO32(readInt32LEStereo),
        ORV_MONO32(readInt32BE),    ORV_STEREO32(readInt32BEStereo),
        ORV_MONO(readFloat32LE, 4), ORV_STEREO(readFloat32LEStereo, 4),
        ORV_MONO(readFloat32BE, 4), ORV_STEREO(readFloat32BEStereo, 4),
    };
    return forms;
}

// Runs a read over source and answers the output bits, left then right.
std::vector<uint32_t> runRead(const std::string& name, const Bytes& source, float gainLeft, float gainRight,
                              int32_t shift)
{
    // at() throws for an unknown name instead of adding an empty form, which is why the fixture
    // test checks the name before it calls this.
    const ReadForm& form = readForms().at(name);
    // Twelve bytes of 24-bit data are 4 samples: a mono read is asked for 4, a stereo read for 2
    // frames.
    const int32_t samples = int32_t(source.size()) / form.bytes;
    const int32_t count = form.stereo ? samples / 2 : samples;
    // Both buffers start at -7, a value outside the normal sample range, so an output the read
    // skips shows up in the comparison instead of passing as silence.
    std::vector<float> left(size_t(count), -7.0f);
    std::vector<float> right(size_t(count), -7.0f);
    IntFloatConverterGeneric converter;
    form.read(converter, source.data(), left.data(), right.data(), count, gainLeft, gainRight, shift);
    std::vector<uint32_t> bits;
    // The sides are appended one after the other, not interleaved: two stereo frames give L0 L1 R0
    // R1. For a mono form the right buffer is left out.
    for (float value : left)
        bits.push_back(bitsOf(value));
    if (form.stereo)
        for (float value : right)
            bits.push_back(bitsOf(value));
    return bits;
}

TEST(IntFloatConverter, EveryReadMatchesAStructDecodeOfTheSameBytes)
{
    // reads.txt comes from makereads.py beside it (Python's struct module).
    std::ifstream fixture(std::string(ORV_SOURCE_DIR) + "/engine/tests/data/convert/reads.txt");
    // Without this check a missing fixture would run no cases and fail only at the count at the
    // end, with a less clear message.
    ASSERT_TRUE(fixture.is_open());
    std::map<std::string, int> casesPerRead;
    std::string line;
    // Each line holds the read's name, the shift, the left and right gains, the source bytes in
    // hex, then the expected outputs as hex words in runRead's order, up to the end of the line. A
    // blank line would leave the name empty and fail the assertion below.
    while (std::getline(fixture, line))
    {
        std::istringstream fields(line);
        std::string name, sourceHex;
        int32_t shift = 0;
        float gainLeft = 0.0f, gainRight = 0.0f;
        fields >> name >> shift >> gainLeft >> gainRight >> sourceHex;
        std::vector<uint32_t> expected;
        std::string word;
        while (fields >> word)
            expected.push_back(uint32_t(std::stoul(word, nullptr, 16)));
        ASSERT_EQ(readForms().count(name), 1u) << name;
        // The comparison is exact to the bit, with no tolerance, so a change in how a gain or
        // scale is applied can fail here even if the result sounds the same.
        EXPECT_EQ(runRead(name, fromHex(sourceHex), gainLeft, gainRight, shift), expected)
            << name << " shift " << shift << " gains " << gainLeft << " " << gainRight;
        casesPerRead[name]++;
    }
    // Names were checked against readForms above, so equal sizes mean that each form had at least
    // one line in the fixture.
    EXPECT_EQ(casesPerRead.size(), readForms().size());
}

TEST(IntFloatConverter, ReadsMapTheFormatLimits)
{
    struct Case
    {
        const char* read;
        const char* source;
        int32_t shift;
        float expected;
    };
    // Integer samples are divided by the size of their negative full scale, so -1.0 is reachable
    // and 1.0 is not: uint8 0xff gives (255 - 128) / 128 = 0.9921875. The shift moves a 32-bit
    // sample left before scaling: 0x00400000 shifted by 8 is 0x40000000, or 0.5. The value 1
    // shifted by 31 lands in the sign bit and must read as -1.0, not 1.0.
    const Case cases[] = {
        {"readUInt8", "80", 0, 0.0f},
        {"readUInt8", "00", 0, -1.0f},
        {"readUInt8", "ff", 0, 0.9921875f},
        {"readInt8", "80", 0, -1.0f},
        {"readInt16LE", "0080", 0, -1.0f},
        {"readInt16BE", "7fff", 0, 32767.0f / 32768.0f},
        {"readInt24LE", "000080", 0, -1.0f},
        {"readInt24LE", "ffff7f", 0, 8388607.0f / 8388608.0f},
        {"readInt24BE", "ffffff", 0, -1.0f / 8388608.0f},
        {"readInt32LE", "00004000", 8, 0.5f},
        {"readInt32LE", "01000000", 31, -1.0f},
        {"readInt32BE", "80000000", 0, -1.0f},
    };
    // Unit gains leave only the format's own scaling in the result. A mono read of one sample
    // gives a single word to compare.
    for (const Case& c : cases)
        EXPECT_EQ(runRead(c.read, fromHex(c.source), 1.0f, 1.0f, c.shift), std::vector<uint32_t>{bitsOf(c.expected)})
            << c.read << " " << c.source << " shift " << c.shift;
}

TEST(IntFloatConverter, FloatReadsWithUnitGainCopyTheBits)
{
    // A signalling NaN: multiplying, even by 1.0, would quiet it.
    const uint32_t signalling = 0x7f800001u;
    // Two samples with the same bits, so one expected vector serves both forms: the mono read
    // gives two samples, the stereo read one for each side.
    const Bytes little = {0x01, 0x00, 0x80, 0x7f, 0x01, 0x00, 0x80, 0x7f};
    const Bytes big = {0x7f, 0x80, 0x00, 0x01, 0x7f, 0x80, 0x00, 0x01};
    const std::vector<uint32_t> copied = {signalling, signalling};
    EXPECT_EQ(runRead("readFloat32LE", little, 1.0f, 1.0f, 0), copied);
    EXPECT_EQ(runRead("readFloat32BE", big, 1.0f, 1.0f, 0), copied);
    EXPECT_EQ(runRead("readFloat32LEStereo", little, 1.0f, 1.0f, 0), copied);
    EXPECT_EQ(runRead("readFloat32BEStereo", big, 1.0f, 1.0f, 0), copied);
    // With another gain the sample is multiplied.
    EXPECT_NE(runRead("readFloat32LE", little, 0.5f, 1.0f, 0)[0], signalling);
    // Index 1 is the right output. Only the right gain differs from 1.0 here, so the choice
    // between copying and multiplying has to respect the right side's gain too.
    EXPECT_NE(runRead("readFloat32LEStereo", little, 1.0f, 0.5f, 0)[1], signalling);
}

// A one-sample mono write with a flat gain of 1.0: the bytes and the peak.
using Write = std::function<float(IntFloatConverter&, float*, uint8_t*)>;

// The length of bytes also gives the sample's width: two hex digits per byte written.
struct WriteCase
{
    const char* what;
    Write write;
    float input;
    const char* bytes;
};

// The constants after the count of 1 are the end gain 1.0, the gain step 0.0, the starting peak
// 0.0 and no clearing of the source.
#define ORV_WRITE(name)                                                                                                \
    [](IntFloatConverter& c, float* s, uint8_t* d) { return c.name(s, d, 1, 1.0f, 0.0f, 0.0f, false); }
// The shift is pasted in as a literal, so the lambda needs no capture and fits the same Write
// signature.
#define ORV_WRITE32(name, shift)                                                                                       \
    [](IntFloatConverter& c, float* s, uint8_t* d) { return c.name(s, d, 1, 1.0f, 0.0f, 0.0f, false, shift); }

// The int8 write truncates: -0.0078 * 128 is about -0.998 and becomes 0, where rounding would give
// -1. The int16 write rounds halves away from zero, so 0.5 becomes 1 and -0.5 becomes -1. Clipping
// has to cope with rounding as well: 0.99999 * 32768 is about 32767.67, which rounds to 32768 and
// must be held at 32767.
TEST(IntFloatConverter, WritesScaleRoundAndClipPerFormat)
{
    // The int24 result goes toward minus infinity: -1/16777216 is half a step below zero and
    // becomes -1, bytes ffffff. For int32 the shift moves the full-scale value right and keeps its
    // sign. With a shift of 8, 0.5 is 0x40000000 and becomes 0x00400000, stored little-endian as
    // 00004000, while -1.0 becomes 0xff800000, stored as 000080ff.
    const WriteCase cases[] = {
        {"int8 clips at 127", ORV_WRITE(writeInt8), 0.999f, "7f"},
        {"int8 truncates", ORV_WRITE(writeInt8), -0.0078f, "00"},
        {"int8 lowest", ORV_WRITE(writeInt8), -2.0f, "80"},
        {"uint8 middle", ORV_WRITE(writeUInt8), 0.0f, "80"},
        {"uint8 highest", ORV_WRITE(writeUInt8), 1.0f, "ff"},
        {"uint8 lowest", ORV_WRITE(writeUInt8), -1.5f, "00"},
        {"int16 clips high", ORV_WRITE(writeInt16LE), 0.99999f, "ff7f"},
        {"int16 lowest", ORV_WRITE(writeInt16LE), -1.0f, "0080"},
        {"int16 half step up", ORV_WRITE(writeInt16LE), 0.5f / 32768.0f, "0100"},
        {"int16 half step down", ORV_WRITE(writeInt16LE), -0.5f / 32768.0f, "ffff"},
        {"int16 big-endian", ORV_WRITE(writeInt16BE), 0.5f / 32768.0f, "0001"},
        {"int24 highest", ORV_WRITE(writeInt24LE), 1.0f, "ffff7f"},
        {"int24 lowest", ORV_WRITE(writeInt24LE), -1.0f, "000080"},
        {"int24 half", ORV_WRITE(writeInt24LE), 0.5f, "000040"},
        {"int24 shifts toward minus", ORV_WRITE(writeInt24LE), -1.0f / 16777216.0f, "ffffff"},
        {"int24 big-endian", ORV_WRITE(writeInt24BE), 0.5f, "400000"},
        {"int32 highest", ORV_WRITE32(writeInt32LE, 0), 1.0f, "ffffff7f"},
        {"int32 lowest", ORV_WRITE32(writeInt32LE, 0), -1.0f, "00000080"},
        {"int32 shift 8 half", ORV_WRITE32(writeInt32LE, 8), 0.5f, "00004000"},
        {"int32 shift 8 highest", ORV_WRITE32(writeInt32LE, 8), 1.0f, "ffff7f00"},
        {"int32 shift 8 lowest", ORV_WRITE32(writeInt32LE, 8), -1.0f, "000080ff"},
        {"int32 big-endian", ORV_WRITE32(writeInt32BE, 8), 0.5f, "00400000"},
        {"float clipped high", ORV_WRITE(writeFloat32LEClipped), 1.5f, "0000803f"},
        {"float clipped low", ORV_WRITE(writeFloat32LEClipped), -3.0f, "000080bf"},
        {"float clipped big-endian", ORV_WRITE(writeFloat32BEClipped), 1.5f, "3f800000"},
        {"float unclipped", ORV_WRITE(writeFloat32LE), 1.5f, "0000c03f"},
        {"float unclipped big-endian", ORV_WRITE(writeFloat32BE), -3.0f, "c0400000"},
    };
    IntFloatConverterGeneric converter;
    for (const WriteCase& c : cases)
    {
        // The writes take a pointer to non-const samples, so each case gets its own copy of the
        // input.
        float source = c.input;
        // The filler makes bytes beyond the sample recognisable after the write.
        uint8_t written[4] = {0xee, 0xee, 0xee, 0xee};
        const float peak = c.write(converter, &source, written);
        const Bytes expected = fromHex(c.bytes);
        EXPECT_EQ(toHex(written, expected.size()), c.bytes) << c.what;
        // A 4-byte sample fills the whole buffer, so there is no byte after it to look at; reading
        // written[4] would be out of bounds.
        if (expected.size() < 4)
        {
            EXPECT_EQ(written[expected.size()], 0xee) << c.what << ": wrote past its sample";
        }
        // The peak is the magnitude before clipping: the clipped write of -3.0 stores -1.0 but
        // answers 3.0.
        EXPECT_EQ(peak, c.input < 0 ? -c.input : c.input) << c.what;
    }
}

// Converting a NaN to an integer is undefined in C++, so the writes need a defined result for it.
// Silence depends on the format: 0x80 for unsigned 8-bit, zero for the signed ones.
TEST(IntFloatConverter, IntegerWritesTurnNaNIntoSilence)
{
    const WriteCase cases[] = {
        {"int8", ORV_WRITE(writeInt8), 0.0f, "00"},
        {"uint8", ORV_WRITE(writeUInt8), 0.0f, "80"},
        {"int16", ORV_WRITE(writeInt16BE), 0.0f, "0000"},
        {"int24", ORV_WRITE(writeInt24LE), 0.0f, "000000"},
        {"int32", ORV_WRITE32(writeInt32LE, 4), 0.0f, "00000000"},
    };
    IntFloatConverterGeneric converter;
    for (const WriteCase& c : cases)
    {
        // Replaces the table's input column, which this loop doesn't read. A fresh NaN is set up
        // for each write.
        float source = std::numeric_limits<float>::quiet_NaN();
        uint8_t written[4] = {0xee, 0xee, 0xee, 0xee};
        // The peak has to stay at the 0.0 passed in. A NaN that got into it would fail this
        // comparison, since NaN equals nothing.
        EXPECT_EQ(c.write(converter, &source, written), 0.0f) << c.what;
        EXPECT_EQ(toHex(written, fromHex(c.bytes).size()), c.bytes) << c.what;
    }
}

// Copies instead of casting, as a byte buffer need not be aligned for floats. The bytes are taken
// in the host's order, so the little-endian writes read back correctly only on a little-endian
// host.
std::vector<float> floatsOf(const uint8_t* data, int32_t count)
{
    std::vector<float> values(static_cast<size_t>(count));
    std::memcpy(values.data(), data, values.size() * sizeof(float));
    return values;
}

TEST(IntFloatConverter, GainRampsEndAtGainEndAndPeaksStartFromTheGivenOne)
{
    IntFloatConverterGeneric converter;
    float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float twos[4] = {2.0f, 2.0f, 2.0f, 2.0f};
    // Room for 4 floats in each of the first two buffers and for 4 stereo frames in the
    // interleaved one.
    uint8_t first[16] = {}, second[16] = {}, interleaved[32] = {};

    // The gain passed is the one the last sample gets, and the step is added per sample. With an
    // end of 1.0, a step of 0.25 and 4 samples, the first gain is 1.0 - 3 * 0.25 = 0.25. Treating
    // the argument as the starting gain would give 1.0 to 1.75 instead.
    EXPECT_EQ(converter.writeFloat32LE(ones, first, 4, 1.0f, 0.25f, 0.0f, false), 1.0f);
    EXPECT_EQ(floatsOf(first, 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // A higher peak passed in stays.
    EXPECT_EQ(converter.writeFloat32LE(ones, first, 4, 1.0f, 0.25f, 3.0f, false), 3.0f);

    // Mix: A ramps, B stays at 0.5; the sum goes to both destinations.
    EXPECT_EQ(converter.writeFloat32LEClippedMix(ones, twos, first, second, 4, 1.0f, 0.5f, 0.25f, 0.0f, 0.0f, false),
              2.0f);
    // A contributes 0.25 to 1.0 and B a steady 2.0 * 0.5 = 1.0, so the sums run from 1.25 to 2.0.
    // All four clip to 1.0, while the returned peak is the unclipped 2.0.
    EXPECT_EQ(floatsOf(first, 4), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
    // The unclipped mix takes a single destination and stores the same sums as they are.
    EXPECT_EQ(converter.writeFloat32LEMix(ones, twos, first, 4, 1.0f, 0.5f, 0.25f, 0.0f, 0.0f, false), 2.0f);
    EXPECT_EQ(floatsOf(first, 4), (std::vector<float>{1.25f, 1.5f, 1.75f, 2.0f}));

    // Stereo: left ramps down to 0.5, right ramps up to 1.0; peaks through
    // the pointers, either of which may be null.
    float peakLeft = 0.0f, peakRight = 0.25f;
    // The left gains are 1.25, 1.0, 0.75, 0.5, since a negative step puts the start above the end.
    // The right gains 0.25 to 1.0 apply to samples of 2.0 and give 0.5, 1.0, 1.5, 2.0. Frames are
    // stored left first.
    converter.writeFloat32LEStereo(ones, twos, interleaved, 4, 0.5f, 1.0f, -0.25f, 0.25f, &peakLeft, &peakRight, false);
    EXPECT_EQ(floatsOf(interleaved, 8), (std::vector<float>{1.25f, 0.5f, 1.0f, 1.0f, 0.75f, 1.5f, 0.5f, 2.0f}));
    // The left peak comes from the first frame, the right one from the last. Peaks are taken after
    // the gain, and the right one rises from the 0.25 it was given.
    EXPECT_EQ(peakLeft, 1.25f);
    EXPECT_EQ(peakRight, 2.0f);
    converter.writeFloat32LEStereo(ones, twos, interleaved, 4, 1.0f, 1.0f, 0.0f, 0.0f, nullptr, nullptr, false);
    EXPECT_EQ(floatsOf(interleaved, 2), (std::vector<float>{1.0f, 2.0f}));

    // Integer forms ramp the same way: 16-bit of 0.25 .. 1.0.
    int16_t samples[4] = {};
    // 0.25 * 32768 is 8192 and each step adds as much again. The last sample would reach 32768, so
    // it is clipped to 32767.
    converter.writeInt16LE(ones, samples, 4, 1.0f, 0.25f, 0.0f, false);
    EXPECT_EQ(std::vector<int16_t>(samples, samples + 4), (std::vector<int16_t>{8192, 16384, 24576, 32767}));
}

TEST(IntFloatConverter, ClearSourceZeroesEverySourceAfterConverting)
{
    IntFloatConverterGeneric converter;
    // Returns a new vector on each call, so it serves both to refill a source and as the unchanged
    // copy to compare with.
    auto filled = [] { return std::vector<float>{0.5f, -0.5f, 0.25f}; };
    const std::vector<float> zeros(3, 0.0f);
    uint8_t out[64] = {};

    std::vector<float> mono = filled();
    converter.writeInt24BE(mono.data(), out, 3, 1.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(mono, filled());
    // The same write as above with clearing turned on. The byte check below looks at this second
    // call's output: had the source been zeroed before converting, the bytes would be zero instead
    // of 0.5, -0.5 and 0.25.
    converter.writeInt24BE(mono.data(), out, 3, 1.0f, 0.0f, 0.0f, true);
    EXPECT_EQ(mono, zeros);
    EXPECT_EQ(toHex(out, 9), "400000c00000200000");

    std::vector<float> a = filled(), b = filled();
    // The second destination starts at out + 12 because three 32-bit samples take 12 bytes, so the
    // two don't overlap. The first sum is 0.5 * 0.5 + 0.5 * 0.5 = 0.5, or 0x40000000.
    converter.writeInt32LEMix(a.data(), b.data(), out, out + 12, 3, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, true, 0);
    EXPECT_EQ(a, zeros);
    EXPECT_EQ(b, zeros);
    EXPECT_EQ(toHex(out, 4), "00000040");

    std::vector<float> left = filled(), right = filled();
    // Clearing must work without peak pointers as well. Scaled around 128, 0.5 gives 192 (c0),
    // -0.5 gives 64 (40) and 0.25 gives 160 (a0), and each value appears twice because both sides
    // hold the same samples.
    converter.writeUInt8Stereo(left.data(), right.data(), out, 3, 1.0f, 1.0f, 0.0f, 0.0f, nullptr, nullptr, true);
    EXPECT_EQ(left, zeros);
    EXPECT_EQ(right, zeros);
    EXPECT_EQ(toHex(out, 6), "c0c04040a0a0");
}

}  // namespace
