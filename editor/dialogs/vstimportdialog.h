#pragma once
// VstImportDialog: the modal question of how samples or programs dropped on
// the instrument are imported: into which of the 128 program slots
// ("target", shown as "%02d. name"), in which manner (the exclusive options
// "merge", "insertAtTarget" and "useEmpty"; none of them is plain import)
// and with which options ("createFolders", "createDirectories",
// "shareSamples", "createFXP"). The skin description (normally
// "simpleImportDialog") draws it; the dialog only offers the named values.
//
// The seven options start from the defaults group "VstImportDialog" and are
// stored there when the dialog goes, unless it was cancelled.
//
// GUI thread only.

#include <cstdint>

#include "gui/controllers/uvaluecontainer.h"
#include "gui/dialogs/udialogcontroller.h"

class VstSampler;
class VstSamplerPatch;

class VstImportDialog : public UDialogController
{
public:
    static constexpr const char* kDefaultsGroup = "VstImportDialog";
    static constexpr int32_t kSlotCount = 128;
    // Value tags.
    enum Tag : int32_t
    {
        kOk = 0,
        kCancel = 1,
        kTarget = 2,
        kMerge = 3,
        kInsertAtTarget = 4,
        kUseEmpty = 5,
        kCreateFolders = 6,
        kCreateDirectories = 7,
        kShareSamples = 8,
        kCreateFXP = 9,
    };
    // The import modes of getImportMode.
    enum Mode : int32_t
    {
        kPlainImport = 0,
        kMergeMode = 1,
        kInsertMode = 2,
        kUseEmptyMode = 3,
    };

    // sampler (not owned; may be null) gives the slots' names and the
    // selected slot, its current program.
    VstImportDialog(VstSampler* sampler, const char* descriptionName);
    // Stores the options unless "cancel" is on.
    ~VstImportDialog() override;
    CmObject* clone() const override { return nullptr; }

    UValue* getValue(const char* name) override { return values.getValue(name); }
    // "ok" and "cancel" close the dialog; switching on one of the three
    // manners switches the other two off.
    void update(CmObject* subject, int32_t message) override;

    // Selects the slot of the program; nothing for a patch that is no slot.
    void selectTarget(VstSamplerPatch* patch);
    // 1 merge, else 2 insert at the target, else 3 use an empty slot, else 0.
    int32_t getImportMode() const;
    // The chosen slot (0 ... 127).
    int32_t getTarget() const { return values.getValueByTag(kTarget); }
    bool isCancelled() const { return values.getValueByTag(kCancel) > 0; }
    UValueContainer& getValues() { return values; }

private:
    UValueContainer values;
    VstSampler* sampler;
};
