#pragma once
// RenderKernel: one per-voice block renderer, a member routine of the
// sampler voice that writes `frames` frames of the voice into its two output
// buses. A voice picks its kernel once per note: from the 8 x 13 table by
// the zone's kernel layout value and its number of modulation rows, or one
// of the special kernels for raw play, light zones and single volume rows.

#include <cstdint>

class VstSamplerVoice;

using RenderKernel = void (VstSamplerVoice::*)(float** buses, int frames);

// Rows of the table: stored in the order of the layout values 0, 1, 2, 7, 3,
// 4, 5, 6; columns are the modulation row counts 0..12.
constexpr int32_t kKernelRows = 8;
constexpr int32_t kKernelColumns = 13;

// The storage row of a zone's kernel layout value 0..7; -1 outside.
constexpr int32_t kernelTableRow(int32_t layout)
{
    if (layout < 0 || layout > 7)
        return -1;
    if (layout <= 2)
        return layout;
    return layout == 7 ? 3 : layout + 1;
}

// The special kernels a voice start may choose instead of a table cell.
enum class SpecialKernel : int32_t
{
    renderRaw = 0,
    renderRawDrumSends,
    renderCompactMultiMode,
    renderCompactStateVariable,
    renderCompactStateVariableSends,
    renderCompactLadder,
    renderVolumeRow,
    renderVolumeRowSends,
    count,
};
constexpr int32_t kSpecialKernelCount = int32_t(SpecialKernel::count);

struct RenderKernelTable
{
    RenderKernel cells[kKernelRows][kKernelColumns];
    RenderKernel special[kSpecialKernelCount];
};

// The N-channel kernels without filter by their number of modulation rows
// 0..12. Nothing selects them; they are run directly.
extern const RenderKernel kNChannelPlainKernels[kKernelColumns];
// The N-channel kernels with a filter per channel, by row count 0..12:
// state-variable, ladder and multi-mode. Nothing selects them either.
extern const RenderKernel kNChannelStateVariableKernels[kKernelColumns];
extern const RenderKernel kNChannelLadderKernels[kKernelColumns];
extern const RenderKernel kNChannelMultiModeKernels[kKernelColumns];

// The table every voice copies at construction: every cell and special slot
// holds its kernel.
const RenderKernelTable& defaultRenderKernelTable();
