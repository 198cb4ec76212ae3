#include "engine/kernels/renderkernel.h"

#include "engine/kernels/vstsamplervoice.h"

const RenderKernelTable& defaultRenderKernelTable()
{
    static const RenderKernelTable table = []
    {
        RenderKernelTable t;
        for (auto& row : t.cells)
            for (RenderKernel& cell : row)
                cell = &VstSamplerVoice::renderPlaceholder;
        for (RenderKernel& slot : t.special)
            slot = &VstSamplerVoice::renderPlaceholder;
        return t;
    }();
    return table;
}
