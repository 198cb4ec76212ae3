// VexoraEditor's own values: their creation, the handling of every change a
// control makes to them, and the editor's reactions to the engine's
// notifications and update codes.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "browser/categories/categorymenus.h"
#include "editor/controls/ctrackball.h"
#include "editor/main/vexoraeditor.h"
#include "editor/base/ivsquickcontrols.h"
#include "editor/base/vseditorcontroller.h"
#include "editor/pages/vskeyzonespage.h"
#include "editor/pages/vsnavigation.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/pages/vsoptionseditorcontroller.h"
#include "editor/startup/vexoratext.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/zones/vstsample.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/alerts/ualert.h"
#include "gui/controllers/fcontroller.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/progress/keepeventloopalive.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformclock.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/effectbase/vstparameterproxy.h"
#include "plugin/util/numericroutines.h"

namespace
{

// Sixteen lamps give the activity values tags 207 to 222 and the selected values tags 224 to 239.
// These ranges sit tight around diskStatus at 223 and below VoicesAllocated at 240, so a larger
// count or a moved first tag would make tags collide.
constexpr int32_t kVexoraLampCount = 16;
constexpr int32_t kVexoraActivityFirstTag = 207;
constexpr int32_t kVexoraSelectedFirstTag = 224;
constexpr int32_t kVexoraCommandModifier = 4;
constexpr uint64_t kVexoraActivityIntervalNanos = 250000000ull;

// The running light of long operations: which lamp is on and when it last
// moved; one for the whole process, whichever editor ticks.
int32_t vexoraActivityLight = 0;
// While false, the next refreshValues moves the light at once, however little time has passed
// since the last step.
bool vexoraActivityTicked = false;
uint64_t vexoraActivityLastNanos = 0;

// The sub-controllers made by class name; a class the program does not
// register is left out.
struct VexoraSubControllerClass
{
    const char* name;
    const char* className;
};
// The three effects entries share a class, yet each name gets an instance of its own. The names
// keyzones and quickControls are looked up again by the methods below, so a renamed entry must be
// changed there too.
constexpr VexoraSubControllerClass kVexoraSubControllerClasses[] = {
    {"global", "VsGlobalEditorController"}, {"keyzones", "VsKeyZonesController"},
    {"insertFx", "VsEffectsController"},    {"sendFx", "VsEffectsController"},
    {"programFx", "VsEffectsController"},   {"quickControls", "VsQuickControlsEditor"},
};

// Creates a menu value whose range follows its menu, registers it under tag and name, and starts
// it at 0. The menu has to be filled before updateRange. The local reference to it ends here;
// later code reaches the menu through the value's getMenuObject.
UMenuValue* vexoraAddMenuValue(UValueContainer& values, VexoraEditor* editor, int32_t tag, const char* name)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu(name));
    if (tag == 249)
        editor->buildOutputMenu(menu.get(), 0, 0, nullptr);
    else if (tag == 250)
        buildCategoryMenu(menu.get(), nullptr, false, false);
    auto* value = new UMenuValue(menu.get(), true);
    // The sub category menu (251) is still empty here, as its entries depend on the category;
    // handleCategoryValue and refreshCurrentProgram fill it and then update its range.
    if (tag != 251)
        value->updateRange();
    values.addValue(value, editor, tag, name);
    value->setValue(0);
    return value;
}

}  // namespace

int32_t VexoraEditor::getActivityLight()
{
    return vexoraActivityLight;
}

void VexoraEditor::setActivityLight(int32_t light)
{
    // The second addition and remainder bring negative numbers into 0 to 15: for -1 the first
    // remainder is -1, plus 16 is 15, and 15 stays; 17 becomes 1.
    vexoraActivityLight = ((light % kVexoraLampCount) + kVexoraLampCount) % kVexoraLampCount;
    vexoraActivityTicked = false;
}

int32_t VexoraEditor::currentChannel() const
{
    return sampler ? sampler->getSelectedChannel() : 0;
}

// ----- creation --------------------------------------------------------------------------

