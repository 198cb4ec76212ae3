/*
 * Gathers the sampler voice's block renderers into one lookup table, so that choosing a kernel is
 * an array index and running it a call through a member pointer. Constant arrays list the kernels
 * by filter and channel count, with the column equal to the number of modulation rows. On the
 * first request they are copied into the storage rows that kernelTableRow gives, and the special
 * kernels go into slots numbered by their enum. The voice's constructor copies the finished table
 * and takes the raw kernel from its copy as the starting one.
 */
#include "engine/samplervoices/renderkernel.h"

#include "engine/samplervoices/vstsamplervoice.h"

namespace
{

// Rows 0, 1 and 2: the one-channel kernels without filter, with the
// state-variable filter and with the ladder filter.
constexpr RenderKernel kMonoKernels[3][kKernelColumns] = {
    {&VstSamplerVoice::renderMonoPlain0, &VstSamplerVoice::renderMonoPlain1, &VstSamplerVoice::renderMonoPlain2,
     &VstSamplerVoice::renderMonoPlain3, &VstSamplerVoice::renderMonoPlain4, &VstSamplerVoice::renderMonoPlain5,
     &VstSamplerVoice::renderMonoPlain6, &VstSamplerVoice::renderMonoPlain7, &VstSamplerVoice::renderMonoPlain8,
     &VstSamplerVoice::renderMonoPlain9, &VstSamplerVoice::renderMonoPlain10, &VstSamplerVoice::renderMonoPlain11,
     &VstSamplerVoice::renderMonoPlain12},
    {&VstSamplerVoice::renderMonoStateVariable0, &VstSamplerVoice::renderMonoStateVariable1,
     &VstSamplerVoice::renderMonoStateVariable2, &VstSamplerVoice::renderMonoStateVariable3,
     &VstSamplerVoice::renderMonoStateVariable4, &VstSamplerVoice::renderMonoStateVariable5,
     &VstSamplerVoice::renderMonoStateVariable6, &VstSamplerVoice::renderMonoStateVariable7,
     &VstSamplerVoice::renderMonoStateVariable8, &VstSamplerVoice::renderMonoStateVariable9,
     &VstSamplerVoice::renderMonoStateVariable10, &VstSamplerVoice::renderMonoStateVariable11,
     &VstSamplerVoice::renderMonoStateVariable12},
    {&VstSamplerVoice::renderMonoLadder0, &VstSamplerVoice::renderMonoLadder1, &VstSamplerVoice::renderMonoLadder2,
     &VstSamplerVoice::renderMonoLadder3, &VstSamplerVoice::renderMonoLadder4, &VstSamplerVoice::renderMonoLadder5,
     &VstSamplerVoice::renderMonoLadder6, &VstSamplerVoice::renderMonoLadder7, &VstSamplerVoice::renderMonoLadder8,
     &VstSamplerVoice::renderMonoLadder9, &VstSamplerVoice::renderMonoLadder10, &VstSamplerVoice::renderMonoLadder11,
     &VstSamplerVoice::renderMonoLadder12},
};

// Layout values 3 to 6: the two-channel kernels without filter, with the
// state-variable, the ladder and the multi-mode filter.
constexpr RenderKernel kStereoKernels[4][kKernelColumns] = {
    {&VstSamplerVoice::renderStereoPlain0, &VstSamplerVoice::renderStereoPlain1, &VstSamplerVoice::renderStereoPlain2,
     &VstSamplerVoice::renderStereoPlain3, &VstSamplerVoice::renderStereoPlain4, &VstSamplerVoice::renderStereoPlain5,
     &VstSamplerVoice::renderStereoPlain6, &VstSamplerVoice::renderStereoPlain7, &VstSamplerVoice::renderStereoPlain8,
     &VstSamplerVoice::renderStereoPlain9, &VstSamplerVoice::renderStereoPlain10, &VstSamplerVoice::renderStereoPlain11,
     &VstSamplerVoice::renderStereoPlain12},
    {&VstSamplerVoice::renderStereoStateVariable0, &VstSamplerVoice::renderStereoStateVariable1,
     &VstSamplerVoice::renderStereoStateVariable2, &VstSamplerVoice::renderStereoStateVariable3,
     &VstSamplerVoice::renderStereoStateVariable4, &VstSamplerVoice::renderStereoStateVariable5,
     &VstSamplerVoice::renderStereoStateVariable6, &VstSamplerVoice::renderStereoStateVariable7,
     &VstSamplerVoice::renderStereoStateVariable8, &VstSamplerVoice::renderStereoStateVariable9,
     &VstSamplerVoice::renderStereoStateVariable10, &VstSamplerVoice::renderStereoStateVariable11,
     &VstSamplerVoice::renderStereoStateVariable12},
    {&VstSamplerVoice::renderStereoLadder0, &VstSamplerVoice::renderStereoLadder1,
     &VstSamplerVoice::renderStereoLadder2, &VstSamplerVoice::renderStereoLadder3,
     &VstSamplerVoice::renderStereoLadder4, &VstSamplerVoice::renderStereoLadder5,
     &VstSamplerVoice::renderStereoLadder6, &VstSamplerVoice::renderStereoLadder7,
     &VstSamplerVoice::renderStereoLadder8, &VstSamplerVoice::renderStereoLadder9,
     &VstSamplerVoice::renderStereoLadder10, &VstSamplerVoice::renderStereoLadder11,
     &VstSamplerVoice::renderStereoLadder12},
    {&VstSamplerVoice::renderStereoMultiMode0, &VstSamplerVoice::renderStereoMultiMode1,
     &VstSamplerVoice::renderStereoMultiMode2, &VstSamplerVoice::renderStereoMultiMode3,
     &VstSamplerVoice::renderStereoMultiMode4, &VstSamplerVoice::renderStereoMultiMode5,
     &VstSamplerVoice::renderStereoMultiMode6, &VstSamplerVoice::renderStereoMultiMode7,
     &VstSamplerVoice::renderStereoMultiMode8, &VstSamplerVoice::renderStereoMultiMode9,
     &VstSamplerVoice::renderStereoMultiMode10, &VstSamplerVoice::renderStereoMultiMode11,
     &VstSamplerVoice::renderStereoMultiMode12},
};

// Layout value 7: the one-channel kernels with the multi-mode filter.
constexpr RenderKernel kMonoMultiModeKernels[kKernelColumns] = {
    &VstSamplerVoice::renderMonoMultiMode0,  &VstSamplerVoice::renderMonoMultiMode1,
    &VstSamplerVoice::renderMonoMultiMode2,  &VstSamplerVoice::renderMonoMultiMode3,
    &VstSamplerVoice::renderMonoMultiMode4,  &VstSamplerVoice::renderMonoMultiMode5,
    &VstSamplerVoice::renderMonoMultiMode6,  &VstSamplerVoice::renderMonoMultiMode7,
    &VstSamplerVoice::renderMonoMultiMode8,  &VstSamplerVoice::renderMonoMultiMode9,
    &VstSamplerVoice::renderMonoMultiMode10, &VstSamplerVoice::renderMonoMultiMode11,
    &VstSamplerVoice::renderMonoMultiMode12};

}  // namespace

