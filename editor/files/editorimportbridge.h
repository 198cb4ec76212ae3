#pragma once
// VexoraImportEditor: the face through which the import and the browser
// reach the instrument editor (IImportEditor). The editor makes and
// registers one for its sampler while it is set up and open, and removes it
// when it closes. Every operation goes to the editor's own.
//
// Main (GUI) thread only.

#include "browser/import/iimporteditor.h"

class VexoraEditor;

class VexoraImportEditor final : public IImportEditor
{
public:
    explicit VexoraImportEditor(VexoraEditor& editor) : editor(editor) {}
    ~VexoraImportEditor() = default;
    VexoraImportEditor(const VexoraImportEditor&) = delete;
    VexoraImportEditor& operator=(const VexoraImportEditor&) = delete;

    // Owned by the editor: no counting of its own.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    void update(int32_t code) override;
    // Into target (null: options' target program) with options' mapping,
    // root-key and merge choices.
    bool importFiles(VstSamplerPatch* target, const FPath* const* paths, int32_t count,
                     const ImportOptions& options) override;
    void checkMissingSamples(const FPath* file, bool ask) override;
    void locateMissingSample(VstSample* zone, int32_t flags) override;
    void searchMissingSample(VstSample* zone, int32_t flag) override;
    bool repairProgramFile(const FPath* path) override;
    bool runImportDialog(ImportOptions& options) override;
    bool runMappingDialog(ImportOptions& options) override;
    void showToolTip(const char* text) override;

private:
    VexoraEditor& editor;
};