bool VexoraEditor::createCoreValues()
{
    UValueContainer& values = editorValues;
    values.addBoolValue(this, 255, "about");
    char name[32];
    for (int32_t n = 1; n <= kVexoraLampCount; ++n)
    {
        std::snprintf(name, sizeof name, "midiActivity%d", n);
        values.addBoolValue(this, kVexoraActivityFirstTag + n - 1, name);
        std::snprintf(name, sizeof name, "midiSelected%d", n);
        values.addBoolValue(this, kVexoraSelectedFirstTag + n - 1, name);
    }
    values.addIntValue(0, 1024, this, 240, "VoicesAllocated");
    values.addFloatValue(0.0f, 100.0f, this, 243, "PerformancePeak");
    values.addBoolValue(this, 244, "KeyzoneLocked");
    values.addIntValue(0, 4, this, 223, "diskStatus");
    values.addBoolValue(this, 205, "FxUsed");
    values.addBoolValue(this, 206, "diskStatusReset");
    values.addValue(new UStringValue, this, 245, "currentProgramName");
    values.addValue(new UStringValue, this, 246, "currentSampleName");
    values.addBoolValue(this, 247, "programList");
    values.addBoolValue(this, 248, "sampleList");
    vexoraAddMenuValue(values, this, 249, "sampleOutput");
    vexoraAddMenuValue(values, this, 250, "progCategory");
    vexoraAddMenuValue(values, this, 251, "progSubCategory");

    subControllers.setPathLookup(true);
    if (FClassRegistry* registry = FClassRegistry::getInstance())
        for (const VexoraSubControllerClass& entry : kVexoraSubControllerClasses)
        {
            if (subControllers.getSubController(entry.name))
                continue;
            // The reference from createInstance is adopted, so an object that matches neither cast
            // below is released at the end of the pass. The editor page cast comes first because
            // that branch alone attaches the editor; another FController is listed without it.
            const CmRef<CmObject> made = CmRef<CmObject>::adopt(registry->createInstance(entry.className));
            if (!made)
                continue;
            // The list keeps its own reference; a page learns its editor
            // and name first.
            if (auto* page = cmCast<VsEditorController>(made.get()))
            {
                page->attachEditor(this, entry.name);
                subControllers.addController(entry.name, page);
            }
            else if (auto* controller = cmCast<FController>(made.get()))
                subControllers.addController(entry.name, controller);
        }

    values.addBoolValue(this, 252, "sustenutoPedal");
    values.addBoolValue(this, 253, "softPedal");
    values.addBoolValue(this, 254, "sustainPedal");
    // The skin may hide the zones' key ranges on the keyboard; the user's
    // setting, read later in the set-up, has the last word.
    int32_t showRange = 1;
    if (UIDescription* description = UIWizard::getInstance()->peekDescription())
        description->getDefinition("ShowSampleRangeKeyboard", &showRange);
    showSampleRange = showRange != 0;
    values.addBoolValue(this, 203, "Learn");
    values.addBoolValue(this, 204, "Learning");
    return true;
}

// Sets value 202 from the number of selected zones: 0 for exactly one, 1 for several, 3 for none
// or no patch, and 2 when there is no sampler or its editor option is off. With the option on and
// three zones selected the result is 1.
void VexoraEditor::refreshSelectionStatus()
{
    if (!editorValues.findValueByTag(202))
        return;
    int32_t status = 2;
    if (sampler && (sampler->getOptionBits() & VstSampler::kOptionEditor) != 0)
    {
        VstSamplerPatch* patch = sampler->getCurrentPatch();
        const int32_t selected = patch ? patch->countSelectedSamples() : 0;
        status = !patch || selected == 0 ? 3 : (selected == 1 ? 0 : 1);
    }
    editorValues.setValueByTag(202, status);
}

// Writes just the first selected lamp (tag 224), lit when the voices' channel has midiChannel 0;
// the other fifteen are left as they are.
void VexoraEditor::refreshChannelState()
{
    if (!editorValues.findValueByTag(kVexoraSelectedFirstTag))
        return;
    VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
    VstSamplerChannel* first = voices ? voices->getChannel() : nullptr;
    editorValues.setValueByTag(kVexoraSelectedFirstTag, first && first->midiChannel == 0 ? 1 : 0);
}

// ----- value changes ---------------------------------------------------------------------

