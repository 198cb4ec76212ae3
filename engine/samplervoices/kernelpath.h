#pragma once
// KernelPath: the widest vector instructions the kernels use, chosen once
// per voice pool. The AVX2 path renders the steady blocks of up to eight
// one-channel or four two-channel voices side by side in eight lanes, the
// SSE2 path half as many in four lanes (and one voice's two channels in two
// lanes); the scalar path renders every voice on its own, channel by
// channel. All three give the same bits; a pool takes the widest its
// processor has (bestKernelPath), tests set each in turn.

#include <cstdint>

enum class KernelPath : int32_t
{
    scalar = 0,
    sse2,
    avx2,
};

// The widest path this processor runs, found by cpuid on the first call.
KernelPath bestKernelPath();

// Whether the processor runs path.
bool kernelPathAvailable(KernelPath path);

// What a group renders: its voices' channels (1 or 2) and filter output
// (0 notch, 1 high, 2 band, 3 low of the state-variable filter, kLadder the
// ladder's, multiMode(mode, twoStage) the multi-mode filter's in one of its
// four modes with one or two stages, or -1 without filter), as one number
// that tells groups apart.
struct SteadyGroupKind
{
    static constexpr int32_t kNone = -1;
    static constexpr int32_t kLadder = 4;
    // The first of the multi-mode filter's eight outputs.
    static constexpr int32_t kMultiMode = 5;

    static constexpr int32_t of(int32_t channels, int32_t output) { return (channels - 1) * 16 + output + 1; }
    static constexpr int32_t channels(int32_t kind) { return kind / 16 + 1; }
    static constexpr int32_t output(int32_t kind) { return kind % 16 - 1; }
    static constexpr int32_t multiMode(int32_t mode, int32_t twoStage)
    {
        return kMultiMode + 2 * mode + (twoStage != 0 ? 1 : 0);
    }
    // The multi-mode filter's mode (0..3) of such an output.
    static constexpr int32_t multiModeMode(int32_t output) { return (output - kMultiMode) / 2; }
};

// The most voices one group of kind holds on path (0 where the path
// renders every voice alone).
constexpr int steadyGroupVoices(KernelPath path, int32_t kind)
{
    const int lanes = path == KernelPath::avx2 ? 8 : path == KernelPath::sse2 ? 4 : 0;
    return lanes / SteadyGroupKind::channels(kind);
}

// The frames of a group's block (frames into buses) and the voices that
// play a piece of it (each at a piece boundary of its own, see
// VstSamplerVoices::renderGroup): the first resumed voices from firstBegin
// on (into firstBuses: buses that many frames on), the voices from cutFrom
// on up to lastEnd.
struct SteadyGroupBlock
{
    float** buses;
    int frames;
    float** firstBuses;
    int firstBegin;
    int resumed;
    int lastEnd;
    int cutFrom;

    int begin(int k) const { return k < resumed ? firstBegin : 0; }
    int end(int k) const { return k >= cutFrom ? lastEnd : frames; }
};
