/*
 * Offers the import choices as named values and reads the answer back from them. The constructor
 * fills the slot list, sets starting options and then loads the stored ones; update reacts to
 * changes, and the destructor writes the options back. The three manners are separate on/off
 * values, which update keeps exclusive and getImportMode turns into one number.
 */
#include "editor/dialogs/vstimportdialog.h"

#include <cstdio>
#include <string>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

// The options kept between runs, in the order they are stored.
constexpr const char* kImportDialogOptions[] = {
    "merge", "insertAtTarget", "useEmpty", "createFolders", "createDirectories", "shareSamples", "createFXP"};

}  // namespace

VstImportDialog::VstImportDialog(VstSampler* sampler, const char* descriptionName)
    : UDialogController(descriptionName), sampler(sampler)
{
    values.addBoolValue(this, kOk, "ok");
    values.addBoolValue(this, kCancel, "cancel");
    values.addBoolValue(this, kMerge, "merge")->setValue(1);
    auto* target = static_cast<UStringListValue*>(values.addStringListValue(this, kTarget, "target"));
    int32_t selected = 0;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        VstSamplerPatch* program = sampler ? sampler->getProgramPatch(slot) : nullptr;
        const char* name = program && program->getNameText() ? program->getNameText() : "";
        char number[16];
        // Slots count from 0 but are shown from 1: slot 0 reads "01. " and its name, slot 99 "100.
        // ". Without a program only the number shows.
        std::snprintf(number, sizeof number, "%02d. ", slot + 1);
        target->addString((std::string(number) + name).c_str());
        // Testing program first keeps a null sampler from being used and a null current patch from
        // matching an empty slot. Without a match slot 0 stays selected.
        if (program && program == sampler->getCurrentPatch())
            selected = slot;
    }
    target->setValue(selected);
    values.addBoolValue(this, kInsertAtTarget, "insertAtTarget");
    values.addBoolValue(this, kUseEmpty, "useEmpty");
    values.addBoolValue(this, kCreateFolders, "createFolders");
    values.addBoolValue(this, kCreateDirectories, "createDirectories")->setValue(1);
    values.addBoolValue(this, kShareSamples, "shareSamples")->setValue(1);
    values.addBoolValue(this, kCreateFXP, "createFXP")->setValue(1);

    // Has to follow the setValue calls above, which would otherwise overwrite the stored choices.
    if (FDefaultPool* pool = FDefaultPool::get())
        if (FDefaults* group = pool->getGroup(kDefaultsGroup, 0, true))
            for (const char* name : kImportDialogOptions)
                values.loadValueByName(name, *group);
}

VstImportDialog::~VstImportDialog()
{
    // The values can still be read here, since members outlive the destructor's body.
    if (isCancelled())
        return;
    if (FDefaultPool* pool = FDefaultPool::get())
        if (FDefaults* group = pool->getGroup(kDefaultsGroup, 0, true))
            for (const char* name : kImportDialogOptions)
                values.storeValueByName(name, *group);
}

void VstImportDialog::update(CmObject* subject, int32_t message)
{
    if (!subject || !subject->isKindOf("UValue"))
    {
        UDialogController::update(subject, message);
        return;
    }
    auto* value = static_cast<UValue*>(subject);
    const int32_t tag = value->getTag();
    if (tag == kOk || tag == kCancel)
    {
        closeDialog();
        return;
    }
    // Acts on switching on only: turning merge off leaves all three off, which is plain import. A
    // value cleared here is 0 and fails this test, so it can't start another round.
    if ((tag == kMerge || tag == kInsertAtTarget || tag == kUseEmpty) && value->getValue() > 0)
        for (int32_t other : {kMerge, kInsertAtTarget, kUseEmpty})
            if (other != tag && values.getValueByTag(other) > 0)
                values.setValueByTag(other, 0);
}

void VstImportDialog::selectTarget(VstSamplerPatch* patch)
{
    if (!patch || !sampler)
        return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (sampler->getProgramPatch(slot) == patch)
        {
            values.setValueByTag(kTarget, slot);
            return;
        }
}

int32_t VstImportDialog::getImportMode() const
{
    // The order decides if more than one is on: merge wins, then insert.
    if (values.getValueByTag(kMerge) > 0)
        return kMergeMode;
    if (values.getValueByTag(kInsertAtTarget) > 0)
        return kInsertMode;
    if (values.getValueByTag(kUseEmpty) > 0)
        return kUseEmptyMode;
    return kPlainImport;
}