void VexoraEditor::update(CmObject* subject, int32_t message)
{
    // The tags below have their meaning just for values in editorValues. Membership is therefore
    // tested before the tag is interpreted, and subjects that are no UValue or are held elsewhere
    // go to the base class.
    auto* value = cmCast<UValue>(subject);
    if (!value || editorValues.indexOf(value) < 0)
    {
        VstSamplerEditor::update(subject, message);
        return;
    }
    const int32_t tag = value->getTag();
    const bool on = value->getValue() != 0;
    if (tag >= kFirstPageTag && tag < kFirstPageTag + kPageCount)
    {
        FMessenger* messenger = FMessenger::getGlobal();
        if (on && messenger)
        {
            auto* post = new FMessage("setEditor");
            post->setInt("select", tag - kFirstPageTag);
            messenger->post(static_cast<CmObject*>(this), post);
        }
        return;
    }
    if (tag >= kVexoraActivityFirstTag && tag < kVexoraActivityFirstTag + kVexoraLampCount)
    {
        if (sampler)
            sampler->selectChannel(tag - kVexoraActivityFirstTag);
        return;
    }
    if (tag >= kVexoraSelectedFirstTag && tag < kVexoraSelectedFirstTag + kVexoraLampCount)
    {
        handleMidiSelectedLamp(value, tag - kVexoraSelectedFirstTag);
        return;
    }
    switch (tag)
    {
        case 200:
            if (sampler)
                sampler->setRelativeEditMode(on);
            break;
        case 201:
            // Only the editor bit changes and the other options are kept; the cast undoes the
            // widening to int that the bit operators cause. refreshSelectionStatus reads this bit
            // back, so it must come after.
            if (sampler)
                sampler->setOptionBits(uint8_t(on ? sampler->getOptionBits() | VstSampler::kOptionEditor
                                                  : sampler->getOptionBits() & ~VstSampler::kOptionEditor));
            refreshSelectionStatus();
            exchangeTrackBallBitmaps(on);
            break;
        case 203:
            handleLearnValue(value);
            break;
        case 205:
            if (on && sampler)
            {
                sampler->updateSendEffectState();
                sampler->updateInsertEffectFlag();
            }
            break;
        case 206:
            if (on)
            {
                resetDropoutCountdown();
                // Falls back to 0 so that the next click turns it on again; the test of on makes
                // the fall itself do nothing.
                value->setValue(0);
            }
            break;
        case 242:
            editorValues.setValueByName("VoicesAllocatedMax", 0);
            break;
        case 244:
            if (VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr)
                program->setKeyzoneLocked(on, true);
            if (VsKeyZonesPage* keyzones = keyZonesPageOf(subControllers.getSubController("keyzones")))
                keyzones->setLocked(on);
            break;
        case 245:
        case 246:
        {
            auto* text = cmCast<UStringValue>(value);
            if (text && sampler)
            {
                // An emptied field holds no text: the name becomes empty
                // (the renames leave a name as it is for no text).
                const char* name = text->getString().text() ? text->getString().text() : "";
                if (tag == 245)
                    sampler->renamePatch(sampler->getCurrentPatch(), name);
                else
                    sampler->renameSample(sampler->getSelectedSample(), name);
            }
            changed(tag == 245 ? kCurrentProgramChanged : kSelectedZoneChanged);
            break;
        }
        case 247:
            if (on)
                showProgramList();
            break;
        case 248:
            if (on)
                showSampleList();
            break;
        case 249:
            handleOutputValue(value->getValue());
            break;
        case 250:
            handleCategoryValue(value->getValue());
            break;
        case 251:
            handleSubCategoryValue(value->getValue());
            break;
        case 252:
        case 253:
        case 254:
            // The engine's pedal numbers are 1 for sustenuto (252), 2 for soft (253) and 0 for
            // sustain (254). applyNotification turns them back into tags, so the two mappings must
            // agree.
            if (sampler)
                sampler->queuePedal(currentChannel(), tag == 252 ? 1 : (tag == 253 ? 2 : 0), on);
            break;
        case 255:
            if (on)
                showAbout();
            break;
        default:
            break;
    }
}

