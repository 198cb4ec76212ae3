#pragma once
// MultiPointEnvelope: up to 32 breakpoints with per-segment durations,
// levels and curve bends, a sustain point, an optional loop before the
// sustain point and a tempo-sync mode. Zones own two (filter and amplitude
// envelope); voices play copies through MPEProcessor.
//
// Durations are in units of 10 seconds (1.0 = 10 s). The segment that
// starts at point i has point i's duration, delta (next level - level) and
// bend (-1..1, 0 straight). Only the first pointCount - 1 durations are
// played; the last point's duration still counts for MPEProcessor::getLevel.
//
// After normalize every duration is within 0..kMaximumDuration, every level
// and bend within -1..1 (a stored NaN or infinity gives 0). With two or more
// points: the last level is 0 (when
// lastPointToZero), the final segment lasts at least kMinimumFinalDuration
// and every delta is the next level minus the own level.
//
// Stored forms: preset elements "MpPoint"/"Sustain" per point and one
// "Params"; the binary record version 2 (and the old version 1) inside the
// zone chunk, multi-byte values in the stream's byte order.

#include <cstdint>

#include "engine/presets/cpresetobject.h"

class VstFileStream;

struct EnvelopePoint
{
    double duration = 0;
    double level = 0;
    double delta = 0;
    double bend = 0;
};

class MultiPointEnvelope : public CPresetObject
{
public:
    static constexpr int32_t kCapacity = 32;
    static constexpr int32_t kBendTableSize = 4096;
    static constexpr double kMinimumFinalDuration = 0.0005;
    // The longest segment (10 s), as the editor allows.
    static constexpr double kMaximumDuration = 1.0;
    enum Mode : int32_t
    {
        kSync = 0x1,
        kTriplet = 0x2,
        kLoop = 0x4,
    };

    EnvelopePoint points[kCapacity];
    int32_t sustainIndex = 0;
    int32_t maxPoints = kCapacity;
    int32_t pointCount = 0;
    int16_t loopStart = 1;
    int16_t loopEnd = 0;
    int32_t mode = 0;
    bool lastPointToZero = true;

    // maxPoints is limited to 1..32. Builds the shared bend tables on first
    // use, then sets the default envelope.
    explicit MultiPointEnvelope(int32_t maxPoints = kCapacity);
    MultiPointEnvelope(const MultiPointEnvelope&) = default;
    MultiPointEnvelope& operator=(const MultiPointEnvelope&) = default;

    const char* getTypeName() const override { return "MultiPointEnvelope"; }
    bool restore(IPresetRestoreCallback* reader) override;
    bool store(IPresetStoreCallback* writer) override;

    // 0 and no change when full; an index outside 0..pointCount appends.
    // Answers the index used.
    virtual int32_t insertPoint(int32_t index);
    // The last point cannot be removed.
    virtual void removePoint(int32_t index);
    // Copies duration, level, delta and bend; nothing for a null point or an
    // index outside the points in use. Then normalizes.
    virtual int32_t setPoint(int32_t index, const EnvelopePoint* point);
    // Point 0 for an index out of range.
    virtual const EnvelopePoint& getPoint(int32_t index) const;
    virtual double getTotalTime() const;
    // Sum of the durations of the first n points (at most pointCount).
    virtual double getTimeAt(int32_t n) const;
    virtual int32_t getFixedValue() const { return 160; }
    virtual void normalize();

    // Version-2 record; true.
    virtual bool writeChunk(VstFileStream& stream);
    // false for a negative version, a negative point count or a record cut
    // short (the envelope is then unchanged), and after reading an old
    // version-0/1 record. Extra points beyond maxPoints are read and
    // dropped; indexes are kept within the points read.
    virtual bool readChunk(VstFileStream& stream);
    virtual bool writeChunkV1(VstFileStream& stream);
    virtual bool readChunkV1(VstFileStream& stream);

    // Points, count, sustain, loop and mode (not maxPoints nor
    // lastPointToZero); then normalizes.
    virtual void copyFrom(const MultiPointEnvelope& other);
    // Only the bends when the point counts agree, else copyFrom.
    virtual void copyBends(const MultiPointEnvelope& other);
    virtual void setSustainIndex(int32_t index) { sustainIndex = index; }
    // min(sustainIndex, n) for n > 0, else 1.
    virtual void setLoopStart(int16_t n);
    virtual void setLoopEnd(int16_t n);
    virtual void setBend(int32_t index, double bend);
    virtual void updateDeltas();

    // Four points (instant rise, 2.5 s at full level, sustain, 5 ms release),
    // sustain at point 2, loop 1..2, normalized.
    void setDefault();

    // Shared curve tables: up entry i = (i / 4096)^5, down entry i =
    // 1 - up entry 4095 - i. Filled once, before the first envelope exists.
    static const float* bendUpTable();
    static const float* bendDownTable();
    // The two tables in one array: bendUpTable() is its start,
    // bendDownTable() kBendTableSize entries on.
    static void buildBendTables();

private:
    void clearForRead();
};
