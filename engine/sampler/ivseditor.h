#pragma once
// IVsEditor: the editor's engine interface as the sampler sees it: the
// editor's state value (VstSampler::kEditorStateIgnoresSettings keeps the
// output configuration out of the settings).

#include <cstdint>

class IVsEditor
{
public:
    virtual int32_t getEditorState() const = 0;
    virtual void setEditorState(int32_t state) = 0;

protected:
    ~IVsEditor() = default;
};