// Handles a change of Learn. Learning holds the reverse of it: 0 while played zones are recorded,
// 1 after recording was ended. A command-click while Learning is 1 starts no recording but offers
// to open the program's sample files again.
void VexoraEditor::handleLearnValue(UValue* learn)
{
    UController* controller = UController::get();
    const bool commandHeld = controller && (controller->getKeyModifiers() & kVexoraCommandModifier) != 0;
    if (editorValues.getValueByName("Learning") != 0 && commandHeld)
    {
        // The click has already changed Learn; it is put back before the question, so it reads 0
        // whichever button is chosen.
        learn->setValue(0);
        if (UAlert::showCautionAlert(getTranslatedText(VexoraText::ramSaveReloadQuestion),
                                     getTranslatedText(VexoraText::reloadButton),
                                     VexoraText::text(VexoraText::kCancel)) != 1)
            return;
        VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
        VstSamplerChannel* first = voices ? voices->getChannel() : nullptr;
        if (VstSamplerPatch* program = first ? voices->getChannelPatch(false) : nullptr)
            program->openSampleFiles(true, false);
        changed(kCurrentProgramChanged);
        return;
    }
    const bool on = learn->getValue() != 0;
    editorValues.setValueByName("Learning", on ? 0 : 1);
    setRamSaveLearning(on);
    if (!on)
        changed(kCurrentProgramChanged);
}

// Starts or ends the recording of played zones. Ending asks whether to apply them, and an answer
// other than 1 leaves them unapplied. Without voices nothing happens and no question appears.
void VexoraEditor::setRamSaveLearning(bool on)
{
    VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
    if (!voices)
        return;
    if (on)
    {
        // Cleared first, so that zones from an earlier recording are not counted in the new one.
        voices->clearPlayedZones();
        voices->beginRecordingPlayedZones();
        return;
    }
    // Ended before the question appears, so notes played while the alert is open are not added.
    voices->endRecordingPlayedZones();
    // The indexes are worked out at compile time; a text missing from the table stops the build at
    // the assertion instead of showing a wrong label.
    static constexpr int32_t kApplyQuestion = VexoraText::indexOf(kRamSaveApplyQuestion);
    static constexpr int32_t kApply = VexoraText::indexOf("Apply");
    static_assert(kApplyQuestion >= 0 && kApply >= 0);
    if (UAlert::showCautionAlert(VexoraText::text(kApplyQuestion), VexoraText::text(kApply),
                                 VexoraText::text(VexoraText::kCancel)) == 1)
        voices->applyPlayedZones();
}

// Corrects a lamp after a click. Turned off, it is lit again; turned on, it stays lit just when
// its channel is the engine's midiChannel, and channel 0 is then selected. With midiChannel 0, a
// click on tag 228 (channel 4) goes dark again.
void VexoraEditor::handleMidiSelectedLamp(UValue* lamp, int32_t channel)
{
    // A click never leaves a lamp in a state the engine does not have.
    if (lamp->getValue() == 0)
    {
        lamp->setValue(1);
        return;
    }
    VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
    VstSamplerChannel* first = voices ? voices->getChannel() : nullptr;
    if (first && first->midiChannel == channel)
        sampler->selectChannel(0);
    else
        lamp->setValue(0);
}

// Shows the state of the editor option by the track ball's look: one glow without a background
// when it is on, the second glow on a red back when it is off. The local bitmap references end on
// return.
void VexoraEditor::exchangeTrackBallBitmaps(bool selectEdit)
{
    if (!trackBall)
        return;
    CmRef<CBitmap> knob = CmRef<CBitmap>::adopt(CBitmap::create(selectEdit ? "bmTrackBallGlow" : "bmTrackBallGlow2"));
    CmRef<CBitmap> background =
        selectEdit ? CmRef<CBitmap>() : CmRef<CBitmap>::adopt(CBitmap::create("bmTrackBallRedBack"));
    trackBall->setKnobBitmap(knob.get());
    trackBall->setBackground(background.get());
}

