/*
 * Converts audio samples between packed byte formats (8-, 16-, 24- and 32-bit integers and 32-bit
 * floats, in both byte orders) and float buffers with a nominal range of -1 to 1. The public read
 * and write methods pick a format struct and hand it to a loop template, which walks the bytes and
 * calls the struct's decode or encode. Reads decode first and then apply a fixed gain; writes
 * apply a ramped gain, track the highest magnitude, encode, and on request zero the sources
 * afterwards. Conversions keep nothing in the object between calls: ramp position and peak travel
 * through parameters and results.
 */
#include "engine/convert/intfloatconvertergeneric.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace
{

// Sample formats: how one sample is taken from its bytes (decode, in signal
// units before the gain) and put into them (encode, from a gained sample).
// Byte order is spelled out byte by byte, so the code does not depend on the
// host's order or on alignment.

uint32_t loadLE32(const uint8_t* p)
{
    // The bytes are widened to uint32_t before shifting, so a top byte of 0x80 or more does not
    // pass through a signed int. The bytes 00 00 80 3F give 0x3F800000, which is 1.0f as a float.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Takes the most significant byte from the lowest address: 3F 80 00 00 gives 0x3F800000.
uint32_t loadBE32(const uint8_t* p)
{
    return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

// Inverse of loadLE32: the narrowing casts keep the low eight bits of each shifted value, so the
// order of the four stores does not matter.
void storeLE32(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

// Inverse of loadBE32; the lowest byte of the value goes to the highest address.
void storeBE32(uint8_t* p, uint32_t value)
{
    p[3] = uint8_t(value);
    p[2] = uint8_t(value >> 8);
    p[1] = uint8_t(value >> 16);
    p[0] = uint8_t(value >> 24);
}

// Reinterprets the bits instead of converting the number. memcpy is the defined way to do this, as
// reading a uint32_t through a float pointer would break the aliasing rules.
float bitsToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Counterpart of bitsToFloat, used by the float formats so that their byte stores can work on an
// integer.
uint32_t floatToBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Integer formats write a NaN sample as silence: it has no integer value.
bool isNaN(float sample)
{
    // NaN is the one float value that differs from itself. Compiler options that assume there are
    // no NaNs, such as -ffast-math, may fold this to false, and the encoders would then convert
    // NaN to an integer, which is undefined.
    return sample != sample;
}

// Rounds half away from zero; v must lie inside the int32 range.
int32_t roundHalfAway(double v)
{
    // The half is added in double because float has no room for it at larger sizes: 8388609.0f +
    // 0.5f becomes 8388610 in float, while double holds 8388609.5 and truncates to 8388609. The
    // lower limit also works: -2147483648 - 0.5 truncates back to -2147483648.
    return int32_t(v >= 0.0 ? v + 0.5 : v - 0.5);
}

// Signed 8-bit samples with a full scale of 128. Encoding truncates toward zero, unlike the 16-bit
// and 32-bit formats, which round.
struct Int8
{
    static constexpr int kBytes = 1;
    // The int8_t cast restores the sign: byte 0x80 becomes -128 and so -1.0, byte 0x40 becomes
    // 0.5. Multiplying by a power of two is exact here.
    static float decode(const uint8_t* p, int32_t) { return float(int8_t(p[0])) * (1.0f / 128.0f); }
    static void encode(uint8_t* p, float sample, int32_t)
    {
        const float v = isNaN(sample) ? 0.0f : sample * 128.0f;
        // The limits are tested before the cast, since converting a float outside the int32 range
        // is undefined; this also covers infinities. A sample of 0.5 gives 64, 1.0 is held at 127,
        // and -1.0 gives -128, stored as 0x80.
        p[0] = uint8_t(v >= 127.0f ? 127 : v < -128.0f ? -128 : int32_t(v));
    }
};

// Unsigned 8-bit samples with the zero line at 128: byte 0 is -1.0, 128 is 0.0 and 255 is
// 0.9921875.
struct UInt8
{
    static constexpr int kBytes = 1;
    static float decode(const uint8_t* p, int32_t) { return float(int32_t(p[0]) - 128) * (1.0f / 128.0f); }
    static void encode(uint8_t* p, float sample, int32_t)
    {
        // Silence is the midpoint 128 in this format, so NaN maps to 128 and not to 0, which would
        // be full negative scale.
        const float v = isNaN(sample) ? 128.0f : sample * 128.0f + 128.0f;
        // Truncation happens after the offset was added, so it rounds down on both sides of
        // silence. A sample of -0.004 gives 127.488 and is stored as 127, one step below the
        // midpoint, whereas Int8 turns the same sample into 0.
        p[0] = uint8_t(v >= 255.0f ? 255 : v < 0.0f ? 0 : int32_t(v));
    }
};

// Shared by both 16-bit byte orders; they differ merely in how the two bytes of the result are
// stored.
int16_t encode16(float sample)
{
    // Full scale is 32768, so 0.5 becomes 16384, while 1.0 lies one step above the largest int16
    // and is clipped by the next test.
    const float v = isNaN(sample) ? 0.0f : sample * 32768.0f;
    if (v >= 32767.0f)
        return 32767;
    if (v < -32768.0f)
        return -32768;
    // Rounds half away from zero. The tests above leave -32768 up to just under 32767, and adding
    // or subtracting the half cannot leave the int16 range after truncation: -32768.5 truncates to
    // -32768.
    return int16_t(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

// Signed 16-bit samples, low byte first. Both branches of decode must give the same value for the
// same bytes.
struct Int16LE
{
    static constexpr int kBytes = 2;
    static float decode(const uint8_t* p, int32_t)
    {
        // On a little-endian processor a plain load, which the compiler
        // turns into vector conversions over a whole read.
        if constexpr (std::endian::native == std::endian::little)
        {
            int16_t value;
            // memcpy allows an odd address, which a load through an int16_t pointer would not.
            std::memcpy(&value, p, sizeof value);
            return float(value) * (1.0f / 32768.0f);
        }
        // The bytes are joined as int, cut to 16 bits and then read as signed: 00 80 gives 0x8000,
        // which is -32768 and so -1.0. Without the int16_t cast it would decode as +1.0.
        return float(int16_t(uint16_t(p[0] | p[1] << 8))) * (1.0f / 32768.0f);
    }
    static void encode(uint8_t* p, float sample, int32_t)
    {
        const uint16_t value = uint16_t(encode16(sample));
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
    }
};

// Same values as Int16LE with the bytes swapped: 40 00 decodes to 0.5.
struct Int16BE
{
    static constexpr int kBytes = 2;
    static float decode(const uint8_t* p, int32_t)
    {
        return float(int16_t(uint16_t(p[1] | p[0] << 8))) * (1.0f / 32768.0f);
    }
    static void encode(uint8_t* p, float sample, int32_t)
    {
        const uint16_t value = uint16_t(encode16(sample));
        p[1] = uint8_t(value);
        p[0] = uint8_t(value >> 8);
    }
};

// The 24-bit value (-8388608..8388607) of a gained sample.
int32_t encode24(float sample)
{
    // Scales to the full 32-bit range first; the low 8 bits are dropped at the end. A sample of
    // 0.5 becomes 1073741824 and, after the shift, 4194304.
    const float v = isNaN(sample) ? 0.0f : sample * 2147483648.0f;
    // 2147483392 is 8388607 * 256, the point from which the result is the largest 24-bit value.
    // Testing here also keeps values of 2147483648 and above away from the int32 conversion.
    if (v >= 2147483392.0f)
        return 8388607;
    if (v < -2147483648.0f)
        return -8388608;
    // The arithmetic right shift rounds toward negative infinity: 300 becomes 1, while -300
    // becomes -2. The lower limit -2147483648 passes the test above and yields -8388608.
    return roundHalfAway(double(v)) >> 8;
}

// Three bytes, most significant first, to a signed value.
int32_t assemble24(uint8_t high, uint8_t middle, uint8_t low)
{
    // The int8_t cast spreads the sign of the high byte over the upper bits, and the shift is done
    // unsigned. FF, FF, FE gives 0xFFFFFFFE, which is -2.
    return int32_t(uint32_t(int32_t(int8_t(high))) << 16 | uint32_t(middle) << 8 | uint32_t(low));
}

// Packed 24-bit samples, low byte first, with no padding byte, so consecutive samples lie three
// bytes apart. A 24-bit value fits a float exactly, so decoding loses nothing before the gain.
struct Int24LE
{
    static constexpr int kBytes = 3;
    static float decode(const uint8_t* p, int32_t) { return float(assemble24(p[2], p[1], p[0])) * (1.0f / 8388608.0f); }
    static void encode(uint8_t* p, float sample, int32_t)
    {
        // The top byte of this word merely repeats the sign, so storing the lower three bytes is
        // enough: -1 is written as FF FF FF.
        const uint32_t value = uint32_t(encode24(sample));
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        p[2] = uint8_t(value >> 16);
    }
};

// Same values as Int24LE, high byte first: 40 00 00 decodes to 0.5.
struct Int24BE
{
    static constexpr int kBytes = 3;
    static float decode(const uint8_t* p, int32_t) { return float(assemble24(p[0], p[1], p[2])) * (1.0f / 8388608.0f); }
    static void encode(uint8_t* p, float sample, int32_t)
    {
        const uint32_t value = uint32_t(encode24(sample));
        p[2] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        p[0] = uint8_t(value >> 16);
    }
};

// The container value of a gained sample, (32 - shift) significant bits
// right-aligned.
int32_t encode32(float sample, int32_t shift)
{
    // Keeps the shift within 0..31, because shifting a 32-bit value by 32 or more, or by a
    // negative amount, is undefined. A shift of 32 therefore acts like 0.
    shift &= 31;
    // The scale is 2 to the power (31 - shift): 2147483648 for shift 0, 8388608 for shift 8. The
    // unsigned 1u is what makes room for the bit 31 case. With shift 8, a sample of 0.5 becomes
    // 4194304.
    const float scale = float(1u << (31 - shift));
    const float v = isNaN(sample) ? 0.0f : sample * scale;
    // Compares with the scale and not with the largest integer, since float cannot hold
    // 2147483647. With shift 8, a sample of 1.0 gives INT32_MAX >> 8, which is 8388607.
    if (v >= scale)
        return INT32_MAX >> shift;
    // The negative full scale itself is not clipped but converted: with shift 8, -1.0 gives
    // -8388608, the same value this branch returns for anything lower.
    if (v < -scale)
        return INT32_MIN >> shift;
    return roundHalfAway(double(v));
}

// The stored value moved up by shift (bits out of the top dropped), scaled.
float decode32(uint32_t stored, int32_t shift)
{
    // Moving the value to the top puts its own sign bit into bit 31, so the unused upper bits of
    // the container may hold anything. With shift 8, 0x00400000 becomes 0x40000000 and 0.5;
    // 0x00800000 becomes 0x80000000 and -1.0. The conversion to float rounds to 24 significant
    // bits, so 0x7FFFFFFF with shift 0 reads as exactly 1.0.
    return float(int32_t(stored << (shift & 31))) * (1.0f / 2147483648.0f);
}

// 32-bit containers, low byte first. This and Int32BE are the formats that use the shift argument;
// the others accept it so that the loop templates can call them in the same way.
struct Int32LE
{
    static constexpr int kBytes = 4;
    static float decode(const uint8_t* p, int32_t shift) { return decode32(loadLE32(p), shift); }
    static void encode(uint8_t* p, float sample, int32_t shift) { storeLE32(p, uint32_t(encode32(sample, shift))); }
};

// Same container values as Int32LE, with the high byte at the lowest address.
struct Int32BE
{
    static constexpr int kBytes = 4;
    static float decode(const uint8_t* p, int32_t shift) { return decode32(loadBE32(p), shift); }
    static void encode(uint8_t* p, float sample, int32_t shift) { storeBE32(p, uint32_t(encode32(sample, shift))); }
};

// Limits a sample to -1..1. NaN fails both comparisons and is returned unchanged, so the clipped
// float formats can still store a NaN.
float clipUnit(float sample)
{
    return sample > 1.0f ? 1.0f : sample < -1.0f ? -1.0f : sample;
}

// Float samples stored without limiting: a gained sample of 1.5 is written as 1.5.
struct Float32LE
{
    static constexpr int kBytes = 4;
    static float decode(const uint8_t* p, int32_t) { return bitsToFloat(loadLE32(p)); }
    static void encode(uint8_t* p, float sample, int32_t) { storeLE32(p, floatToBits(sample)); }
    // Bits as stored, for the copies without gain.
    static uint32_t load(const uint8_t* p) { return loadLE32(p); }
};

// Float32LE with the bytes in the opposite order; 1.0 is stored as 3F 80 00 00.
struct Float32BE
{
    static constexpr int kBytes = 4;
    static float decode(const uint8_t* p, int32_t) { return bitsToFloat(loadBE32(p)); }
    static void encode(uint8_t* p, float sample, int32_t) { storeBE32(p, floatToBits(sample)); }
    static uint32_t load(const uint8_t* p) { return loadBE32(p); }
};

// Write-side format: it has no decode, so it can be used with the write templates but not with
// readMono or readStereo.
struct ClippedFloat32LE
{
    static constexpr int kBytes = 4;
    static void encode(uint8_t* p, float sample, int32_t) { storeLE32(p, floatToBits(clipUnit(sample))); }
};

struct ClippedFloat32BE
{
    static constexpr int kBytes = 4;
    static void encode(uint8_t* p, float sample, int32_t) { storeBE32(p, floatToBits(clipUnit(sample))); }
};

// Decodes count consecutive samples. The source must hold count * Format::kBytes bytes and may
// start at any address. A count of zero or less does nothing.
template<class Format>
void readMono(const void* source, float* destination, int32_t count, float gain, int32_t shift)
{
    const auto* p = static_cast<const uint8_t*>(source);
    for (int32_t i = 0; i < count; i++, p += Format::kBytes)
        destination[i] = Format::decode(p, shift) * gain;
}

// Splits interleaved frames, left sample first, into two buffers. The source must hold 2 * count *
// Format::kBytes bytes: count is in frames, so 100 frames of 24-bit samples take 600 bytes.
template<class Format>
void readStereo(const void* source, float* left, float* right, int32_t count, float gainLeft, float gainRight,
                int32_t shift)
{
    const auto* p = static_cast<const uint8_t*>(source);
    for (int32_t i = 0; i < count; i++, p += 2 * Format::kBytes)
    {
        left[i] = Format::decode(p, shift) * gainLeft;
        right[i] = Format::decode(p + Format::kBytes, shift) * gainRight;
    }
}

// Float reads move the stored bits unchanged when no gain applies: a plain
// copy keeps every bit pattern (also signalling NaNs) and costs least.
template<class Format>
void readFloatMono(const void* source, float* destination, int32_t count, float gain)
{
    // Must come before the memcpy below: size_t(count) would turn a negative count into a huge
    // length.
    if (count <= 0)
        return;
    if (gain != 1.0f)
    {
        readMono<Format>(source, destination, count, gain, 0);
        return;
    }
    if constexpr (std::is_same_v<Format, Float32LE>)
    {
        std::memcpy(destination, source, size_t(count) * sizeof(float));
    }
    else
    {
        const auto* p = static_cast<const uint8_t*>(source);
        for (int32_t i = 0; i < count; i++, p += 4)
            destination[i] = bitsToFloat(Format::load(p));
    }
}

// Stereo form of readFloatMono. The plain path needs both gains to be 1.0; if one differs, both
// channels go through the multiplication. No check of count is needed, as the loops do nothing for
// zero or less.
template<class Format>
void readFloatStereo(const void* source, float* left, float* right, int32_t count, float gainLeft, float gainRight)
{
    if (gainLeft != 1.0f || gainRight != 1.0f)
    {
        readStereo<Format>(source, left, right, count, gainLeft, gainRight, 0);
        return;
    }
    const auto* p = static_cast<const uint8_t*>(source);
    for (int32_t i = 0; i < count; i++, p += 8)
    {
        left[i] = bitsToFloat(Format::load(p));
        right[i] = bitsToFloat(Format::load(p + 4));
    }
}

// The gain before the first sample of a ramp: the ramp adds gainStep before
// each sample, so that the last of count samples gets gainEnd.
float rampStart(int32_t count, float gainEnd, float gainStep)
{
    // With count 4, gainEnd 1.0 and gainStep 0.25 this gives 0.0, and the samples get 0.25, 0.5,
    // 0.75 and 1.0. A step of 0 gives a constant gain. The loops build the gain by repeated
    // addition, so the last value can differ from gainEnd by float rounding.
    return gainEnd - float(count) * gainStep;
}

// A NaN sample comes back as NaN, and NaN > peak is false, so it does not change the peak.
float magnitude(float sample)
{
    return sample < 0.0f ? -sample : sample;
}

void clear(float* source, int32_t count)
{
    // Guards the conversion to size_t, which would make a negative count a huge length. All-zero
    // bytes are 0.0f.
    if (count > 0)
        std::memset(source, 0, size_t(count) * sizeof(float));
}

// Writes one channel and returns the larger of the incoming peak and the highest magnitude met, so
// a caller can pass the result of one block into the next. With no samples the peak comes back
// unchanged.
template<class Format>
float writeMono(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                bool clearSource, int32_t shift)
{
    auto* p = static_cast<uint8_t*>(destination);
    float gain = rampStart(count, gainEnd, gainStep);
    for (int32_t i = 0; i < count; i++, p += Format::kBytes)
    {
        gain += gainStep;
        const float sample = source[i] * gain;
        // The peak is taken after the gain but before the format clips. A sample of 1.5 written as
        // Int16LE is stored as 32767 yet raises the peak to 1.5, so the result can show by how
        // much the signal exceeded full scale.
        if (magnitude(sample) > peak)
            peak = magnitude(sample);
        Format::encode(p, sample, shift);
    }
    // Clearing has to wait until the loop has read the samples.
    if (clearSource)
        clear(source, count);
    return peak;
}

// Sums two sources, each with its own gain ramp, and writes the same result to one or two
// destinations. destinationA is required; destinationB may be null. The returned peak is that of
// the sum, not of the single sources: 0.75 and 0.75 at gain 1.0 give 1.5.
template<class Format>
float writeMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count, float gainEndA,
               float gainEndB, float gainStepA, float gainStepB, float peak, bool clearSource, int32_t shift)
{
    auto* a = static_cast<uint8_t*>(destinationA);
    auto* b = static_cast<uint8_t*>(destinationB);
    float gainA = rampStart(count, gainEndA, gainStepA);
    float gainB = rampStart(count, gainEndB, gainStepB);
    for (int32_t i = 0; i < count; i++)
    {
        gainA += gainStepA;
        gainB += gainStepB;
        const float sample = sourceA[i] * gainA + sourceB[i] * gainB;
        if (magnitude(sample) > peak)
            peak = magnitude(sample);
        // Positions are computed from the index, so the possibly null b is not advanced as a
        // pointer.
        Format::encode(a + i * Format::kBytes, sample, shift);
        if (b)
            Format::encode(b + i * Format::kBytes, sample, shift);
    }
    if (clearSource)
    {
        clear(sourceA, count);
        clear(sourceB, count);
    }
    return peak;
}

// Interleaves two sources, left first, with separate ramps and peaks. It takes no shift and passes
// 0 to encode, so a 32-bit integer format used here would be written at full width. The two peak
// pointers should refer to different variables, because with a shared one the right result would
// overwrite the left.
template<class Format>
void writeStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count, float gainEndLeft,
                 float gainEndRight, float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                 bool clearSource)
{
    auto* p = static_cast<uint8_t*>(destination);
    float gainLeft = rampStart(count, gainEndLeft, gainStepLeft);
    float gainRight = rampStart(count, gainEndRight, gainStepRight);
    // The caller's peaks are the starting values, so they must be set before the call and can run
    // on over several blocks. A null pointer means that channel's peak is not reported.
    float highestLeft = peakLeft ? *peakLeft : 0.0f;
    float highestRight = peakRight ? *peakRight : 0.0f;
    for (int32_t i = 0; i < count; i++, p += 2 * Format::kBytes)
    {
        gainLeft += gainStepLeft;
        gainRight += gainStepRight;
        const float left = sourceLeft[i] * gainLeft;
        const float right = sourceRight[i] * gainRight;
        if (magnitude(left) > highestLeft)
            highestLeft = magnitude(left);
        if (magnitude(right) > highestRight)
            highestRight = magnitude(right);
        Format::encode(p, left, 0);
        Format::encode(p + Format::kBytes, right, 0);
    }
    if (peakLeft)
        *peakLeft = highestLeft;
    if (peakRight)
        *peakRight = highestRight;
    if (clearSource)
    {
        clear(sourceLeft, count);
        clear(sourceRight, count);
    }
}

}  // namespace

// Ends the object's life, so it must have been created with new, and no member may be used after
// this call.
void IntFloatConverterGeneric::release()
{
    delete this;
}

int32_t IntFloatConverterGeneric::getModuleId()
{
    return 0;
}

int32_t IntFloatConverterGeneric::getModuleFlags()
{
    return 0;
}

// Needs count source bytes; a byte of 0x80 with gain 1.0 gives -1.0.
void IntFloatConverterGeneric::readInt8(const void* source, float* destination, int32_t count, float gain)
{
    readMono<Int8>(source, destination, count, gain, 0);
}

// Each frame is two bytes, left then right, and each channel has its own constant gain.
void IntFloatConverterGeneric::readInt8Stereo(const void* source, float* left, float* right, int32_t count,
                                              float gainLeft, float gainRight)
{
    readStereo<Int8>(source, left, right, count, gainLeft, gainRight, 0);
}

// The offset of 128 is removed before the gain, so a silent byte stays 0.0 whatever finite gain is
// given.
void IntFloatConverterGeneric::readUInt8(const void* source, float* destination, int32_t count, float gain)
{
    readMono<UInt8>(source, destination, count, gain, 0);
}

void IntFloatConverterGeneric::readUInt8Stereo(const void* source, float* left, float* right, int32_t count,
                                               float gainLeft, float gainRight)
{
    readStereo<UInt8>(source, left, right, count, gainLeft, gainRight, 0);
}

// The bytes 00 40 give 0.5 times the gain.
void IntFloatConverterGeneric::readInt16LE(const void* source, float* destination, int32_t count, float gain)
{
    readMono<Int16LE>(source, destination, count, gain, 0);
}

void IntFloatConverterGeneric::readInt16LEStereo(const void* source, float* left, float* right, int32_t count,
                                                 float gainLeft, float gainRight)
{
    readStereo<Int16LE>(source, left, right, count, gainLeft, gainRight, 0);
}

// The bytes 40 00 give 0.5 times the gain, on hosts of either byte order.
void IntFloatConverterGeneric::readInt16BE(const void* source, float* destination, int32_t count, float gain)
{
    readMono<Int16BE>(source, destination, count, gain, 0);
}

void IntFloatConverterGeneric::readInt16BEStereo(const void* source, float* left, float* right, int32_t count,
                                                 float gainLeft, float gainRight)
{
    readStereo<Int16BE>(source, left, right, count, gainLeft, gainRight, 0);
}

void IntFloatConverterGeneric::readInt24LE(const void* source, float* destination, int32_t count, float gain)
{
    readMono<Int24LE>(source, destination, count, gain, 0);
}

// A frame is six bytes, so the right sample starts three bytes after the left.
void IntFloatConverterGeneric::readInt24LEStereo(const void* source, float* left, float* right, int32_t count,
                                                 float gainLeft, float gainRight)
{
    readStereo<Int24LE>(source, left, right, count, gainLeft, gainRight, 0);
}

void IntFloatConverterGeneric::readInt24BE(const void* source, float* destination, int32_t count, float gain)
{
    readMono<Int24BE>(source, destination, count, gain, 0);
}

void IntFloatConverterGeneric::readInt24BEStereo(const void* source, float* left, float* right, int32_t count,
                                                 float gainLeft, float gainRight)
{
    readStereo<Int24BE>(source, left, right, count, gainLeft, gainRight, 0);
}

// shift is the number of unused high bits in the container and must match the data. The bytes 00
// 00 40 00 give 0.5 with shift 8, but 0.001953125 with shift 0.
void IntFloatConverterGeneric::readInt32LE(const void* source, float* destination, int32_t count, float gain,
                                           int32_t shift)
{
    readMono<Int32LE>(source, destination, count, gain, shift);
}

void IntFloatConverterGeneric::readInt32LEStereo(const void* source, float* left, float* right, int32_t count,
                                                 float gainLeft, float gainRight, int32_t shift)
{
    readStereo<Int32LE>(source, left, right, count, gainLeft, gainRight, shift);
}

void IntFloatConverterGeneric::readInt32BE(const void* source, float* destination, int32_t count, float gain,
                                           int32_t shift)
{
    readMono<Int32BE>(source, destination, count, gain, shift);
}

// One shift applies to both channels.
void IntFloatConverterGeneric::readInt32BEStereo(const void* source, float* left, float* right, int32_t count,
                                                 float gainLeft, float gainRight, int32_t shift)
{
    readStereo<Int32BE>(source, left, right, count, gainLeft, gainRight, shift);
}

// With a gain of exactly 1.0 the stored floats arrive unchanged, including values outside -1..1;
// other gains go through a multiplication.
void IntFloatConverterGeneric::readFloat32LE(const void* source, float* destination, int32_t count, float gain)
{
    readFloatMono<Float32LE>(source, destination, count, gain);
}

void IntFloatConverterGeneric::readFloat32LEStereo(const void* source, float* left, float* right, int32_t count,
                                                   float gainLeft, float gainRight)
{
    readFloatStereo<Float32LE>(source, left, right, count, gainLeft, gainRight);
}

// Swaps the byte order even when no gain applies, so there is no block copy on this path.
void IntFloatConverterGeneric::readFloat32BE(const void* source, float* destination, int32_t count, float gain)
{
    readFloatMono<Float32BE>(source, destination, count, gain);
}

void IntFloatConverterGeneric::readFloat32BEStereo(const void* source, float* left, float* right, int32_t count,
                                                   float gainLeft, float gainRight)
{
    readFloatStereo<Float32BE>(source, left, right, count, gainLeft, gainRight);
}

// The stored samples are limited to -1..1, but the returned peak is not: a gained sample of 1.5 is
// written as 1.0 and reported as 1.5 if the incoming peak was lower.
float IntFloatConverterGeneric::writeFloat32LEClipped(float* source, void* destination, int32_t count, float gainEnd,
                                                      float gainStep, float peak, bool clearSource)
{
    return writeMono<ClippedFloat32LE>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeFloat32BEClipped(float* source, void* destination, int32_t count, float gainEnd,
                                                      float gainStep, float peak, bool clearSource)
{
    return writeMono<ClippedFloat32BE>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}

// Clips the sum and not the single sources, so 0.75 and -0.5 at gain 1.0 are stored as 0.25.
// destinationB may be null.
float IntFloatConverterGeneric::writeFloat32LEClippedMix(float* sourceA, float* sourceB, void* destinationA,
                                                         void* destinationB, int32_t count, float gainEndA,
                                                         float gainEndB, float gainStepA, float gainStepB, float peak,
                                                         bool clearSource)
{
    return writeMix<ClippedFloat32LE>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB,
                                      gainStepA, gainStepB, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeFloat32BEClippedMix(float* sourceA, float* sourceB, void* destinationA,
                                                         void* destinationB, int32_t count, float gainEndA,
                                                         float gainEndB, float gainStepA, float gainStepB, float peak,
                                                         bool clearSource)
{
    return writeMix<ClippedFloat32BE>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB,
                                      gainStepA, gainStepB, peak, clearSource, 0);
}

// gainEnd is the gain of the last sample; the ramp leads up to it in steps of gainStep.
float IntFloatConverterGeneric::writeInt8(float* source, void* destination, int32_t count, float gainEnd,
                                          float gainStep, float peak, bool clearSource)
{
    return writeMono<Int8>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeInt8Mix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                             int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                             float gainStepB, float peak, bool clearSource)
{
    return writeMix<Int8>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB, gainStepA, gainStepB,
                          peak, clearSource, 0);
}

// Silence is written as 128, also for NaN samples.
float IntFloatConverterGeneric::writeUInt8(float* source, void* destination, int32_t count, float gainEnd,
                                           float gainStep, float peak, bool clearSource)
{
    return writeMono<UInt8>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeUInt8Mix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                              int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                              float gainStepB, float peak, bool clearSource)
{
    return writeMix<UInt8>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB, gainStepA,
                           gainStepB, peak, clearSource, 0);
}

// A gained sample of 0.5 is written as 00 40.
float IntFloatConverterGeneric::writeInt16LE(float* source, void* destination, int32_t count, float gainEnd,
                                             float gainStep, float peak, bool clearSource)
{
    return writeMono<Int16LE>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeInt16BE(float* source, void* destination, int32_t count, float gainEnd,
                                             float gainStep, float peak, bool clearSource)
{
    return writeMono<Int16BE>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeInt16LEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                                int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                                float gainStepB, float peak, bool clearSource)
{
    return writeMix<Int16LE>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB, gainStepA,
                             gainStepB, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeInt16BEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                                int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                                float gainStepB, float peak, bool clearSource)
{
    return writeMix<Int16BE>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB, gainStepA,
                             gainStepB, peak, clearSource, 0);
}

// Writes three bytes per sample, so the destination needs 3 * count bytes.
float IntFloatConverterGeneric::writeInt24LE(float* source, void* destination, int32_t count, float gainEnd,
                                             float gainStep, float peak, bool clearSource)
{
    return writeMono<Int24LE>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeInt24BE(float* source, void* destination, int32_t count, float gainEnd,
                                             float gainStep, float peak, bool clearSource)
{
    return writeMono<Int24BE>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeInt24LEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                                int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                                float gainStepB, float peak, bool clearSource)
{
    return writeMix<Int24LE>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB, gainStepA,
                             gainStepB, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeInt24BEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                                int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                                float gainStepB, float peak, bool clearSource)
{
    return writeMix<Int24BE>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB, gainStepA,
                             gainStepB, peak, clearSource, 0);
}

// The value is placed in the low bits of the container, with the sign carried into the upper ones.
// With shift 8, 0.5 is written as 00 00 40 00 and -0.5 as 00 00 C0 FF.
float IntFloatConverterGeneric::writeInt32LE(float* source, void* destination, int32_t count, float gainEnd,
                                             float gainStep, float peak, bool clearSource, int32_t shift)
{
    return writeMono<Int32LE>(source, destination, count, gainEnd, gainStep, peak, clearSource, shift);
}

// With shift 8, 0.5 is written as 00 40 00 00.
float IntFloatConverterGeneric::writeInt32BE(float* source, void* destination, int32_t count, float gainEnd,
                                             float gainStep, float peak, bool clearSource, int32_t shift)
{
    return writeMono<Int32BE>(source, destination, count, gainEnd, gainStep, peak, clearSource, shift);
}

// The same shift is used for both destinations, which receive identical bytes.
float IntFloatConverterGeneric::writeInt32LEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                                int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                                float gainStepB, float peak, bool clearSource, int32_t shift)
{
    return writeMix<Int32LE>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB, gainStepA,
                             gainStepB, peak, clearSource, shift);
}

