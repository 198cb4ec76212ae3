/*
 * Builds the default table of render kernels from pointers to VstSamplerVoice functions. Each
 * entry starts as renderPlaceholder, then the one-channel kernels replace it in the rows that
 * kernelTableRow picks for the array's row indices 0 to 2. Callers share one constant table.
 */
#include "engine/kernels/renderkernel.h"

#include "engine/kernels/vstsamplervoice.h"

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

}  // namespace

// The table is built during the first call, and later calls return a reference to the same object,
// which stays valid until program exit.
const RenderKernelTable& defaultRenderKernelTable()
{
    static const RenderKernelTable table = []
    {
        RenderKernelTable t;
        // This fill has to come before the kernel loop, which it would otherwise overwrite.
        for (auto& row : t.cells)
            for (RenderKernel& cell : row)
                cell = &VstSamplerVoice::renderPlaceholder;
        // The loop below writes to cells alone, so these slots keep the placeholder.
        for (RenderKernel& slot : t.special)
            slot = &VstSamplerVoice::renderPlaceholder;
        // For example, layout 1 and column 12 put renderMonoStateVariable12 into column 12 of row
        // kernelTableRow(1). Each array row lists 13 kernels; if kKernelColumns grew without new
        // entries, the rest would be null and replace placeholders here.
        for (int32_t layout = 0; layout < 3; ++layout)
            for (int32_t column = 0; column < kKernelColumns; ++column)
                t.cells[kernelTableRow(layout)][column] = kMonoKernels[layout][column];
        return t;
    }();
    return table;
}