// Outputs run from -10 up to total - 1. Adding 10 shifts them to 0 up to total + 9 before scaling:
// with 8 outputs, value 0 is step 10 of 0 to 17. refreshSelectedZone undoes this with the same
// limits, so both must change together.
void VexoraEditor::handleOutputValue(int32_t value)
{
    if (!sampler)
        return;
    const int32_t total = sampler->getOutputCount(VstSampler::kAllChannels);
    sampler->setEditSampleParameter(zoneparam::kOutput, rangeToNormalized(value + 10, 0, total + 9), false);
    sampler->updateSendEffectState();
}

// Stores a new category in the current patch and rebuilds the sub category menu for it. The menu
// and its range come first, so that the sub value is set against the new entries. It restarts at
// 0, as an index into the old menu means nothing in the new one.
void VexoraEditor::handleCategoryValue(int32_t category)
{
    auto* sub = cmCast<UMenuValue>(editorValues.findValueByTag(251));
    if (sub)
    {
        buildSubCategoryMenu(sub->getMenuObject(), category, nullptr, 0, false);
        sub->updateRange();
    }
    if (VstSamplerPatch* patch = sampler ? sampler->getCurrentPatch() : nullptr)
    {
        patch->category = int16_t(category);
        patch->subCategory = 0;
        editorValues.setValueByTag(251, 0);
    }
}

// Stores the sub category, then, for category 1 and entries from 2 on with the command key held,
// asks for a new name. The choice stays stored even when the dialog is cancelled.
void VexoraEditor::handleSubCategoryValue(int32_t subCategory)
{
    VstSamplerPatch* patch = sampler ? sampler->getCurrentPatch() : nullptr;
    if (!patch)
        return;
    patch->subCategory = int16_t(subCategory);
    UController* controller = UController::get();
    if (patch->category != 1 || subCategory < 2 || !controller ||
        (controller->getKeyModifiers() & kVexoraCommandModifier) == 0)
        return;
    // A command-click on a favourite renames it.
    const char* current = getSubCategoryName(CategoryPair{patch->category, int16_t(subCategory)}, false);
    FTypes::String text;
    if (!UCommonDialog::runInputDialog("Rename", "Favorites SubCategory", current ? current : "", text, false))
        return;
    storeFavouriteName(subCategory, text.text());
    if (auto* sub = cmCast<UMenuValue>(editorValues.findValueByTag(251)))
    {
        // The menu still shows the old name, so it is built again after the new one is stored.
        buildSubCategoryMenu(sub->getMenuObject(), patch->category, nullptr, 0, false);
        sub->updateRange();
    }
}

// ----- notifications ---------------------------------------------------------------------

void VexoraEditor::keyPressed(int32_t channel, int32_t key, int32_t velocity, bool on)
{
    // The channel noted by update(int32_t) is an atomic copy, so this test needs no access to the
    // sampler from whichever thread reports the note. Relaxed order is enough: the number stands
    // alone and guards no other data.
    if (channel == notedChannel.load(std::memory_order_relaxed))
        VstSamplerEditor::keyPressed(channel, key, velocity, on);
}

void VexoraEditor::keyReleased(int32_t channel, int32_t key, int32_t velocity, bool on)
{
    if (channel == notedChannel.load(std::memory_order_relaxed))
        VstSamplerEditor::keyReleased(channel, key, velocity, on);
}

// Shows an engine notification in the editor. Those of channels other than the current one are
// dropped, except all-notes-off, which clears the keyboard whatever channel it names.
void VexoraEditor::applyNotification(const EditorNotification& notification)
{
    if (int32_t(notification.channel) != currentChannel() && notification.kind != EditorNotification::kAllNotesOff)
        return;
    switch (notification.kind)
    {
        case EditorNotification::kKeyPressed:
        case EditorNotification::kKeyReleased:
            if (KeyboardView* keyboard = getWindowView() ? getKeyboardView() : nullptr)
                keyboard->setNotePlaying(notification.key, notification.kind == EditorNotification::kKeyPressed);
            break;
        case EditorNotification::kAllNotesOff:
            if (KeyboardView* keyboard = getWindowView() ? getKeyboardView() : nullptr)
                keyboard->clearPlayingNotes();
            break;
        case EditorNotification::kPitchBend:
        case EditorNotification::kModWheel:
            if (trackBall)
            {
                // The ball's axes run against the controllers: a value of 0 gives 1.0, 0.25 gives
                // 0.75 and 1 gives 0.
                if (notification.kind == EditorNotification::kPitchBend)
                    trackBall->x = 1.0 - double(notification.value);
                else
                    trackBall->y = 1.0 - double(notification.value);
                trackBall->markDirty(true);
            }
            break;
        case EditorNotification::kPedal:
        {
            // The reverse of the mapping in update: 1 is sustenuto, 2 soft, and any other number
            // counts as sustain.
            const int32_t tag = notification.key == 1 ? 252 : (notification.key == 2 ? 253 : 254);
            editorValues.setValueByTag(tag, notification.velocity != 0 ? 1 : 0);
            break;
        }
        default:
            break;
    }
}

