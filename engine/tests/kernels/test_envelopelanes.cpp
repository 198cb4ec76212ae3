// Envelope blocks rendered side by side (renderEnvelopeBlocks) against each
// envelope's own renderBlock: every value and the state left behind must
// match bit for bit on every path, whatever mix of straight and curved
// segments, anchors, entry edges, segment ends, releases and block lengths
// the lanes meet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernels/envelopelanes.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/tests/kernels/kernelpathparams.h"

namespace
{

// 40960 Hz x 10 s per unit: a duration of 0.01 is 4096 samples, so that a
// curved segment of it steps its table position by exactly 1 per sample and
// meets an entry's edge on every one.
constexpr double kLaneTestRate = 40960;

struct Point
{
    double duration, level, bend;
};

struct Shape
{
    const char* name;
    std::vector<Point> points;
    int32_t sustain;
    float attackScale, releaseScale;
};

void setShape(MultiPointEnvelope& envelope, const Shape& shape)
{
    envelope.pointCount = int32_t(shape.points.size());
    for (size_t i = 0; i < shape.points.size(); ++i)
        envelope.points[i] = {shape.points[i].duration, shape.points[i].level, 0, shape.points[i].bend};
    envelope.sustainIndex = shape.sustain;
    envelope.normalize();
}

class EnvelopeLanePaths : public testing::TestWithParam<KernelPath>
{
};

TEST_P(EnvelopeLanePaths, BlocksSideBySideRenderAsEachAlone)
{
    const KernelPath path = GetParam();
    if (!kernelPathAvailable(path))
        GTEST_SKIP() << "this processor lacks the path's instructions";
    const Shape shapes[] = {
        {"curved fall", {{0.0, 1.0, 0}, {0.031, 1.0, -0.6}, {0.02, 0.3, 0.2}, {0.05, 0.3, -0.8}, {0, 0, 0}}, 3, 1, 1},
        {"straight fall", {{0.002, 0.0, 0}, {0.043, 1.0, 0}, {0.05, 0.2, 0}, {0.03, 0.2, 0}, {0, 0, 0}}, 3, 1, 1},
        {"rising curve", {{0.057, 0.0, 0.45}, {0.01, 1.0, -1.0}, {0.02, 0.5, 0.7}, {0, 0, 0}}, 2, 1, 1},
        {"one step per entry",
         {{0.01, 0.0, -0.5}, {0.01, 1.0, 0.5}, {0.01, 0.25, 1.0}, {0.01, 0.6, -0.3}, {0, 0, 0}},
         4,
         1,
         1},
        {"short segments",
         {{0.0003, 0.0, -0.3},
          {0.0011, 0.9, 0.4},
          {0.0007, 0.4, 0},
          {0.0009, 0.7, -0.9},
          {0.07, 0.1, -0.2},
          {0.04, 0.1, 0.6},
          {0, 0, 0}},
         5,
         1,
         1},
        {"scaled", {{0.013, 0.0, -0.7}, {0.029, 1.0, 0.3}, {0.06, 0.4, -0.4}, {0, 0, 0}}, 2, 0.37f, 1.9f},
        {"held level", {{0.0, 0.8, 0}, {0.04, 0.8, 0}, {0.06, 0.8, -0.5}, {0, 0, 0}}, 2, 1, 1},
    };
    constexpr int kCount = int(sizeof shapes / sizeof shapes[0]);
    // Each envelope twice: one set rendered side by side, one alone.
    std::vector<std::unique_ptr<MultiPointEnvelope>> envelopes;
    for (const Shape& shape : shapes)
    {
        envelopes.push_back(std::make_unique<MultiPointEnvelope>());
        setShape(*envelopes.back(), shape);
    }
    std::vector<std::unique_ptr<MPEProcessor>> lanes, alone;
    for (int set = 0; set < 2; ++set)
        for (int k = 0; k < kCount; ++k)
        {
            std::vector<std::unique_ptr<MPEProcessor>>& processors = set == 0 ? lanes : alone;
            processors.push_back(std::make_unique<MPEProcessor>(kLaneTestRate));
            MPEProcessor& p = *processors.back();
            p.setEnvelope(envelopes[size_t(k)].get());
            p.attackScale = shapes[k].attackScale;
            p.releaseScale = shapes[k].releaseScale;
            // Staggered starts give every anchor a phase of its own.
            p.trigger(37 * k);
        }
    const int lengths[] = {64, 57, 1, 100, 64, 3, 127, 256, 64, 2, 64, 91};
    std::vector<float> laneOut(size_t(kCount) * 256), aloneOut(size_t(kCount) * 256);
    // Blocks of equal length that two or more envelopes render from their
    // sums: the lanes' own work, which the run must meet often.
    int sharedSteady = 0;
    for (int round = 0; round < 60; ++round)
    {
        const int n = lengths[round % (sizeof lengths / sizeof lengths[0])];
        if (round == 35)
            for (int k = 0; k < kCount; k += 2)
            {
                lanes[size_t(k)]->release(false);
                alone[size_t(k)]->release(false);
            }
        if (round == 50)
        {
            lanes[1]->release(true);
            alone[1]->release(true);
        }
        MPEProcessor* processors[kCount];
        float* buffers[kCount];
        int32_t frames[kCount];
        int steadyOfLength[257] = {};
        for (int k = 0; k < kCount; ++k)
        {
            processors[k] = lanes[size_t(k)].get();
            buffers[k] = laneOut.data() + 256 * k;
            // Every third round the odd envelopes render one frame less.
            frames[k] = round % 3 == 2 && k % 2 == 1 && n > 1 ? n - 1 : n;
            MPEProcessor::SteadyBlock s;
            if (lanes[size_t(k)]->beginSteadyBlock(frames[k], s))
                ++steadyOfLength[frames[k]];
        }
        for (int count : steadyOfLength)
            sharedSteady += count >= 2 ? count : 0;
        std::fill(laneOut.begin(), laneOut.end(), -7.0f);
        std::fill(aloneOut.begin(), aloneOut.end(), -7.0f);
        renderEnvelopeBlocks(processors, buffers, frames, kCount, path);
        for (int k = 0; k < kCount; ++k)
        {
            SCOPED_TRACE(testing::Message() << shapes[k].name << ", round " << round << ", frames " << frames[k]);
            alone[size_t(k)]->renderBlock(aloneOut.data() + 256 * k, frames[k]);
            ASSERT_EQ(std::memcmp(laneOut.data() + 256 * k, aloneOut.data() + 256 * k, 256 * sizeof(float)), 0);
            const MPEProcessor& a = *lanes[size_t(k)];
            const MPEProcessor& b = *alone[size_t(k)];
            ASSERT_EQ(std::memcmp(&a.currentLevel, &b.currentLevel, sizeof a.currentLevel), 0);
            ASSERT_EQ(a.position, b.position);
            ASSERT_EQ(a.index, b.index);
            ASSERT_EQ(a.state, b.state);
        }
    }
    if (path != KernelPath::scalar)
    {
        EXPECT_GT(sharedSteady, 150);
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, EnvelopeLanePaths, kAllKernelPaths, kernelPathName);

}  // namespace
