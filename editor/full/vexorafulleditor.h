#pragma once
// VexoraFullEditor: the complete sampler editor, the main editor with every
// page the full skin addresses by name. Its set-up registers, in order,
// "options", "global", "import" (the embedded import browser), "sound",
// "list", "waveLoop", "modulation", "megatrigg", "alternate", "macro" and
// "panels", the floating panels "modulationPanel", "megatrigPanel",
// "alternatePanel", "quickControlsPanel" (style 8402) and
// "importBrowserWindow" (a second import browser, "importPanel", style
// 12499). The editor's controller list holds the only reference of each.
//
// It also runs the wave display's key commands of the "Loop", "Navigate"
// and "Edit" categories for the zone under the mouse or the edit zone on the
// "waveLoop" page; the two loop copies change the zone, or with the command
// key every selected zone of its program, under the sampler's zone edit
// gate, then tell the pages (update 1000).
//
// Its skin is the bundle's "Contents/Resources/skin/fulleditor.xml" (the
// product's colours, with the browser's templates), loaded before the
// sampler editor's own set-up looks for a skin pack; whichever editor of the
// process loads a skin first decides it. The product opens the piano editor
// instead; this one stays available as the alternative editor. Class name "VexoraFullEditor", a kind of
// "VexoraEditor". Main thread only.

#include <cstdint>
#include <string>

#include "editor/main/vexoraeditor.h"

class VstSample;
class VstSampler;

class VexoraFullEditor : public VexoraEditor
{
    CM_DECLARE_CLASS_COMMON(VexoraFullEditor, VexoraEditor)
public:
    static constexpr uint32_t kPanelStyle = 8402;
    static constexpr uint32_t kImportWindowStyle = 12499;

    explicit VexoraFullEditor(VstSampler* sampler);
    // The main editor's copy; the full editor adds no fields of its own.
    VexoraFullEditor(const VexoraFullEditor& other) = default;
    ~VexoraFullEditor() override = default;
    CmObject* clone() const override { return new VexoraFullEditor(*this); }

    // The page set and the panels (see above); a page already registered
    // under its name is kept (moved to its place in the order), none is
    // made twice. True.
    bool createSubControllers();
    // The wave commands for zone (see above); false when not handled, so the
    // command stays available to others.
    bool zoneCommand(VstSample* zone, const char* category, const char* name);

    // The main editor's set-up step after "tipDisplay" and "topEditor":
    // createSubControllers.
    bool afterSetUp() override;
    // Loads the skin inside the bundle (see above), then the main editor's
    // set-up.
    bool setUpEditor() override;
    // The skin inside the bundle's Contents folder (contents ends in '/');
    // empty without one.
    static std::string getSkinFile(const char* contents);
    // The main editor's zone step for "Loop" and "Edit" (and "Navigate" on
    // the wave page): zoneCommand.
    bool performLoopAction(VstSample* zone, const char* category, const char* name) override;

private:
    void copyLoops(VstSample* zone, bool toRelease);
};
