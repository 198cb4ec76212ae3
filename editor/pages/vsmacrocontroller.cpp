/*
 * Offers eight envelope knobs for the selected zone and one options menu for engine quality, edit
 * mode and disk streaming. Edits reach update(), which sends menu choices to chooseOption() and
 * knobs to setZoneParameter(). refreshKnobs() and refreshMenu() bring the state back from the
 * sampler, the editor and the options page after zone changes and messages. The writing flag joins
 * the two directions: it is set while a knob's own change is announced, so that the announcement
 * does not refresh the knobs.
 */
#include "editor/pages/vsmacrocontroller.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/pages/vsoptionseditorcontroller.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/values/numbers/uintvalue.h"

CM_DEFINE_CLASS_RECORD(
    VsMacroController, VsEditorController, []() -> CmObject* { return new VsMacroController; }, 0)

const int32_t VsMacroController::kKnobParameters[kKnobCount] = {
    zoneparam::kDcfAttack, zoneparam::kDcfDecay, zoneparam::kDcfSustain, zoneparam::kDcfRelease,
    zoneparam::kDcaAttack, zoneparam::kDcaDecay, zoneparam::kDcaSustain, zoneparam::kDcaRelease};

namespace
{

// An item's place in this table is also its number in chooseOption() and refreshMenu(): 0 to 2
// quality, 4 and 5 edit mode, 7 to 11 streaming. The separators at 3 and 6 take up places too, so
// moving a line shifts the numbers after it.
constexpr const char* kMacroOptionTitles[VsMacroController::kOptionItemCount] = {"High Quality",
                                                                                 "Mid Quality",
                                                                                 "Low Quality",
                                                                                 "~-~",
                                                                                 "Edit Absolute",
                                                                                 "Edit Relative",
                                                                                 "~-~",
                                                                                 "High Disk Streaming",
                                                                                 "Mid Disk Streaming",
                                                                                 "Low Disk Streaming",
                                                                                 "Very Low Disk Streaming",
                                                                                 "Very Very Low Disk Streaming"};

// Runs in step with kKnobParameters and kMacroKnobDefaults: entry k of each describes one knob, so
// all three must be reordered together.
constexpr const char* kMacroKnobNames[VsMacroController::kKnobCount] = {"DCFEnv1", "DCFEnv2", "DCFEnv3", "DCFEnv4",
                                                                        "DCAEnv1", "DCAEnv2", "DCAEnv3", "DCAEnv4"};
// Percentages within the knob's 0..100 range; the zone parameters themselves are exchanged as
// normalized floats.
constexpr int32_t kMacroKnobDefaults[VsMacroController::kKnobCount] = {0, 66, 100, 10, 0, 66, 100, 10};

// Engine quality (internal rate over host rate) of items 0..2.
constexpr double kMacroQualities[] = {1.0, 0.5, 0.25};
// Seconds of preloaded sample data of the streaming items 7..11.
constexpr float kMacroPreloadTimes[] = {0.5f, 1.0f, 2.0f, 5.0f, 10.0f};

// A percentage knob whose edit gestures reach its controller as
// "BeginEdit" and "EndEdit".
class MacroKnobValue : public UIntDefValue
{
public:
    explicit MacroKnobValue(int32_t defaultValue) : UIntDefValue(0, 100, defaultValue) { setFlag(kPlugEdit, true); }
};

}  // namespace

VsMacroController::VsMacroController(VstSamplerEditor* editor) : VsEditorController(editor)
{
    if (editor)
        editor->addDependent(this);
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("options"));
    for (int32_t item = 0; item < kOptionItemCount; ++item)
    {
        const bool separator = kMacroOptionTitles[item][0] == '~';
        // A plain item is tagged with its own place, so the value read from the menu can go
        // straight to chooseOption().
        menu->addCommandItem(kMacroOptionTitles[item], separator ? 0 : item);
    }
    auto* options = new UMenuValue(menu.get());
    options->updateRange();
    options->setValue(0);
    // Must come before refreshMenu(), which finds the value by its tag and returns at once if it
    // is not there. In the same way refreshKnobs() waits until the knobs are added.
    addValue(options, this, kOptions, "options");
    refreshMenu();
    for (int32_t k = 0; k < kKnobCount; ++k)
        addValue(new MacroKnobValue(kMacroKnobDefaults[k]), this, kFirstKnob + k, kMacroKnobNames[k]);
    refreshKnobs();
}