float IntFloatConverterGeneric::writeInt32BEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                                int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                                float gainStepB, float peak, bool clearSource, int32_t shift)
{
    return writeMix<Int32BE>(sourceA, sourceB, destinationA, destinationB, count, gainEndA, gainEndB, gainStepA,
                             gainStepB, peak, clearSource, shift);
}

// Peaks come back through the two pointers instead of a return value, and either may be null.
void IntFloatConverterGeneric::writeInt8Stereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                               float gainEndLeft, float gainEndRight, float gainStepLeft,
                                               float gainStepRight, float* peakLeft, float* peakRight, bool clearSource)
{
    writeStereo<Int8>(sourceLeft, sourceRight, destination, count, gainEndLeft, gainEndRight, gainStepLeft,
                      gainStepRight, peakLeft, peakRight, clearSource);
}

void IntFloatConverterGeneric::writeUInt8Stereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                                float gainEndLeft, float gainEndRight, float gainStepLeft,
                                                float gainStepRight, float* peakLeft, float* peakRight,
                                                bool clearSource)
{
    writeStereo<UInt8>(sourceLeft, sourceRight, destination, count, gainEndLeft, gainEndRight, gainStepLeft,
                       gainStepRight, peakLeft, peakRight, clearSource);
}

void IntFloatConverterGeneric::writeInt16LEStereo(float* sourceLeft, float* sourceRight, void* destination,
                                                  int32_t count, float gainEndLeft, float gainEndRight,
                                                  float gainStepLeft, float gainStepRight, float* peakLeft,
                                                  float* peakRight, bool clearSource)
{
    writeStereo<Int16LE>(sourceLeft, sourceRight, destination, count, gainEndLeft, gainEndRight, gainStepLeft,
                         gainStepRight, peakLeft, peakRight, clearSource);
}

