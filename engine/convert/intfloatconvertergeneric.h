/*
 * Declares the concrete converter that turns packed integer or float sample bytes into float
 * arrays and back, applying gain on the way. The class adds no fields of its own: what a call
 * needs comes in through its arguments, so the one object SharedConverter makes can serve many
 * streamers. Reads take a constant gain per channel; writes take an end gain and a step, and give
 * back a peak by return value or, in the stereo forms, by pointer. The object either serves
 * directly or stands behind a module's converter as its fallback, and its life ends with release.
 */
#pragma once
// IntFloatConverterGeneric: the portable, built-in IntFloatConverter.
//
// Read scaling: 8-bit signed value * 2^-7, 8-bit unsigned (byte - 128) *
// 2^-7, 16-bit * 2^-15, 24-bit * 2^-23, 32-bit (value << shift) * 2^-31,
// float as stored; then times the gain. Float reads with a gain of exactly
// 1.0 (both gains, for stereo) copy the bits without multiplying.
//
// Write scaling and clipping (v = gained sample * scale):
// - 8-bit signed: scale 128, v >= 127 -> 127, v < -128 -> -128, else
//   truncated toward zero; 8-bit unsigned the same with 128 added (0..255).
// - 16-bit: scale 32768, clipped to -32768..32767, else rounded half away
//   from zero.
// - 24-bit: scale 2^31 in single precision, v >= 2147483392 (the largest
//   float below 2^31) -> 8388607, v < -2^31 -> -8388608, else rounded half
//   away from zero in double precision and shifted right by 8.
// - 32-bit: scale S = 2^(31 - shift), v >= S -> (2^31 - 1) >> shift,
//   v < -S -> -2^31 >> shift, else rounded half away from zero.
// - float, clipped forms: limited to -1.0..1.0; other float forms write the
//   gained sample as it is.
// A NaN sample is written as silence by the integer forms.
// The peak of the unsigned 8-bit writes is measured like every other: the
// gained sample's magnitude, without the offset.
//
// This class adds a virtual destructor after the interface's operations, so
// objects derived from it (a module's converter built on it) are destroyed
// whole by release.

#include "engine/convert/intfloatconverter.h"

// Every operation is marked override, so a signature that drifts from IntFloatConverter stops the
// build instead of adding a new, uncalled method. The interface, not the order of declarations
// here, decides how these operations are laid out for callers.
class IntFloatConverterGeneric : public IntFloatConverter
{
public:
    IntFloatConverterGeneric() = default;

    // SharedConverter ends the object with this call, not with delete, and drops its pointer right
    // after. When a module's converter is in use, that one is released first and this object, its
    // fallback, second, because the module may still hand work on to it.
    void release() override;
    int32_t getModuleId() override;
    int32_t getModuleFlags() override;

