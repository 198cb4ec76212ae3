#pragma once
// What the zone pages' tests share: a sampler that records the editor's
// edit-zone writes and edit brackets in order, and an editor that passes
// its update codes on to its dependents, serves a "RelativeEditMode" value
// and named sub-controllers, and records the parameters it is told of.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/base/vstsamplereditor.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "plugin/adapters/cframe.h"

namespace zonepagetest
{

class RecordingSampler : public samplertest::EngineSampler
{
public:
    struct Write
    {
        int32_t id;
        float value;
    };
    void setEditSampleParameter(int32_t id, float value, bool fromEditorOnly) override
    {
        log.push_back("set " + std::to_string(id));
        writes.push_back({id, value});
        EngineSampler::setEditSampleParameter(id, value, fromEditorOnly);
    }
    bool beginEdit(int32_t index) override
    {
        log.push_back("begin " + std::to_string(index));
        return EngineSampler::beginEdit(index);
    }
    bool endEdit(int32_t index) override
    {
        log.push_back("end " + std::to_string(index));
        return EngineSampler::endEdit(index);
    }
    void clearRecords()
    {
        log.clear();
        writes.clear();
    }

    std::vector<std::string> log;
    std::vector<Write> writes;
};

class PageEditor : public VstSamplerEditor
{
public:
    explicit PageEditor(CPlugIn* plugin) : VstSamplerEditor(plugin) {}
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char* name) override
    {
        return std::string(name) == "RelativeEditMode" ? &relativeEditMode : nullptr;
    }
    IController* getSubController(const char* name) override
    {
        auto found = subControllers.find(name);
        return found == subControllers.end() ? nullptr : found->second;
    }
    using VstSamplerEditor::update;
    void update(int32_t code) override
    {
        updates.push_back(code);
        changed(code);
    }
    void parameterChanged(int32_t id, float value, float rawValue, bool fromEditorOnly) override
    {
        parameters.push_back(id);
        if (onParameterChanged)
            onParameterChanged(id);
        VstSamplerEditor::parameterChanged(id, value, rawValue, fromEditorOnly);
    }

    UValue relativeEditMode;
    std::map<std::string, IController*> subControllers;
    std::vector<int32_t> updates;
    std::vector<int32_t> parameters;
    std::function<void(int32_t)> onParameterChanged;
};

// The page's custom view of that name on (x, y, width, height), placed in
// the frame; null when the page refuses it.
inline UView* makePageView(IController& page, CFrame* frame, const char* name, int32_t x, int32_t y, int32_t width,
                           int32_t height)
{
    FViewNode node;
    node.setName(name);
    node.setPosition(x, y, width, height);
    UView* view = page.createView(&node, nullptr);
    if (view)
        frame->addChild(view);
    return view;
}

}  // namespace zonepagetest