void IntFloatConverterGeneric::writeInt16BEStereo(float* sourceLeft, float* sourceRight, void* destination,
                                                  int32_t count, float gainEndLeft, float gainEndRight,
                                                  float gainStepLeft, float gainStepRight, float* peakLeft,
                                                  float* peakRight, bool clearSource)
{
    writeStereo<Int16BE>(sourceLeft, sourceRight, destination, count, gainEndLeft, gainEndRight, gainStepLeft,
                         gainStepRight, peakLeft, peakRight, clearSource);
}

// The destination needs 6 * count bytes, as count is in frames.
void IntFloatConverterGeneric::writeInt24LEStereo(float* sourceLeft, float* sourceRight, void* destination,
                                                  int32_t count, float gainEndLeft, float gainEndRight,
                                                  float gainStepLeft, float gainStepRight, float* peakLeft,
                                                  float* peakRight, bool clearSource)
{
    writeStereo<Int24LE>(sourceLeft, sourceRight, destination, count, gainEndLeft, gainEndRight, gainStepLeft,
                         gainStepRight, peakLeft, peakRight, clearSource);
}

void IntFloatConverterGeneric::writeInt24BEStereo(float* sourceLeft, float* sourceRight, void* destination,
                                                  int32_t count, float gainEndLeft, float gainEndRight,
                                                  float gainStepLeft, float gainStepRight, float* peakLeft,
                                                  float* peakRight, bool clearSource)
{
    writeStereo<Int24BE>(sourceLeft, sourceRight, destination, count, gainEndLeft, gainEndRight, gainStepLeft,
                         gainStepRight, peakLeft, peakRight, clearSource);
}