    // Dividing by 128 makes the range lopsided: at gain 1, -128 reads as -1.0 but 127 as
    // 0.9921875, so positive full scale stays just below 1.0.
    void readInt8(const void* source, float* destination, int32_t count, float gain) override;
    void readInt8Stereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                        float gainRight) override;
    // Silence is the byte 128, since (128 - 128) / 128 is 0; a zero-filled buffer reads as -1.0
    // instead, and 255 as 0.9921875 at gain 1.
    void readUInt8(const void* source, float* destination, int32_t count, float gain) override;
    void readUInt8Stereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                         float gainRight) override;
    // The low byte comes first: bytes 00 40 (hex) are 16384, which reads as 0.5 at gain 1 and as
    // 0.25 at gain 0.5.
    void readInt16LE(const void* source, float* destination, int32_t count, float gain) override;
    void readInt16LEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                           float gainRight) override;
    void readInt16BE(const void* source, float* destination, int32_t count, float gain) override;
    void readInt16BEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                           float gainRight) override;
    // A float holds 24 significant bits, so at gain 1 every 24-bit value is scaled without
    // rounding: bytes 00 00 40 (hex) are 4194304 and read as exactly 0.5.
    void readInt24LE(const void* source, float* destination, int32_t count, float gain) override;
    void readInt24LEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                           float gainRight) override;
    void readInt24BE(const void* source, float* destination, int32_t count, float gain) override;
    void readInt24BEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                           float gainRight) override;
    // The shift lifts a narrower sample to the top of the 32-bit word: 4194304 with shift 8
    // becomes 2^30 and reads as 0.5. With shift 0 all 32 bits count, more than a float can hold,
    // so 2147483647 rounds to 1.0.
    void readInt32LE(const void* source, float* destination, int32_t count, float gain, int32_t shift) override;
    void readInt32LEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                           float gainRight, int32_t shift) override;
    void readInt32BE(const void* source, float* destination, int32_t count, float gain, int32_t shift) override;
    void readInt32BEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                           float gainRight, int32_t shift) override;
    // Nothing is limited on reading, so a stored 1.5 stays 1.5, and a NaN passes through at gain
    // 1.
    void readFloat32LE(const void* source, float* destination, int32_t count, float gain) override;
    void readFloat32LEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                             float gainRight) override;
    void readFloat32BE(const void* source, float* destination, int32_t count, float gain) override;
    void readFloat32BEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                             float gainRight) override;
    // The peak comes in by value and a float goes out, so a caller that wants to keep the peak
    // must take the result. Gained samples of 1.5 and -2.0 are stored as 1.0 and -1.0; 0.25 is
    // left alone.
    float writeFloat32LEClipped(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                                float peak, bool clearSource) override;
    float writeFloat32BEClipped(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                                float peak, bool clearSource) override;
    float writeFloat32LEClippedMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                   int32_t count, float gainEndA, float gainEndB, float gainStepA, float gainStepB,
                                   float peak, bool clearSource) override;
    float writeFloat32BEClippedMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                   int32_t count, float gainEndA, float gainEndB, float gainStepA, float gainStepB,
                                   float peak, bool clearSource) override;
    // With scale 128, 0.5 gives 64 and -1.0 gives -128, while 1.0 scales to 128 and is clipped to
    // 127. Truncation sends anything smaller than 1/128 in magnitude to 0.
    float writeInt8(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                    bool clearSource) override;
    float writeInt8Mix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                       float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                       bool clearSource) override;
    // Silence is written as 128, and so is a NaN; -1.0 gives 0 and 1.0 gives 255. A gained sample
    // of 0.5 is stored as 192 but counts as 0.5 in the peak.
    float writeUInt8(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                     bool clearSource) override;
    float writeUInt8Mix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                        float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                        bool clearSource) override;
    // Scale 32768 undoes the read's 2^-15, so a 16-bit value read and written at gain 1 comes back
    // unchanged. 0.5 gives 16384, 1.0 is clipped to 32767, and a scaled -1.5 rounds to -2.
    float writeInt16LE(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                       bool clearSource) override;
    float writeInt16BE(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                       bool clearSource) override;
    float writeInt16LEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                          float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                          bool clearSource) override;
    float writeInt16BEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                          float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                          bool clearSource) override;
    // 0.5 scales to 2^30, and the shift by 8 gives 4194304. The upper limit 2147483392 is 8388607
    // * 256, so clipped and unclipped results meet without a jump.
    float writeInt24LE(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                       bool clearSource) override;
    float writeInt24BE(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                       bool clearSource) override;
    float writeInt24LEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                          float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                          bool clearSource) override;
    float writeInt24BEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                          float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                          bool clearSource) override;
    // The shift works against the one in the reads and leaves the result in the low bits: with
    // shift 8 the scale is 2^23, so 0.5 gives 4194304, 1.0 gives 8388607 and -1.0 gives -8388608.
    float writeInt32LE(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                       bool clearSource, int32_t shift) override;
    float writeInt32BE(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                       bool clearSource, int32_t shift) override;
    float writeInt32LEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                          float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                          bool clearSource, int32_t shift) override;
    float writeInt32BEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                          float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                          bool clearSource, int32_t shift) override;
    // Two peaks cannot be returned, so they travel through peakLeft and peakRight; both channels
    // go to the one destination.
    void writeInt8Stereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count, float gainEndLeft,
                         float gainEndRight, float gainStepLeft, float gainStepRight, float* peakLeft, float* peakRight,
                         bool clearSource) override;
    void writeUInt8Stereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count, float gainEndLeft,
                          float gainEndRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                          float* peakRight, bool clearSource) override;
    void writeInt16LEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count, float gainEndLeft,
                            float gainEndRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                            float* peakRight, bool clearSource) override;
    void writeInt16BEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count, float gainEndLeft,
                            float gainEndRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                            float* peakRight, bool clearSource) override;
    void writeInt24LEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count, float gainEndLeft,
                            float gainEndRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                            float* peakRight, bool clearSource) override;
    void writeInt24BEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count, float gainEndLeft,
                            float gainEndRight, float gainStepLeft, float gainStepRight, float* peakLeft,
                            float* peakRight, bool clearSource) override;
    void writeFloat32LEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                              float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                              float* peakLeft, float* peakRight, bool clearSource) override;
    void writeFloat32BEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                              float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                              float* peakLeft, float* peakRight, bool clearSource) override;
    // Unlike the clipped mix forms, this one takes a single destination for both sources and does
    // not limit the result.
    float writeFloat32LEMix(float* sourceA, float* sourceB, void* destination, int32_t count, float gainEndA,
                            float gainEndB, float gainStepA, float gainStepB, float peak, bool clearSource) override;
    float writeFloat32BEMix(float* sourceA, float* sourceB, void* destination, int32_t count, float gainEndA,
                            float gainEndB, float gainStepA, float gainStepB, float peak, bool clearSource) override;
    // The result is not limited to -1.0..1.0, and a NaN is not turned to silence as in the integer
    // forms; use the clipped form where the receiver needs that range.
    float writeFloat32LE(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                         bool clearSource) override;
    float writeFloat32BE(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                         bool clearSource) override;

    virtual ~IntFloatConverterGeneric() = default;
};