VsMacroController::VsMacroController(const VsMacroController& other) : VsEditorController(other), writing(other.writing)
{
    // The copy registers itself, as the original's registration does not cover it; the destructor
    // then takes out each object on its own.
    if (VstSamplerEditor* editor = getEditor())
        editor->addDependent(this);
}

VsMacroController::~VsMacroController()
{
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
    removeAll();
}

UMenuValue* VsMacroController::getOptionValue() const
{
    return cmCast<UMenuValue>(findValueByTag(kOptions));
}

UMenu* VsMacroController::getOptionMenu() const
{
    // The menu belongs to the options value, so without that value there is none to return.
    UMenuValue* options = getOptionValue();
    return options ? options->getMenuObject() : nullptr;
}

UValue* VsMacroController::findPreloadValue() const
{
    VstSamplerEditor* editor = getEditor();
    // The preload time is held by the options page, not here. The result is null when there is no
    // editor or no such page, and the streaming items then neither act nor get a check mark.
    auto* options =
        editor ? cmCast<VsOptionsEditorController>(editor->findSubController("options", "VsOptionsEditorController"))
               : nullptr;
    return options ? options->findValueByTag(VsOptionsEditorController::kRamPreload) : nullptr;
}

// ----- changes ------------------------------------------------------------------------------

void VsMacroController::update(CmObject* subject, int32_t message)
{
    if (message == IVsEditor::kSelectedZoneChanged)
    {
        refreshKnobs();
        return;
    }
    auto* value = cmCast<UValue>(subject);
    // Values of other controllers are passed over, since their tags could coincide with the ones
    // used here.
    if (!value || indexOf(value) < 0)
        return;
    const int32_t tag = value->getTag();
    if (tag == kOptions)
    {
        // After the choice the menu is rebuilt from the engine's state, so the check marks show
        // what took effect and not just what was clicked.
        chooseOption(value->getValue());
        refreshMenu();
    }
    else if (tag >= kFirstKnob && tag <= kLastKnob)
        setZoneParameter(kKnobParameters[tag - kFirstKnob], value->getNormalized());
}

void VsMacroController::chooseOption(int32_t item)
{
    VstSampler* sampler = getSampler();
    // Each group subtracts its first item to index its table: item 1 gives ratio 0.5, and item 9
    // gives entry 2, which is 2.0 seconds. The separators' places 3 and 6 match no group.
    if (item >= kHighQuality && item <= kLowQuality)
    {
        if (sampler)
            sampler->setInternalRateRatio(kMacroQualities[item - kHighQuality]);
    }
    else if (item == kEditAbsolute || item == kEditRelative)
        setEditorRelativeMode(item == kEditRelative);
    else if (item >= kHighStreaming && item <= kVeryVeryLowStreaming)
    {
        // Written through the options page's value, so that page and this menu work from the same
        // number.
        if (UValue* preload = findPreloadValue())
            preload->setFloatValue(kMacroPreloadTimes[item - kHighStreaming], true);
    }
}

void VsMacroController::setEditorRelativeMode(bool on)
{
    VstSamplerEditor* editor = getEditor();
    if (UValue* mode = editor ? static_cast<IController*>(editor)->getValue("RelativeEditMode") : nullptr)
        mode->setValueAndNotify(on ? 1 : 0);
}

void VsMacroController::setZoneParameter(int32_t id, float value)
{
    VstSampler* sampler = getSampler();
    // Without an edited zone the setter writes nothing: nothing to announce.
    if (!sampler || !sampler->getSelectedSample() || sampler->getEditSampleParameter(id) == value)
        return;
    // Stored before it is announced, so a listener that reads the parameter back finds the new
    // value. An equal value was already turned away above, which keeps a refresh from being
    // announced as an edit.
    sampler->setEditSampleParameter(id, value, false);
    // Held just for the duration of the call: an "updateEnvelopes" message arriving meanwhile
    // leaves the knobs alone, so the one being turned is not set again from the engine.
    writing = true;
    if (VstSamplerEditor* editor = getEditor())
        static_cast<IVsEditor*>(editor)->parameterChanged(zoneparam::kHostIndexOffset + id, value, value, false);
    writing = false;
}