// Uses the unclipped float format, so samples beyond -1..1 reach the destination as they are.
void IntFloatConverterGeneric::writeFloat32LEStereo(float* sourceLeft, float* sourceRight, void* destination,
                                                    int32_t count, float gainEndLeft, float gainEndRight,
                                                    float gainStepLeft, float gainStepRight, float* peakLeft,
                                                    float* peakRight, bool clearSource)
{
    writeStereo<Float32LE>(sourceLeft, sourceRight, destination, count, gainEndLeft, gainEndRight, gainStepLeft,
                           gainStepRight, peakLeft, peakRight, clearSource);
}

void IntFloatConverterGeneric::writeFloat32BEStereo(float* sourceLeft, float* sourceRight, void* destination,
                                                    int32_t count, float gainEndLeft, float gainEndRight,
                                                    float gainStepLeft, float gainStepRight, float* peakLeft,
                                                    float* peakRight, bool clearSource)
{
    writeStereo<Float32BE>(sourceLeft, sourceRight, destination, count, gainEndLeft, gainEndRight, gainStepLeft,
                           gainStepRight, peakLeft, peakRight, clearSource);
}

// Has a single destination, so null is passed for the second one and writeMix skips that store.
// The sum is stored without clipping.
float IntFloatConverterGeneric::writeFloat32LEMix(float* sourceA, float* sourceB, void* destination, int32_t count,
                                                  float gainEndA, float gainEndB, float gainStepA, float gainStepB,
                                                  float peak, bool clearSource)
{
    return writeMix<Float32LE>(sourceA, sourceB, destination, nullptr, count, gainEndA, gainEndB, gainStepA, gainStepB,
                               peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeFloat32BEMix(float* sourceA, float* sourceB, void* destination, int32_t count,
                                                  float gainEndA, float gainEndB, float gainStepA, float gainStepB,
                                                  float peak, bool clearSource)
{
    return writeMix<Float32BE>(sourceA, sourceB, destination, nullptr, count, gainEndA, gainEndB, gainStepA, gainStepB,
                               peak, clearSource, 0);
}

// Unlike writeFloat32LEClipped, this keeps values beyond full scale; the returned peak is computed
// in the same way.
float IntFloatConverterGeneric::writeFloat32LE(float* source, void* destination, int32_t count, float gainEnd,
                                               float gainStep, float peak, bool clearSource)
{
    return writeMono<Float32LE>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}

float IntFloatConverterGeneric::writeFloat32BE(float* source, void* destination, int32_t count, float gainEnd,
                                               float gainStep, float peak, bool clearSource)
{
    return writeMono<Float32BE>(source, destination, count, gainEnd, gainStep, peak, clearSource, 0);
}
