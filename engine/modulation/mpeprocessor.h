#pragma once
// MPEProcessor: plays a copy of a MultiPointEnvelope per sample block for
// one voice. States: 0 idle, 1 running (before the sustain point), 2
// sustaining, 3 releasing.
//
// A segment starting at point i lasts sampleRate x timeUnit x duration(i)
// samples (x 120 / tempo in sync mode with a tempo above 0), times
// attackScale for point 0, otherwise times releaseScale at or after the
// sustain point. A segment entered in the middle of a block only gets the
// releaseScale factor. The triplet bit of the envelope does not change the
// timing. Rendering allocates nothing and takes no lock.
//
// A segment's values are running sums (level, then + slope per sample)
// carried from one block to the next, so that a segment rendered in blocks
// of any size gives the values, to the bit, that one block over the whole
// segment gives. Every kAnchorSamples samples of the segment's own time the
// sums start again from the segment's formula (never at a block's edge), so
// every value stays within float rounding of the formula however long the
// segment; the curve's table entry is always the formula's.

#include <cstdint>

#include "engine/modulation/multipointenvelope.h"

class MPEProcessor
{
public:
    enum State : int32_t
    {
        kIdle = 0,
        kRunning = 1,
        kSustaining = 2,
        kReleasing = 3,
    };

    double currentLevel = 0;
    double sampleRate;
    double timeUnit = 10.0;
    double tempo = 0;
    double position = 0;
    double segmentStart = 0;
    float attackScale = 1.0f;
    float releaseScale = 1.0f;
    EnvelopePoint releasePoint;
    MultiPointEnvelope envelope;
    int32_t index = -1;
    int32_t state = kIdle;
    bool useReleasePoint = false;
    bool looping = false;
    bool handOver = false;

    explicit MPEProcessor(double sampleRate);
    virtual ~MPEProcessor() = default;

    // offset 0 starts the envelope at point 0; an offset above 0 jumps to
    // that many samples in (stopping at the sustain point). Nothing without
    // points or after copyState.
    virtual void trigger(int32_t offset);
    // The level offset samples after a trigger; leaves the position at 0.
    virtual double levelAt(int32_t offset);
    // From the current level towards the point after the sustain point, over
    // the sustain point's duration; fast: to 0 in 10 ms, then over.
    virtual void release(bool fast);
    // Writes frames values; true while the envelope produced values.
    virtual bool renderBlock(float* buffer, int32_t frames);
    virtual bool isIdle() const { return state == kIdle; }

    void setEnvelope(const MultiPointEnvelope* source);
    // Continues other's envelope: the next trigger does nothing.
    void copyState(const MPEProcessor* other);
    // x + 1 for negative x.
    void setModulationOffset(float x);
    // x + 1 for negative x; 0 below 1e-7.
    void setModulationScale(float x);
    // Seconds left from the current point to the end; 0.001 when none.
    double getLevel() const;

    // What a block needs that stays inside the segment the last block left
    // off in: its values come from the running sums alone, one sample after
    // the other, so that several envelopes' blocks can be rendered side by
    // side (engine/kernels/envelopelanes.h) to the bit as renderBlock does.
    struct SteadyBlock
    {
        // The bend table of a curved segment; null for a straight one.
        const float* table;
        // Straight: value = level + t x slope at an anchor, then + slope per
        // sample. Curved: the table position (t / length x table size) and
        // the straight part (level + (1 - amount) x t x slope) at an
        // anchor, then + tableStep and + linearStep per sample; the value is
        // linear + curved x table[entry].
        double level, slope, length, amount, curved, tableStep, linearStep;
        // The segment's time at the sample the sums started at, and the
        // samples since then (an anchor wherever it is a multiple of
        // kAnchorSamples).
        double entry;
        int64_t sample;
        // The sums for the block's first sample.
        double value, tablePosition, linear;
    };
    // The formulas the sums start from at an anchor, t being the segment's
    // time: a straight segment's value, a curved one's straight part and
    // its table position (whose whole part is the entry also taken next to
    // an entry's edge).
    static double straightAt(double level, double t, double slope) { return level + t * slope; }
    static double curvedLinearAt(double level, double amount, double t, double slope)
    {
        return level + (1 - amount) * t * slope;
    }
    static double tablePositionAt(double t, double length) { return t / length * MultiPointEnvelope::kBendTableSize; }
    // Samples between two starts of the sums from the formula.
    static constexpr int64_t kAnchorSamples = 256;
    // A running table position this close to an entry's edge is taken from
    // the formula instead (the sums drift far less between two anchors).
    static constexpr double kTableEdge = 1e-6;

    // True when renderBlock(frames) would render every sample from the
    // running sums of the segment it goes on with, the segment not ending
    // in the block; s then holds them.
    bool beginSteadyBlock(int32_t frames, SteadyBlock& s) const;
    // Ends such a block: s as the frames samples left it (sums and sample
    // count moved on), last the value of the block's last sample.
    void endSteadyBlock(int32_t frames, const SteadyBlock& s, double last);

private:
    // The running sums of the segment being rendered (the time inside it
    // among them), valid for the next sample when the segment (point,
    // length, level, delta, bend) and the position are still the ones they
    // were left at; anything else (a trigger, a release, new timing) starts
    // the sums again from the segment's formula.
    struct RunningSums
    {
        int32_t index = -1;
        double entry = 0;    // the segment's time at the sample the sums started at
        int64_t sample = 0;  // samples rendered since then
        bool releasePoint = false;
        double length = 0;
        double level = 0;
        double delta = 0;
        double bend = 0;
        double position = -1;
        double elapsed = 0;
        double value = 0;          // straight: the next value
        double linear = 0;         // curved: the next straight part
        double tablePosition = 0;  // curved: the next table position
    };
    RunningSums running;

    bool continues(const EnvelopePoint& segment, double length) const;
    // The segment the next sample belongs to (the release point's while
    // releasing from it), with its length in samples.
    const EnvelopePoint& currentSegment(double& length) const;
    // A curved segment's table and steps per sample (table, amount, curved,
    // tableStep and linearStep of s), from its slope and length.
    static void setCurve(SteadyBlock& s, const EnvelopePoint& segment, double slope, double length);
    // The segment's time ahead samples after the next one to render.
    double segmentTime(int32_t ahead) const;
    // count values of a straight or curved segment from the running sums.
    void renderStraight(float* out, int32_t count, const EnvelopePoint& segment, double slope);
    void renderCurved(float* out, int32_t count, const EnvelopePoint& segment, double slope, double length);
    double samplesPerUnit() const;
    double segmentLength(int32_t point) const;
    double valueAt(const EnvelopePoint& point, double t, double length) const;
};
