#pragma once
// What the key-zone page's tests share: an engine sampler, an editor that
// passes its update codes on and feeds the map's own scrolling back through
// the page's navigation (as the main editor does), the page itself, and the
// clean-up of the pattern-fill choice the page stores in the defaults.

#include <memory>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/keyzones/keyzonesview.h"
#include "editor/keyzones/vskeyzonescontroller.h"
#include "editor/pages/vsnavigation.h"
#include "editor/tests/pages/zonepagefixtures.h"
#include "gui/skin/views/fviewnode.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

namespace keyzonestest
{

class ZoneMapEditor : public zonepagetest::PageEditor
{
public:
    using PageEditor::PageEditor;
    void navigationChanged(const ViewState& state) override
    {
        ++navigationCalls;
        if (page && feedBack)
            page->getNavigation()->updateFromView(state, true);
    }
    using VstSamplerEditor::setKeyboardView;

    VsKeyZonesController* page = nullptr;
    // Off: the map's scrolling goes nowhere (a navigation that never moves).
    bool feedBack = true;
    int32_t navigationCalls = 0;
};

// Editor: an editor on the sampler with a field page that it feeds the
// map's scrolling back to.
template<class Editor>
class KeyZonesRigOf
{
public:
    KeyZonesRigOf()
    {
        if (FDefaultPool::get()->isClosed())
            FDefaultPool::startUp();
        sampler.createEngine();
        editor = std::make_unique<Editor>(&sampler);
        sampler.editorInterface = editor.get();
        page = CmRef<VsKeyZonesController>::adopt(new VsKeyZonesController(editor.get()));
        editor->page = page.get();
    }
    ~KeyZonesRigOf()
    {
        page = CmRef<VsKeyZonesController>();
        sampler.editorInterface = nullptr;
        editor.reset();
        if (FDefaults* group = FDefaultPool::get()->getGroup(VsKeyZonesController::kDefaultsGroup, 0, false))
            group->remove(VsKeyZonesController::kPatternFillKey);
    }
    KeyZonesRigOf(const KeyZonesRigOf&) = delete;
    KeyZonesRigOf& operator=(const KeyZonesRigOf&) = delete;

    // The page's answer to the skin's custom view name on a rectangle (the
    // caller's reference, or null).
    UView* makeView(const char* name, int32_t width, int32_t height)
    {
        FViewNode node;
        node.setName(name);
        node.setPosition(0, 0, width, height);
        return page->createView(&node, nullptr);
    }
    KeyZonesView* makeMap(int32_t width, int32_t height)
    {
        return cmCast<KeyZonesView>(makeView(VsKeyZonesController::kMapView, width, height));
    }
    VsNavigation& navigation() { return *page->getNavigation(); }
    NavigationState state()
    {
        NavigationState out;
        navigation().getVisibleArea(out);
        return out;
    }

    zonepagetest::RecordingSampler sampler;
    std::unique_ptr<Editor> editor;
    CmRef<VsKeyZonesController> page;
};

using KeyZonesRig = KeyZonesRigOf<ZoneMapEditor>;

}  // namespace keyzonestest
