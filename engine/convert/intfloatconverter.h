/*
 * Declares the abstract set of sample conversions that callers use through a base pointer,
 * whichever implementation stands behind it. Reads turn file bytes into floats with a constant
 * gain; writes turn floats into file bytes with a gain ramp and a running peak. Since no state is
 * kept between calls, the caller carries the ramp and the peak from block to block itself. The
 * format is chosen by the operation called, not by an argument, so callers must match it to the
 * file's layout.
 */
#pragma once
// IntFloatConverter: every conversion between the sample formats of sample
// files (8-, 16-, 24- and 32-bit integers and 32-bit floats, in either byte
// order) and the engine's 32-bit floats. The built-in implementation is
// IntFloatConverterGeneric; an optional converter module may deliver a
// faster one, which must keep these operations, their order and their
// arguments exactly.
//
// Reads: (source bytes, destination floats, count, gain). Stereo reads take
// interleaved frames (left, right) apart into two arrays with a gain each;
// count is in samples for mono forms, in frames for stereo forms.
//
// Writes: each input has a gain ramp (gainEnd, gainStep): sample i of count
// is multiplied by gainEnd - (count - 1 - i) * gainStep, so the last one gets
// gainEnd. Every write measures the peak (largest magnitude of a gained
// sample before clipping, 1.0 = full scale) starting from the peak passed in
// and returns it; the stereo writes update two peaks through pointers, each
// of which may be null. With clearSource set, the source arrays (count
// floats each) are zeroed afterwards. Mix writes add their two gained inputs
// and write the same value to one or two destinations (destinationB may not
// be null). Stereo writes interleave two inputs.
//
// The 32-bit integer forms take `shift` (0..31): the low bits of the 32-bit
// container that carry no sample data.
//
// Implementations hold no state: every operation may run on any thread at
// any time, and none allocates.

#include <cstdint>

#include "engine/convert/basemodule.h"

