// The loops of the envelope lanes, included once for each instruction set
// (envelopelanes.cpp) after the namespace's anyLane and tableEntries; no
// include guard.
// Four lanes; a batch of fewer envelopes repeats its first one in the
// lanes past its last, which store nothing.

#ifndef ORV_ENVELOPE_LANES_BODY
#error "envelopelanesbody.h is included by envelopelanes.cpp only"
#endif

constexpr int kLanes = 4;

// What the lanes of a batch of steady blocks share: their parameters, one
// lane each, and the sample counts the anchors are found from.
struct LaneBatch
{
    MPEProcessor::SteadyBlock* const* blocks;
    float* const* out;
    int count;
    int frames;
    int64_t sample[kLanes];

    const MPEProcessor::SteadyBlock& block(int k) const { return *blocks[k < count ? k : 0]; }

    // The first frame from frame on at which a lane's sample count is a
    // multiple of the anchor distance.
    int nextAnchor(int frame) const
    {
        int next = frames;
        for (int k = 0; k < count; ++k)
        {
            const int64_t r = (sample[k] + frame) % MPEProcessor::kAnchorSamples;
            next = std::min(next, frame + int(r == 0 ? 0 : MPEProcessor::kAnchorSamples - r));
        }
        return next;
    }

    // Stores frames i .. i + 3 (rows[j] holding frame i + j of every lane).
    void storeFour(int i, const Floats* rows) const
    {
        __m128 r0 = rows[0], r1 = rows[1], r2 = rows[2], r3 = rows[3];
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        const __m128 lane[kLanes] = {r0, r1, r2, r3};
        for (int k = 0; k < count; ++k)
            _mm_storeu_ps(out[k] + i, lane[k]);
    }

    // Stores the last frames % 4 frames.
    void storeRest(const Floats* rows) const
    {
        const int rest = frames % 4;
        for (int j = 0; j < rest; ++j)
            for (int k = 0; k < count; ++k)
                out[k][frames - rest + j] = rows[j][k];
    }
};

// Runs the lanes over the block: anchorAt(i) starts the sums of the lanes
// whose sample count is at an anchor at frame i from the formula, step()
// gives frame i's values of every lane and moves the sums on.
template<class AnchorAt, class Step>
void runLanes(const LaneBatch& b, int& i, AnchorAt anchorAt, Step step)
{
    // rows[j]: frame 4n + j of every lane, until the four are stored.
    Floats rows[4] = {};
    while (i < b.frames)
    {
        int anchor = b.nextAnchor(i);
        if (anchor == i)
        {
            anchorAt(i);
            anchor = b.nextAnchor(i + 1);
        }
        for (; i < anchor && (i & 3) != 0; ++i)
        {
            rows[i & 3] = step();
            if ((i & 3) == 3)
                b.storeFour(i - 3, rows);
        }
        while (i + 4 <= anchor)
        {
            Floats four[4];
            for (int j = 0; j < 4; ++j, ++i)
                four[j] = step();
            b.storeFour(i - 4, four);
        }
        for (; i < anchor; ++i)
            rows[i & 3] = step();
    }
    b.storeRest(rows);
}

// Straight segments: value = level + t x slope at an anchor, then + slope.
void renderStraightLanes(MPEProcessor::SteadyBlock* const* blocks, float* const* out, int count, int frames,
                         double* last)
{
    LaneBatch b{blocks, out, count, frames, {}};
    Doubles value, slope;
    for (int k = 0; k < kLanes; ++k)
    {
        value[k] = b.block(k).value;
        slope[k] = b.block(k).slope;
        b.sample[k] = b.block(k).sample;
    }
    Doubles lastValue = value;
    int i = 0;
    runLanes(
        b, i,
        [&](int at)
        {
            for (int k = 0; k < count; ++k)
                if ((b.sample[k] + at) % MPEProcessor::kAnchorSamples == 0)
                    value[k] = blocks[k]->level + (blocks[k]->entry + double(b.sample[k] + at)) * slope[k];
        },
        [&]() -> Floats
        {
            lastValue = value;
            value += slope;
            return __builtin_convertvector(lastValue, Floats);
        });
    for (int k = 0; k < count; ++k)
    {
        blocks[k]->value = value[k];
        blocks[k]->sample += frames;
        last[k] = lastValue[k];
    }
}

