// The loops of the envelope lanes, included once for each instruction set
// (envelopelanes.cpp) inside a namespace, with ORV_ENVELOPE_LANES_BODY
// defined, the curved loop after the namespace's anyLane and tableEntries.
// No include guard and no includes of its own, on purpose; elsewhere it is
// empty.
// Four lanes; a batch of fewer envelopes repeats its first one in the
// lanes past its last, which store nothing. The curved segments' loop only
// where ORV_ENVELOPE_CURVED_LANES is defined (with AVX2's gather).

#if defined(ORV_ENVELOPE_LANES_BODY)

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
// stepFour(four) gives frames i .. i + 3 (no anchor among them) and moves
// the sums on by four.
template<class AnchorAt, class Step, class StepFour>
void runLanes(const LaneBatch& b, int& i, AnchorAt anchorAt, Step step, StepFour stepFour)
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
        for (; i + 4 <= anchor; i += 4)
        {
            Floats four[4];
            stepFour(four);
            b.storeFour(i, four);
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
                    value[k] = MPEProcessor::straightAt(blocks[k]->level, blocks[k]->entry + double(b.sample[k] + at),
                                                        slope[k]);
        },
        [&]() -> Floats
        {
            lastValue = value;
            value += slope;
            return __builtin_convertvector(lastValue, Floats);
        },
        [&](Floats* four)
        {
            for (int j = 0; j < 4; ++j)
            {
                four[j] = __builtin_convertvector(value, Floats);
                lastValue = value;
                value += slope;
            }
        });
    for (int k = 0; k < count; ++k)
    {
        blocks[k]->value = value[k];
        blocks[k]->sample += frames;
        last[k] = lastValue[k];
    }
}