int32_t VexoraEditor::getPasteKey() const
{
    KeyboardView* keyboard = getKeyboardView();
    return keyboard ? keyboard->getSelectedKey() : -1;
}

// Queues a note from the editor on the current channel. Velocity is replaced by the channel's map
// entry for it, for releases too. A channel or velocity outside the map is sent unmapped, so that
// the table is not read out of bounds.
void VexoraEditor::playEditorNote(int32_t key, int32_t velocity, bool on)
{
    if (!sampler)
        return;
    const int32_t channel = currentChannel();
    // The channel's velocity map shapes the on-screen keyboard's notes as it
    // does those of a MIDI keyboard.
    if (VstSamplerVoices* voices = sampler->getVoices())
        if (channel >= 0 && channel < Voicer::kChannels && velocity >= 0 && velocity < 128)
            velocity = voices->velocityMap[channel][velocity];
    sampler->queueNote(channel, key, velocity, on);
}

// May be called as often as the work allows: the light moves on the first call and then only after
// more than a quarter of a second, while the draw events get their turn on each call.
void VexoraEditor::refreshValues()
{
    const uint64_t now = PlatformClock::nowNanos();
    if (!vexoraActivityTicked || now - vexoraActivityLastNanos > kVexoraActivityIntervalNanos)
    {
        editorValues.setValueByTag(kVexoraActivityFirstTag + vexoraActivityLight, 0);
        // From lamp 15 the light wraps to 0: tag 222 goes off and 207 comes on. The old lamp must
        // be cleared before the index moves.
        vexoraActivityLight = (vexoraActivityLight + 1) % kVexoraLampCount;
        editorValues.setValueByTag(kVexoraActivityFirstTag + vexoraActivityLight, 1);
        vexoraActivityLastNanos = now;
        vexoraActivityTicked = true;
    }
    // Lets the window redraw while the engine works; a click or a key waits
    // until the work is done.
    dispatchOneDrawEvent();
}

void VexoraEditor::parameterChanged(int32_t id, float value, float /*rawValue*/, bool /*fromEditorOnly*/)
{
    // Off the main thread (a mapped controller, host automation) the change
    // waits for the idle pass.
    if (takeValueChangeHere(EditorValueChange::kParameter, id, value))
        applyParameterChange(id, value);
}

// A proxy under edit is left alone, so the control in the user's hand does not jump;
// parameterEdited still runs for the displays that depend on the value.
void VexoraEditor::applyParameterChange(int32_t id, float value)
{
    // The bound controls read the engine again and redraw.
    if (UValue* proxy = parameterValues.findValueByTag(id))
        if (!proxy->isEditing())
            proxy->changed(UValue::kChanged);
    parameterEdited(id, value);
}

void VexoraEditor::applyValueChange(const EditorValueChange& change)
{
    if (change.kind == EditorValueChange::kParameter)
        applyParameterChange(change.tag, change.value);
    else if (change.kind == EditorValueChange::kQuickControl)
        applyQuickControlChange(change.tag, change.value);
}

void VexoraEditor::valueChangesLost()
{
    // Which tags changed is not known: every proxy reads the engine again.
    for (int32_t i = 0; i < parameterValues.getCount(); ++i)
        if (UValue* proxy = parameterValues.getValueAt(i))
            if (!proxy->isEditing())
                proxy->changed(UValue::kChanged);
}