// Hands out a reference to one shared constant table with static lifetime, so a caller may hold on
// to it or copy from it. A copy takes 8 x 13 cells and 8 special slots, 112 member pointers in
// all.
const RenderKernelTable& defaultRenderKernelTable()
{
    // The first caller builds this local static, and the language makes other threads that arrive
    // meanwhile wait until it is complete. The lambda lets loops fill the table while the finished
    // object stays const.
    static const RenderKernelTable table = []
    {
        // The braces set every pointer to null, so a cell or slot left out below would stay null,
        // and calling through it is undefined. A new SpecialKernel enumerator before count
        // enlarges the array and needs its own assignment here.
        RenderKernelTable t{};
        // Layouts 0 to 2 keep their number as storage row; going through kernelTableRow still
        // leaves the row order defined in one place.
        for (int32_t layout = 0; layout < 3; ++layout)
            for (int32_t column = 0; column < kKernelColumns; ++column)
                t.cells[kernelTableRow(layout)][column] = kMonoKernels[layout][column];
        // Subtracting 3 gives the row of the source array, while the storage row is the layout
        // plus one. Layout 5 reads kStereoKernels[2], the two-channel ladder kernels, and lands in
        // row 6.
        for (int32_t layout = 3; layout < 7; ++layout)
            for (int32_t column = 0; column < kKernelColumns; ++column)
                t.cells[kernelTableRow(layout)][column] = kStereoKernels[layout - 3][column];
        // Layout 7 fills row 3, which the loops above leave free. The one-channel kernels then lie
        // together in rows 0 to 3 and the two-channel ones in rows 4 to 7.
        for (int32_t column = 0; column < kKernelColumns; ++column)
            t.cells[kernelTableRow(7)][column] = kMonoMultiModeKernels[column];
        // The enumerator gives the slot, so these assignments need not follow the enum's order. A
        // scoped enum does not convert to an index by itself, hence the casts.
        t.special[int32_t(SpecialKernel::renderRaw)] = &VstSamplerVoice::renderRaw;
        t.special[int32_t(SpecialKernel::renderRawDrumSends)] = &VstSamplerVoice::renderRawDrumSends;
        t.special[int32_t(SpecialKernel::renderVolumeRow)] = &VstSamplerVoice::renderVolumeRow;
        t.special[int32_t(SpecialKernel::renderVolumeRowSends)] = &VstSamplerVoice::renderVolumeRowSends;
        // The compact kernels take slots 2 to 5, ahead of the volume row kernels in 6 and 7.
        t.special[int32_t(SpecialKernel::renderCompactMultiMode)] = &VstSamplerVoice::renderCompactMultiMode;
        t.special[int32_t(SpecialKernel::renderCompactStateVariable)] = &VstSamplerVoice::renderCompactStateVariable;
        t.special[int32_t(SpecialKernel::renderCompactStateVariableSends)] =
            &VstSamplerVoice::renderCompactStateVariableSends;
        t.special[int32_t(SpecialKernel::renderCompactLadder)] = &VstSamplerVoice::renderCompactLadder;
        return t;
    }();
    return table;
}