#ifdef ORV_ENVELOPE_CURVED_LANES
// Whether any lane of an int comparison's mask is set.
inline bool anyInt(const Ints& mask)
{
    return _mm_movemask_ps(_mm_castsi128_ps(__m128i(mask))) != 0;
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
    // The lanes' parameters and sums as arrays where a lane is read or
    // changed on its own (anchors, entry edges, the end), as vectors in the
    // sample loops, which so keep them in registers.
    alignas(32) double positionOf[kLanes], linearOf[kLanes], stepOf[kLanes], linearStepOf[kLanes], curvedOf[kLanes];
    alignas(32) double entryOf[kLanes], lengthOf[kLanes];
    alignas(16) int32_t offsetOf[kLanes];
    for (int k = 0; k < kLanes; ++k)
    {
        const MPEProcessor::SteadyBlock& s = b.block(k);
        const bool straight = s.table == nullptr;
        positionOf[k] = straight ? 0.5 : s.tablePosition;
        linearOf[k] = straight ? s.value : s.linear;
        stepOf[k] = straight ? 0.0 : s.tableStep;
        linearStepOf[k] = straight ? s.slope : s.linearStep;
        curvedOf[k] = straight ? -0.0 : s.curved;
        entryOf[k] = s.entry;
        lengthOf[k] = s.length;
        // Each lane's table as an offset into the array of both.
        offsetOf[k] = straight ? 0 : int32_t(s.table - MultiPointEnvelope::bendUpTable());
        b.sample[k] = s.sample;
    }
    Doubles tablePosition, linear, tableStep, linearStep, curved;
    std::memcpy(&tablePosition, positionOf, sizeof tablePosition);
    std::memcpy(&linear, linearOf, sizeof linear);
    std::memcpy(&tableStep, stepOf, sizeof tableStep);
    std::memcpy(&linearStep, linearStepOf, sizeof linearStep);
    std::memcpy(&curved, curvedOf, sizeof curved);
    Ints offset;
    std::memcpy(&offset, offsetOf, sizeof offset);
    const float* tables = MultiPointEnvelope::bendUpTable();
    constexpr double kSize = MultiPointEnvelope::kBendTableSize;
    constexpr double kLow = MPEProcessor::kTableEdge, kHigh = 1.0 - MPEProcessor::kTableEdge;
    const Doubles low = {kLow, kLow, kLow, kLow};
    const Doubles high = {kHigh, kHigh, kHigh, kHigh};
    const Doubles top = {kSize, kSize, kSize, kSize};
    Doubles lastValue = linear;
    // The value of frame at from the sums position and straight: each
    // lane's entry, from the formula next to an entry's edge, within the
    // table.
    const auto valueAt = [&](const Doubles& position, const Doubles& straight, int at, Doubles& value)
    {
        Ints index = __builtin_convertvector(position, Ints);
        const Doubles fraction = position - __builtin_convertvector(index, Doubles);
        // A position below 0 has a fraction below 0.
        if (anyLane((fraction < low) | (fraction > high) | (position >= top)))
        {
            alignas(32) double fractionOf[kLanes];
            alignas(16) int32_t indexOf[kLanes];
            std::memcpy(fractionOf, &fraction, sizeof fractionOf);
            std::memcpy(indexOf, &index, sizeof indexOf);
            for (int k = 0; k < kLanes; ++k)
            {
                if (k < count && (fractionOf[k] < kLow || fractionOf[k] > kHigh))
                    indexOf[k] =
                        int32_t(MPEProcessor::tablePositionAt(entryOf[k] + double(b.sample[k] + at), lengthOf[k]));
                indexOf[k] = std::clamp(indexOf[k], 0, MultiPointEnvelope::kBendTableSize - 1);
            }
            std::memcpy(&index, indexOf, sizeof index);
        }
        value = straight + curved * __builtin_convertvector(tableEntries(tables, index + offset), Doubles);
    };
    int i = 0;
    runLanes(
        b, i,
        [&](int at)
        {
            std::memcpy(positionOf, &tablePosition, sizeof positionOf);
            std::memcpy(linearOf, &linear, sizeof linearOf);
            for (int k = 0; k < count; ++k)
                if ((b.sample[k] + at) % MPEProcessor::kAnchorSamples == 0)
                {
                    const MPEProcessor::SteadyBlock& s = *blocks[k];
                    const double t = entryOf[k] + double(b.sample[k] + at);
                    if (s.table == nullptr)
                        linearOf[k] = MPEProcessor::straightAt(s.level, t, s.slope);
                    else
                    {
                        positionOf[k] = MPEProcessor::tablePositionAt(t, lengthOf[k]);
                        linearOf[k] = MPEProcessor::curvedLinearAt(s.level, s.amount, t, s.slope);
                    }
                }
            std::memcpy(&tablePosition, positionOf, sizeof tablePosition);
            std::memcpy(&linear, linearOf, sizeof linear);
        },
        [&]() -> Floats
        {
            valueAt(tablePosition, linear, i, lastValue);
            tablePosition += tableStep;
            linear += linearStep;
            return __builtin_convertvector(lastValue, Floats);
        },
        [&](Floats* four)
        {
            // The table positions only grow: where the first and the last
            // of four frames have one entry, off its edges, so have the two
            // between, and one entry serves the four.
            const Doubles p0 = tablePosition, p1 = p0 + tableStep, p2 = p1 + tableStep, p3 = p2 + tableStep;
            const Doubles s0 = linear, s1 = s0 + linearStep, s2 = s1 + linearStep, s3 = s2 + linearStep;
            tablePosition = p3 + tableStep;
            linear = s3 + linearStep;
            const Ints first = __builtin_convertvector(p0, Ints);
            const Ints final = __builtin_convertvector(p3, Ints);
            const Longs unusual = (p0 - __builtin_convertvector(first, Doubles) < low) |
                                  (p3 - __builtin_convertvector(final, Doubles) > high) | (p3 >= top);
            Doubles v0, v1, v2, v3;
            if (anyLane(unusual) || anyInt(first != final))
            {
                valueAt(p0, s0, i, v0);
                valueAt(p1, s1, i + 1, v1);
                valueAt(p2, s2, i + 2, v2);
                valueAt(p3, s3, i + 3, v3);
            }
            else
            {
                const Doubles share = curved * __builtin_convertvector(tableEntries(tables, first + offset), Doubles);
                v0 = s0 + share;
                v1 = s1 + share;
                v2 = s2 + share;
                v3 = s3 + share;
            }
            lastValue = v3;
            four[0] = __builtin_convertvector(v0, Floats);
            four[1] = __builtin_convertvector(v1, Floats);
            four[2] = __builtin_convertvector(v2, Floats);
            four[3] = __builtin_convertvector(v3, Floats);
        });
    std::memcpy(positionOf, &tablePosition, sizeof positionOf);
    std::memcpy(linearOf, &linear, sizeof linearOf);
    alignas(32) double lastOf[kLanes];
    std::memcpy(lastOf, &lastValue, sizeof lastOf);
    for (int k = 0; k < count; ++k)
    {
        if (blocks[k]->table == nullptr)
            blocks[k]->value = linearOf[k];
        else
        {
            blocks[k]->tablePosition = positionOf[k];
            blocks[k]->linear = linearOf[k];
        }
        blocks[k]->sample += frames;
        last[k] = lastOf[k];
    }
}
#endif

#endif