// Brings the rest of the editor up to date after a zone parameter changed. The tag less
// kHostIndexOffset is the row number in the parameter table, and the row's shownOn bits say which
// displays to refresh; several may be set. Smaller tags are not zone parameters and end here.
void VexoraEditor::parameterEdited(int32_t tag, float value)
{
    if (tag < zoneparam::kHostIndexOffset)
        return;
    const int32_t number = tag - zoneparam::kHostIndexOffset;
    const zoneparam::Row& row = zoneparam::row(uint32_t(number));
    // A text that depends on this parameter (an LFO's rate on its sync).
    if (row.textOf != zoneparam::kNoId)
        if (UValue* dependent = parameterValues.findValueByTag(zoneparam::kHostIndexOffset + int32_t(row.textOf)))
            dependent->changed(UValue::kChanged);
    if (row.shownOn & zoneparam::kShownOnKeyboard)
        refreshKeyboardMarks(false);
    if (row.shownOn & zoneparam::kShownOnEnvelopes)
        for (const char* name : {"sound", "macro"})
            if (IController* sub = subControllers.getSubController(name))
            {
                // The message lives on the stack, so handleMessage must be done with it when it
                // returns.
                FMessage message("updateEnvelopes");
                sub->handleMessage(&message);
            }
    if (row.shownOn & zoneparam::kShownOnKeyZones)
        if (VsKeyZonesPage* keyzones = keyZonesPageOf(subControllers.getSubController("keyzones")))
            keyzones->refreshView();
    // Passes the table number, not the tag; quickControlTargetChanged hands it to the page as the
    // parameter's id.
    quickControlTargetChanged(sampler ? sampler->getCurrentPatch() : nullptr, number, value);
}

void VexoraEditor::navigationChanged(const ViewState& state)
{
    VsKeyZonesPage* keyzones = keyZonesPageOf(subControllers.getSubController("keyzones"));
    if (VsNavigation* navigation = keyzones ? keyzones->getNavigation() : nullptr)
        navigation->updateFromView(state, true);
}

void VexoraEditor::quickControlChanged(int32_t target, float value, float /*rawValue*/, bool /*fromEditorOnly*/)
{
    if (takeValueChangeHere(EditorValueChange::kQuickControl, target, value))
        applyQuickControlChange(target, value);
}

// Moves a quick control to the value reported for its target. A missing page, a disabled target or
// one the user is editing leaves it untouched.
void VexoraEditor::applyQuickControlChange(int32_t target, float value)
{
    auto* page = dynamic_cast<IVsQuickControls*>(findSubController("quickControls", "VsQuickControlsEditor"));
    UValue* targetValue = page ? page->getTargetValue(target) : nullptr;
    if (targetValue && targetValue->isEnabled() && !targetValue->isEditing())
        targetValue->setNormalized(value);
}

void VexoraEditor::quickControlTargetChanged(VstSamplerPatch* /*patch*/, int32_t id, float /*value*/)
{
    if (auto* page = dynamic_cast<IVsQuickControls*>(findSubController("quickControls", "VsQuickControlsEditor")))
        page->zoneParameterChanged(id);
}

// ----- update codes ------------------------------------------------------------------------

void VexoraEditor::refreshSelectedZone()
{
    // Without a sampler or a selection zone is null: the proxies are disabled, the name reads No
    // Sample and the output is 0 and disabled.
    VstSample* zone = sampler ? sampler->getSelectedSample() : nullptr;
    for (int32_t i = 0; i < parameterValues.getCount(); ++i)
    {
        UValue* proxy = parameterValues.getValueAt(i);
        if (!proxy || proxy->getTag() < zoneparam::kHostIndexOffset || proxy->isEditing())
            continue;
        proxy->setEnabled(zone != nullptr);
        // The value seen belongs to the zone selected before: the next write
        // must reach this one even when it is the same value.
        if (auto* parameter = cmCast<VSTParameterProxy>(proxy))
            parameter->forgetCachedValue();
        proxy->changed(UValue::kChanged);
    }
    refreshSelectionStatus();
    if (auto* name = cmCast<UStringValue>(editorValues.findValueByTag(246)))
    {
        char text[256] = "No Sample";
        if (zone)
            zone->getName(text);
        name->setString(text);
    }
    if (UValue* output = editorValues.findValueByTag(249))
    {
        if (zone && sampler)
        {
            const int32_t total = sampler->getOutputCount(VstSampler::kAllChannels);
            // Undoes the scaling of handleOutputValue: with 8 outputs, step 10 of 0 to 17 becomes
            // output 0 and step 0 becomes -10.
            output->setValue(normalizedToRange(sampler->getEditSampleParameter(zoneparam::kOutput), 0, total + 9) - 10);
        }
        else
            output->setValue(0);
        output->setEnabled(zone != nullptr);
    }
}

