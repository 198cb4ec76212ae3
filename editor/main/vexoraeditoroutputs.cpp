// The output configuration: the user's change on the Options page and the
// question a bank asks when it was saved with other output counts. New
// counts are stored in the instrument's settings and take effect when the
// instrument is loaded again.

#include <cstdio>

#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
#include "engine/sampler/vstsampler.h"
#include "gui/alerts/ualert.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "plugin/system/defaultsgroupref.h"

// Stores a changed set of output counts once the user agrees, and asks what to do when a bank
// needs other counts than the present ones. A direct change and the bank question both end in
// applyOutputConfiguration, which puts its own confirmation before the first write and leaves the
// running sampler untouched. It returns true when the counts were stored or were already current,
// and false without a sampler, when the counts add up to zero, or when the user declines.
bool VexoraEditor::applyOutputConfiguration(int32_t mono, int32_t stereo, int32_t surround)
{
    if (!sampler)
        return false;
    if (mono == sampler->getOutputCount(VstSampler::kMonoBuses) &&
        stereo == sampler->getOutputCount(VstSampler::kStereoBuses) &&
        surround == sampler->getOutputCount(VstSampler::kSurroundBuses))
        return true;
    const char* ok = VexoraText::text(VexoraText::kOk);
    // Counts of 0, 0, 0 stop here with a note, while 0, 1, 0 goes on to the confirmation.
    if (mono + stereo + surround == 0)
    {
        UAlert::showNoteAlert(kNoOutputMessage, ok);
        return false;
    }
    if (UAlert::showCautionAlert(
            VexoraText::text(VexoraText::indexOf("Are you sure you want to change the number of Outputs?")),
            VexoraText::text(VexoraText::indexOf("Apply")), VexoraText::text(VexoraText::kCancel)) != 1)
        return false;
    DefaultsGroupRef settings(sampler->getSettingsGroupName());
    settings.setInt("numMonoOutputs", mono);
    settings.setInt("numStereoOutputs", stereo);
    settings.setInt("num51Outputs", surround);
    // The three counts are stored by now, so without a pool only the OutputsUserChange mark is
    // left out.
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setInt("configuration", "OutputsUserChange", 1);
    char message[128];
    std::snprintf(message, sizeof message, kReloadMessage, "Orvelune");
    UAlert::showNoteAlert(message, ok);
    return true;
}

bool VexoraEditor::configureOutputs(int32_t mono, int32_t stereo, int32_t surround)
{
    return applyOutputConfiguration(mono, stereo, surround);
}

int32_t VexoraEditor::reportOutputConfiguration(int32_t mono, int32_t stereo, int32_t surround)
{
    if (!sampler)
        return kOutputsKept;
    char message[512];
    // The wanted counts come first and the sampler's current ones second, in the same order of
    // mono, stereo, 5.1. snprintf cuts the text at the buffer's end instead of writing past it.
    std::snprintf(message, sizeof message,
                  "The Bank you are trying to load needs another Ouput Configuration:\n"
                  "\t=> %d  Mono\n\t=> %d  Stereo\n\t=> %d  5.1\n"
                  "The current Configuration is:\n\t=> %d  Mono\n\t=> %d  Stereo\n\t=> %d  5.1\n"
                  "Do you want to apply this new Output Configuration?",
                  mono, stereo, surround, sampler->getOutputCount(VstSampler::kMonoBuses),
                  sampler->getOutputCount(VstSampler::kStereoBuses),
                  sampler->getOutputCount(VstSampler::kSurroundBuses));
    const int32_t answer = UAlert::showCautionAlert(message, VexoraText::text(VexoraText::indexOf("Apply")),
                                                    VexoraText::text(VexoraText::indexOf("Apply without Loading")),
                                                    VexoraText::text(VexoraText::kCancel));
    // Button 1 leads to a second question inside applyOutputConfiguration, so declining there
    // still reports kOutputsKept.
    if (answer == 1)
        return applyOutputConfiguration(mono, stereo, surround) ? kOutputsApplied : kOutputsKept;
    if (answer == 2)
    {
        applyOutputConfiguration(mono, stereo, surround);
        return kOutputsWithoutLoading;
    }
    return kOutputsKept;
}
