#pragma once
// IImportEditor: what the import and the browser nodes need of the
// instrument editor. The editor creates the import browser, so the browser
// cannot include it; the editor implements this interface instead and
// registers it for its sampler while it is open. Without a registered editor
// the operations are simply not reached.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/funknown.h"

class FPath;
class ImportOptions;
class IVstSampler;
class VstSample;
class VstSamplerPatch;

class IImportEditor : public FUnknown
{
public:
    // Update codes.
    static constexpr int32_t kRefresh = 1000;
    static constexpr int32_t kZonesImported = 1001;

    virtual void update(int32_t code) = 0;
    // Imports count paths into target with the mapping; true when anything
    // was imported.
    virtual bool importFiles(VstSamplerPatch* target, const FPath* const* paths, int32_t count,
                             const ImportOptions& options) = 0;
    virtual void checkMissingSamples(const FPath* file, bool ask) = 0;
    virtual void locateMissingSample(VstSample* zone, int32_t flags) = 0;
    virtual void searchMissingSample(VstSample* zone, int32_t flag) = 0;
    // Loads the program file and, when that succeeded, writes it back.
    virtual bool repairProgramFile(const FPath* path) = 0;
    // The import dialog on options (false: cancelled), preselecting its
    // target.
    virtual bool runImportDialog(ImportOptions& options) = 0;
    // The mapping dialog on options' range, mode and keep-root-keys flag
    // (false: cancelled).
    virtual bool runMappingDialog(ImportOptions& options) = 0;
    // The editor's tool-tip display; null text hides it.
    virtual void showToolTip(const char* text) = 0;

    // The editor registered for sampler, or null. No reference is added.
    static IImportEditor* forSampler(const IVstSampler* sampler);
    // Registers (null: unregisters) the editor of sampler; the caller keeps
    // editor alive until it unregisters it.
    static void setForSampler(const IVstSampler* sampler, IImportEditor* editor);

    // 2B7E6A14-5C93-4F08-8D1E-37A4C90B6E52
    static const FUID iid;

protected:
    ~IImportEditor() = default;
};