void VexoraEditor::refreshCurrentProgram()
{
    VstSamplerPatch* patch = sampler ? sampler->getCurrentPatch() : nullptr;
    if (auto* name = cmCast<UStringValue>(editorValues.findValueByTag(245)))
    {
        char text[256] = "No Program";
        if (patch)
            patch->getName(text);
        name->setString(text);
    }
    if (auto* sub = cmCast<UMenuValue>(editorValues.findValueByTag(251)))
    {
        const int32_t category = patch ? patch->category : 0;
        editorValues.setValueByTag(250, category);
        buildSubCategoryMenu(sub->getMenuObject(), category, nullptr, 0, false);
        // The range has to match the rebuilt menu before the sub category is set, since the new
        // index may lie beyond the old menu's end.
        sub->updateRange();
        sub->setValue(patch ? patch->subCategory : 0);
    }
    if (UValue* locked = editorValues.findValueByTag(244))
        locked->setValue(patch && patch->isKeyzoneLocked() ? 1 : 0);
    if (VsKeyZonesPage* keyzones = keyZonesPageOf(subControllers.getSubController("keyzones")))
        keyzones->setLocked(patch && patch->isKeyzoneLocked());
}

void VexoraEditor::update(int32_t code)
{
    // Noted before anything else, for each code and ahead of the early returns, because keyPressed
    // and keyReleased filter by it.
    notedChannel.store(currentChannel(), std::memory_order_relaxed);
    switch (code)
    {
        case kSelectedZoneChanged:
            // While a bank is loading the code stops here: nothing is refreshed and it is not
            // passed on.
            if (sampler && sampler->isLoadingBank())
                return;
            refreshSelectedZone();
            refreshKeyboardMarks(false);
            changed(code);
            // The idle pass redraws the open window at once; with the
            // window closed there is nothing to redraw.
            if (UController* controller = getWindowView() ? UController::get() : nullptr)
                controller->idle();
            // Returns since the code was already passed on above, before the redraw; a break would
            // send it a second time.
            return;
        case kCurrentProgramChanged:
        {
            refreshCurrentProgram();
            refreshKeyboardMarks(true);
            refreshKeyboardMarks(false);
            // The sustain lamp follows the voices' pedal state, through the
            // same report as the pedal itself.
            const int32_t channel = currentChannel();
            VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
            // Stays false without voices or for a channel outside the table, so up is then
            // reported. The atomic_ref reads a plain byte atomically, as another thread may write
            // it meanwhile.
            bool down = false;
            if (voices && channel >= 0 && channel < Voicer::kChannels)
                down = std::atomic_ref<uint8_t>(voices->sustainDown[channel]).load(std::memory_order_relaxed) != 0;
            pedalChanged(channel, 0, down);
            break;
        }
        case kSelectedChannelChanged:
            refreshChannelState();
            break;
        case kKeyMarksChanged:
            refreshKeyboardMarks(true);
            // Ends without changed: this code renews the keyboard marks alone and is not passed
            // on.
            return;
        case kEngineReset:
            if (KeyboardView* keyboard = getKeyboardView())
                keyboard->clearPlayingNotes();
            break;
        case kZoneSelectionBitChanged:
            refreshSelectionStatus();
            break;
        default:
            break;
    }
    changed(code);
}

// The count itself is not used; the options page, if there is one, reads its values again.
void VexoraEditor::setStreamCount(int32_t /*count*/)
{
    if (auto* options = cmCast<VsOptionsEditorController>(findSubController("options", "VsOptionsEditorController")))
        options->refreshValues();
}