// The three operations of BaseModule come first, so readInt8 is the fourth virtual operation.
// Inserting, removing or moving a declaration shifts all that follow, and a module built against
// the old order would then run the wrong conversion. Many neighbours share one signature, so the
// compiler does not notice a swap.
class IntFloatConverter : public BaseModule
{
public:
    // Single bytes have no byte order, so the 8-bit forms come without an LE and BE pair.
    virtual void readInt8(const void* source, float* destination, int32_t count, float gain) = 0;
    // For count = 64 this consumes 128 source bytes and fills 64 floats in each of left and right.
    // The same rule holds for the other stereo reads, with the sample size in place of one byte.
    virtual void readInt8Stereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                float gainRight) = 0;
    // Signed and unsigned bytes cannot be told apart by size: the byte 0x80 is -128 when read as
    // signed and 128 when read as unsigned. The caller must know which one the file uses.
    virtual void readUInt8(const void* source, float* destination, int32_t count, float gain) = 0;
    virtual void readUInt8Stereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                 float gainRight) = 0;
    // LE and BE name the order of the bytes in the source, not that of the host. The bytes 0x34
    // 0x12 are 0x1234 here and 0x3412 in the BE form.
    virtual void readInt16LE(const void* source, float* destination, int32_t count, float gain) = 0;
    virtual void readInt16LEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                   float gainRight) = 0;
    virtual void readInt16BE(const void* source, float* destination, int32_t count, float gain) = 0;
    virtual void readInt16BEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                   float gainRight) = 0;
    // Samples are packed in 3 bytes without padding, so 100 mono samples take 300 bytes and 100
    // stereo frames take 600. A sample that starts at a multiple of 3 is often not aligned for
    // wider loads.
    virtual void readInt24LE(const void* source, float* destination, int32_t count, float gain) = 0;
    virtual void readInt24LEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                   float gainRight) = 0;
    virtual void readInt24BE(const void* source, float* destination, int32_t count, float gain) = 0;
    virtual void readInt24BEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                   float gainRight) = 0;
    // With 24 valid bits at the top of each 32-bit container, shift is 8; with all 32 bits in use
    // it is 0. The source still advances by 4 bytes per sample whatever the shift.
    virtual void readInt32LE(const void* source, float* destination, int32_t count, float gain, int32_t shift) = 0;
    virtual void readInt32LEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                   float gainRight, int32_t shift) = 0;
    virtual void readInt32BE(const void* source, float* destination, int32_t count, float gain, int32_t shift) = 0;
    virtual void readInt32BEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                   float gainRight, int32_t shift) = 0;
    // Even samples that are floats already go through a read, because the byte order may differ
    // from the host's and the gain has to be applied.
    virtual void readFloat32LE(const void* source, float* destination, int32_t count, float gain) = 0;
    virtual void readFloat32LEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                     float gainRight) = 0;
    virtual void readFloat32BE(const void* source, float* destination, int32_t count, float gain) = 0;
    virtual void readFloat32BEStereo(const void* source, float* left, float* right, int32_t count, float gainLeft,
                                     float gainRight) = 0;
    // With count 4, gainEnd 1.0 and gainStep 0.1 the samples get the gains 0.7, 0.8, 0.9 and 1.0.
    // To continue that slope over another 4 samples the caller passes gainEnd 1.4; a gainStep of 0
    // holds the gain constant.
    virtual float writeFloat32LEClipped(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                                        float peak, bool clearSource) = 0;
    virtual float writeFloat32BEClipped(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                                        float peak, bool clearSource) = 0;
    // Both destinations receive the same mixed signal, each needing room for count samples. One
    // ramp belongs to each source, so A can fade out while B fades in within a single call.
    virtual float writeFloat32LEClippedMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                           int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                           float gainStepB, float peak, bool clearSource) = 0;
    virtual float writeFloat32BEClippedMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB,
                                           int32_t count, float gainEndA, float gainEndB, float gainStepA,
                                           float gainStepB, float peak, bool clearSource) = 0;
    // The source pointer is not const because clearSource zeroes the array after the conversion.
    // That leaves a mix buffer ready for the next block, but a caller that still needs the samples
    // must pass false.
    virtual float writeInt8(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                            bool clearSource) = 0;
    virtual float writeInt8Mix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                               float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                               bool clearSource) = 0;
    // The returned peak is passed into the next call to measure over several blocks. Starting at
    // 0.5, a block that reaches 0.3 returns 0.5 and one that reaches 0.8 returns 0.8; passing 0
    // starts a new measurement.
    virtual float writeUInt8(float* source, void* destination, int32_t count, float gainEnd, float gainStep, float peak,
                             bool clearSource) = 0;
    virtual float writeUInt8Mix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                                float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                                bool clearSource) = 0;
    // The peak can exceed 1.0 although the stored integer cannot: a sample of 0.9 with gain 1.5
    // counts as 1.35. This is how a caller learns that the output was clipped.
    virtual float writeInt16LE(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                               float peak, bool clearSource) = 0;
    virtual float writeInt16BE(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                               float peak, bool clearSource) = 0;
    virtual float writeInt16LEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                                  float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                                  bool clearSource) = 0;
    virtual float writeInt16BEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                                  float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                                  bool clearSource) = 0;
    // The destination needs 3 * count bytes, and 6 * count in the stereo form.
    virtual float writeInt24LE(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                               float peak, bool clearSource) = 0;
    virtual float writeInt24BE(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                               float peak, bool clearSource) = 0;
    virtual float writeInt24LEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                                  float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                                  bool clearSource) = 0;
    virtual float writeInt24BEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                                  float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                                  bool clearSource) = 0;
    // The shift follows clearSource as the last argument and has the same meaning as in the 32-bit
    // reads, so a file must be read and written with one value.
    virtual float writeInt32LE(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                               float peak, bool clearSource, int32_t shift) = 0;
    virtual float writeInt32BE(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                               float peak, bool clearSource, int32_t shift) = 0;
    virtual float writeInt32LEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                                  float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                                  bool clearSource, int32_t shift) = 0;
    virtual float writeInt32BEMix(float* sourceA, float* sourceB, void* destinationA, void* destinationB, int32_t count,
                                  float gainEndA, float gainEndB, float gainStepA, float gainStepB, float peak,
                                  bool clearSource, int32_t shift) = 0;
    // Two channels mean two peaks, so they are updated in place instead of returned. The caller
    // sets them before the first block, and passes null for a channel it does not measure.
    virtual void writeInt8Stereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                 float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                                 float* peakLeft, float* peakRight, bool clearSource) = 0;
    virtual void writeUInt8Stereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                  float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                                  float* peakLeft, float* peakRight, bool clearSource) = 0;
    // Destination frames hold the left sample first; 64 frames of 16 bits fill 256 bytes. Each
    // source supplies count floats, not 2 * count.
    virtual void writeInt16LEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                    float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                                    float* peakLeft, float* peakRight, bool clearSource) = 0;
    virtual void writeInt16BEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                    float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                                    float* peakLeft, float* peakRight, bool clearSource) = 0;
    virtual void writeInt24LEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                    float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                                    float* peakLeft, float* peakRight, bool clearSource) = 0;
    virtual void writeInt24BEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                    float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                                    float* peakLeft, float* peakRight, bool clearSource) = 0;
    // The stereo writes cover 8-, 16- and 24-bit integers and floats; the 32-bit integer forms
    // exist as mono and mix only.
    virtual void writeFloat32LEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                      float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                                      float* peakLeft, float* peakRight, bool clearSource) = 0;
    virtual void writeFloat32BEStereo(float* sourceLeft, float* sourceRight, void* destination, int32_t count,
                                      float gainEndLeft, float gainEndRight, float gainStepLeft, float gainStepRight,
                                      float* peakLeft, float* peakRight, bool clearSource) = 0;
    // Unlike the other mixes, these two take a single destination, so the arguments after it stand
    // one place earlier than in writeFloat32LEClippedMix.
    virtual float writeFloat32LEMix(float* sourceA, float* sourceB, void* destination, int32_t count, float gainEndA,
                                    float gainEndB, float gainStepA, float gainStepB, float peak, bool clearSource) = 0;
    virtual float writeFloat32BEMix(float* sourceA, float* sourceB, void* destination, int32_t count, float gainEndA,
                                    float gainEndB, float gainStepA, float gainStepB, float peak, bool clearSource) = 0;
    // The arguments equal those of writeFloat32LEClipped, so calling one in place of the other
    // compiles without a warning.
    virtual float writeFloat32LE(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                                 float peak, bool clearSource) = 0;
    virtual float writeFloat32BE(float* source, void* destination, int32_t count, float gainEnd, float gainStep,
                                 float peak, bool clearSource) = 0;

protected:
    // Protected, as only an implementation constructs this part of itself.
    IntFloatConverter() = default;
    // Neither public nor virtual: deleting through an IntFloatConverter pointer does not compile
    // outside the class hierarchy, which leaves release as the way to destroy a converter.
    ~IntFloatConverter() = default;
};