// ----- messages -----------------------------------------------------------------------------

int32_t VsMacroController::handleMessage(FMessage* message)
{
    // The base class decides what a null message means, since the name tests below would
    // dereference it.
    if (!message)
        return VsEditorController::handleMessage(message);
    const bool begin = message->isName("BeginEdit");
    if (begin || message->isName("EndEdit"))
    {
        VstSampler* sampler = getSampler();
        // A gesture without its value, or without a sampler, starts and ends nothing, yet it still
        // counts as handled. Begin and end use the same argument, so the edits in between form one
        // pair.
        if (sampler && message->getObject("Value"))
        {
            if (begin)
                sampler->beginEdit(0);
            else
                sampler->endEdit(0);
        }
        return 1;
    }
    if (message->isName("updateEnvelopes"))
    {
        envelopesChanged();
        return 1;
    }
    if (message->isName("updateOptions"))
    {
        refreshMenu();
        return 1;
    }
    return VsEditorController::handleMessage(message);
}

void VsMacroController::envelopesChanged()
{
    if (!writing)
        refreshKnobs();
}

// ----- refresh ------------------------------------------------------------------------------

void VsMacroController::refreshKnobs()
{
    VstSampler* sampler = getSampler();
    // Without a selected zone the knobs are disabled and keep their last positions; the parameters
    // are read only when there is a zone to read from.
    const bool zone = sampler && sampler->getSelectedSample();
    for (int32_t tag = kFirstKnob; tag <= kLastKnob; ++tag)
        enableValueByTag(tag, zone);
    if (!zone)
        return;
    for (int32_t k = 0; k < kKnobCount; ++k)
        setNormalizedByTag(kFirstKnob + k, sampler->getEditSampleParameter(kKnobParameters[k]));
}

void VsMacroController::refreshMenu()
{
    UMenuValue* options = getOptionValue();
    UMenu* menu = options ? options->getMenuObject() : nullptr;
    if (!menu)
        return;
    auto check = [menu](int32_t item, bool on)
    {
        // Looks items up by place, so a number outside the menu yields null and is passed over.
        if (UMenuItem* entry = menu->getItem(item))
            entry->setChecked(on);
    };
    if (VstSampler* sampler = getSampler())
    {
        const double quality = sampler->getInternalRateRatio();
        // The ratio may lie between the three steps and then counts as the next lower one: 0.7 is
        // marked as mid quality, 0.3 as low.
        const int32_t chosen = quality >= 1.0 ? kHighQuality : quality >= 0.5 ? kMidQuality : kLowQuality;
        for (int32_t item = kHighQuality; item <= kLowQuality; ++item)
            check(item, item == chosen);
        // The value rests on the quality item even after a choice from another group, so choosing
        // "Edit Relative" (5) at full quality leaves it at 0.
        options->setValue(chosen);
    }
    VstSamplerEditor* editor = getEditor();
    UValue* mode = editor ? static_cast<IController*>(editor)->getValue("RelativeEditMode") : nullptr;
    // Without an editor or its mode value the edit mode counts as absolute.
    const bool relative = mode && mode->getValue() != 0;
    check(kEditAbsolute, !relative);
    check(kEditRelative, relative);
    if (UValue* preload = findPreloadValue())
    {
        const float r = preload->getFloatValue();
        // From the second level on, each limit is that level's own preload time, so a time set by
        // chooseOption() finds its item again: 2.0 is not below 2.0 but is below 5.0, which gives
        // low streaming. Times in between belong to the level beneath, and 3.5 is also low.
        const int32_t level = r < 1.0f   ? kHighStreaming
                              : r < 2.0f ? kMidStreaming
                              : r < 5.0f ? kLowStreaming
                              : r < 10.f ? kVeryLowStreaming
                                         : kVeryVeryLowStreaming;
        for (int32_t item = kHighStreaming; item <= kVeryVeryLowStreaming; ++item)
            check(item, item == level);
    }
    // Check marks can change while the value stays the same, so the change is announced
    // explicitly.
    options->changed(UValue::kChanged);
}