// Curved segments: the table position and the straight part from the
// formula at an anchor, then + their steps; the value is the straight part
// plus the curve's share of the table entry. Next to an entry's edge the
// entry comes from the formula, and past the table's ends the last entry
// or the first, both out of the sample's usual way. A straight segment
// may share the lanes: its lane holds the value as the straight part and
// adds a share of -0 of the up table's first entry (0), which changes no
// value, not even the sign of a zero, at a position in that entry's middle
// that never moves.
void renderCurvedLanes(MPEProcessor::SteadyBlock* const* blocks, float* const* out, int count, int frames, double* last)
{
    LaneBatch b{blocks, out, count, frames, {}};
    Doubles tablePosition, linear, tableStep, linearStep, curved, entry, length;
    // Each lane's table as an offset into the array of both.
    Ints offset;
    for (int k = 0; k < kLanes; ++k)
    {
        const MPEProcessor::SteadyBlock& s = b.block(k);
        const bool straight = s.table == nullptr;
        tablePosition[k] = straight ? 0.5 : s.tablePosition;
        linear[k] = straight ? s.value : s.linear;
        tableStep[k] = straight ? 0.0 : s.tableStep;
        linearStep[k] = straight ? s.slope : s.linearStep;
        curved[k] = straight ? -0.0 : s.curved;
        entry[k] = s.entry;
        length[k] = s.length;
        offset[k] = straight ? 0 : int32_t(s.table - MultiPointEnvelope::bendUpTable());
        b.sample[k] = s.sample;
    }
    const float* tables = MultiPointEnvelope::bendUpTable();
    constexpr double kSize = MultiPointEnvelope::kBendTableSize;
    constexpr double kLow = MPEProcessor::kTableEdge, kHigh = 1.0 - MPEProcessor::kTableEdge;
    const Doubles low = {kLow, kLow, kLow, kLow};
    const Doubles high = {kHigh, kHigh, kHigh, kHigh};
    const Doubles top = {kSize, kSize, kSize, kSize};
    Doubles lastValue = linear;
    int i = 0;
    runLanes(
        b, i,
        [&](int at)
        {
            for (int k = 0; k < count; ++k)
                if ((b.sample[k] + at) % MPEProcessor::kAnchorSamples == 0)
                {
                    const double t = entry[k] + double(b.sample[k] + at);
                    if (blocks[k]->table == nullptr)
                        linear[k] = blocks[k]->level + t * blocks[k]->slope;
                    else
                    {
                        tablePosition[k] = t / length[k] * kSize;
                        linear[k] = blocks[k]->level + (1 - blocks[k]->amount) * t * blocks[k]->slope;
                    }
                }
        },
        [&]() -> Floats
        {
            Ints index = __builtin_convertvector(tablePosition, Ints);
            const Doubles fraction = tablePosition - __builtin_convertvector(index, Doubles);
            // A position below 0 has a fraction below 0.
            const Longs unusual = (fraction < low) | (fraction > high) | (tablePosition >= top);
            if (anyLane(unusual))
                for (int k = 0; k < kLanes; ++k)
                {
                    if (k < count && (fraction[k] < kLow || fraction[k] > kHigh))
                        index[k] = int32_t((entry[k] + double(b.sample[k] + i)) / length[k] * kSize);
                    index[k] = std::clamp(index[k], 0, MultiPointEnvelope::kBendTableSize - 1);
                }
            const Floats entries = tableEntries(tables, index + offset);
            lastValue = linear + curved * __builtin_convertvector(entries, Doubles);
            tablePosition += tableStep;
            linear += linearStep;
            return __builtin_convertvector(lastValue, Floats);
        });
    for (int k = 0; k < count; ++k)
    {
        if (blocks[k]->table == nullptr)
            blocks[k]->value = linear[k];
        else
        {
            blocks[k]->tablePosition = tablePosition[k];
            blocks[k]->linear = linear[k];
        }
        blocks[k]->sample += frames;
        last[k] = lastValue[k];
    }
}
