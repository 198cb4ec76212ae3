/*
 * Turns choices on the piano editor's sound page into program loads and layer changes, then sets
 * the page's values to the outcome. Edits arrive in update and menu choices in handleMessage; a
 * character choice from either goes to selectSound, which loads through loadSound and then applies
 * the current mode's settings. Model, character, mode and the two parameter sets are the shared
 * state, and the methods that change the sound or a layer finish by passing it to the piano
 * through keepInProduct. A load or a mode switch overwrites values of the options page, so
 * captureOptions has to run before it if edits made there are to be kept.
 */
#include "product/piano/vlsoundmanager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/base/vstsamplereditor.h"
#include "engine/samplepool/vstsamplespool.h"
#include "gui/alerts/ualert.h"
#include "gui/alerts/ualertshell.h"
#include "gui/language/utranslator.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "product/piano/vellor.h"

CM_DEFINE_CLASS_RECORD(VlSoundManager, VsEditorController, nullptr, 0)

namespace
{

constexpr int32_t kSoundManagerOptionModifier = 2;

// Tells a value's dependents and its controller that it changed, as a
// user's edit would.
void announceSoundValue(UValue* value)
{
    // Null is accepted, so callers can pass the result of a lookup by name without checking it.
    if (!value)
        return;
    value->changed(UValue::kChanged);
    value->notifyController();
}

}  // namespace

// Model, character and mode are settled before any value is created, because showCharacterValues
// and showLayerValues fill the values from these members.
VlSoundManager::VlSoundManager(VstSamplerEditor* editor) : VsEditorController(editor)
{
    if (FDefaultPool* defaults = FDefaultPool::get(); defaults && !defaults->isClosed())
    {
        defaults->getInt(Vellor::kSoundGroup, Vellor::kModelKey, &model);
        defaults->getInt(Vellor::kSoundGroup, Vellor::kCharacterKey, &character);
        defaults->getInt(Vellor::kSoundGroup, Vellor::kModeKey, &mode);
        // The defaults file is the user's: held to the ranges.
        model = std::clamp(model, 0, piano::kModelCount - 1);
        // The lower bound is -1 because that is the valid state of having no character.
        character = std::clamp(character, -1, piano::kCharacterCount - 1);
        mode = std::clamp(mode, 0, 1);
    }
    // What the piano kept without an editor: its settings, and the sound it
    // has loaded (or that none is loaded).
    if (Vellor* piano = getPiano())
    {
        normalParams = piano->getSoundParams(0);
        economyParams = piano->getSoundParams(1);
        // The piano's character replaces the one from the defaults even when it is -1. Model and
        // mode are taken over only with a loaded sound, so otherwise those from the defaults
        // remain.
        character = piano->getCharacter();
        if (character >= 0)
        {
            model = piano->getModel();
            mode = piano->getMode();
            loaded = true;
        }
    }
    // Kept so that the end of the constructor can tell whether the key changed the mode: a loaded
    // sound in mode 0 then needs the economy settings applied, one already in mode 1 does not.
    const int32_t takenMode = mode;
    if (UController* controller = UController::get())
    {
        controller->updateModifierFlags();
        if (controller->getKeyModifiers() & kSoundManagerOptionModifier)
            mode = 1;
    }

    addIntValue(0, piano::kModelCount - 1, this, kPianoModelTag, "pianoModel")->setValue(model);
    addBoolValue(this, kEcoModeTag, "ecoMode")->setValue(mode);
    // The tags follow the index order, which lets update and handleMessage get the index back by
    // subtraction: tag 104 less 102 is character 2.
    for (int32_t index = 0; index < piano::kCharacterCount; ++index)
    {
        const std::string name = std::string("sound") + piano::kCharacterNames[index];
        addBoolValue(this, kFirstSoundTag + index, name.c_str());
    }
    char name[32];
    for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
    {
        std::snprintf(name, sizeof name, "soundParamOn%d", int(layer + 1));
        addBoolValue(this, kFirstLayerOnTag + layer, name);
    }
    for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
    {
        std::snprintf(name, sizeof name, "soundParam%d", int(layer + 1));
        addIntDefValue(-100, 100, 0, this, kFirstLayerLevelTag + layer, name);
    }
    showCharacterValues();
    showLayerValues();
    // The option key turned a loaded sound's mode to economy.
    if (loaded && mode != takenMode)
        applySoundParams(false);
    // Runs even when no sound is loaded, so that the piano also learns the model and mode read
    // from the defaults.
    keepInProduct();
}

VlSoundManager::~VlSoundManager()
{
    // The defaults may be gone or closed by the time the editor is destroyed; the choice is then
    // not stored.
    if (FDefaultPool* defaults = FDefaultPool::get(); defaults && !defaults->isClosed())
    {
        defaults->setInt(Vellor::kSoundGroup, Vellor::kModelKey, model);
        defaults->setInt(Vellor::kSoundGroup, Vellor::kCharacterKey, character);
        defaults->setInt(Vellor::kSoundGroup, Vellor::kModeKey, mode);
    }
}

Vellor* VlSoundManager::getPiano() const
{
    return Vellor::ofEditor(getEditor());
}

// Looked up anew on each call, so no pointer to a value of the options page is held here. Null
// means that the editor, its options controller or the value is missing.
UValue* VlSoundManager::findOptionValue(const char* name) const
{
    VstSamplerEditor* editor = getEditor();
    IController* options = editor ? editor->getSubController(kOptionsController) : nullptr;
    return options ? options->getValue(name) : nullptr;
}

UValue* VlSoundManager::getActivityValue() const
{
    VstSamplerEditor* editor = getEditor();
    return editor ? static_cast<IController*>(editor)->getValue(kActivityValue) : nullptr;
}

// Calls come in pairs, on and then off. The display is a plain flag and not a count, so a pair
// nested in another would switch it off early; selectSound runs the pairs of loadSound and
// applySoundParams one after the other.
void VlSoundManager::showActivity(bool on)
{
    UValue* activity = getActivityValue();
    if (activity)
        activity->setValue(on ? 1 : 0);
    // Events are run only when switching on: the work that follows keeps this thread busy, and the
    // display could not appear before it ended.
    if (on && activity)
        if (UController* controller = UController::get())
            controller->flushEvents();
}

void VlSoundManager::showContentMissing()
{
    const char* text = UTranslator::get().lookup(kContentMissingText);
    // Without a GUI loop (a worker, the command-line host) nobody could
    // answer a modal alert: the text goes to the log.
    if (UAlertShell::get().hasGuiLoop() && UAlertShell::get().isGuiThread())
        UAlert::showNoteAlert(text);
    else
        std::fprintf(stderr, "Orvelune: %s\n", text);
}

// The chunk decides the source: when there is one, path is not used and may be null. A failed
// chunk load shows no alert and is left to the caller, and without a piano a load counts as
// failed.
bool VlSoundManager::loadSound(const char* path, const void* chunk, uint32_t size)
{
    Vellor* piano = getPiano();
    // Set before the outcome is known, so loaded stays true after a failed attempt; whether a
    // character is current is told by character alone.
    loaded = true;
    showActivity(true);
    if (UValue* preload = findOptionValue("ramPreload"); preload && piano && piano->getSamplesPool())
    {
        // A change stops the streamer and lets it settle: only when the
        // page's time differs from the one in effect.
        const double seconds = preload->getFloatValue();
        VstSamplesPool* pool = piano->getSamplesPool();
        if (std::isfinite(seconds) && std::fabs(seconds - pool->getPreloadTime()) > 1e-6)
            pool->setPreloadTime(seconds, false);
    }
    bool success = false;
    if (piano)
        success = chunk ? piano::loadSoundChunk(*piano, chunk, size) : piano::loadSound(*piano, path);
    if (!success && !chunk)
        showContentMissing();
    // This replaces the voice count on the options page with the one kept for the current mode, so
    // an edit made there survives a load only if captureOptions ran first.
    if (success)
        announceOption("voice", getSoundParams(mode).voiceCount);
    showActivity(false);
    return success;
}

void VlSoundManager::announceOption(const char* name, int32_t value)
{
    if (UValue* option = findOptionValue(name))
    {
        option->setValue(value);
        announceSoundValue(option);
    }
}

// Sets nothing, only announces. The tempered scale is chosen when it exists and is not 0,
// otherwise the concert scale, so that the dependents of the scale in use are told again after a
// sound was selected.
void VlSoundManager::announceTuningScale()
{
    UValue* scale = findOptionValue("temperedScale");
    if (!scale || scale->getValue() == 0)
        scale = findOptionValue("concertScale");
    announceSoundValue(scale);
}

// The character values act as one choice: with character 2, tags 102 to 105 read 0, 0, 1, 0, and
// with -1 they all read 0. Since selectSound calls this even without a load, switching the current
// character off turns it on again.
void VlSoundManager::showCharacterValues()
{
    setValueByTag(kPianoModelTag, model);
    setValueByTag(kEcoModeTag, mode);
    for (int32_t index = 0; index < piano::kCharacterCount; ++index)
        setValueByTag(kFirstSoundTag + index, index == character ? 1 : 0);
}

void VlSoundManager::showLayerValues()
{
    const VlSoundParams& params = getSoundParams(mode);
    for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
    {
        setValueByTag(kFirstLayerOnTag + layer, params.active[layer] ? 1 : 0);
        // The stored level is a fraction from 0 to 1, so it goes in through setNormalized and not
        // as a number from -100 to 100.
        if (UValue* level = findValueByTag(kFirstLayerLevelTag + layer))
            level->setNormalized(params.levels[layer]);
    }
}

void VlSoundManager::keepInProduct()
{
    if (Vellor* piano = getPiano())
        piano->takeSoundState(model, character, mode, normalParams, economyParams);
}

bool VlSoundManager::ensureSoundLoaded(bool force)
{
    if (character < 0 || !loaded || force)
        return selectSound(0, true);
    return false;
}

// An index out of range returns before anything is touched. Past that check the values, the tuning
// scale and the piano's state are refreshed whether or not a load took place. The path is built
// from the member model, so setModel has to assign the new model before it calls this.
bool VlSoundManager::selectSound(int32_t newCharacter, bool force)
{
    if (newCharacter < 0 || newCharacter >= piano::kCharacterCount)
        return false;
    bool success = true;
    if (newCharacter != character || force)
    {
        const std::string path = piano::makeSoundPath(model, newCharacter);
        success = loadSound(path.c_str(), nullptr, 0);
        if (success)
        {
            character = newCharacter;
            // Has to follow the load, because the layer settings are put on the program that the
            // piano holds now.
            applySoundParams(false);
        }
        else
            character = -1;
    }
    showCharacterValues();
    announceTuningScale();
    keepInProduct();
    return success;
}

bool VlSoundManager::setModel(int32_t newModel)
{
    if (newModel < 0 || newModel >= piano::kModelCount)
        return false;
    bool success = true;
    if (newModel != model)
    {
        const int32_t previous = model;
        model = newModel;
        success = selectSound(character >= 0 ? character : 0, true);
        // When going from model 1 to 0 fails, selectSound has already shown model 0 and handed it
        // to the piano. So model returns to 1, and the value and the piano's state are written
        // once more below. The character stays at -1.
        if (!success)
            model = previous;
    }
    setValueByTag(kPianoModelTag, model);
    keepInProduct();
    return success;
}

void VlSoundManager::setEcoMode(int32_t newMode)
{
    // Must run while mode is still the old one, because captureOptions writes into that mode's
    // set. Going from 0 to 1 with 48 voices on the page stores 48 in normalParams;
    // applySoundParams then shows the count from economyParams.
    captureOptions();
    mode = std::clamp(newMode, 0, 1);
    setValueByTag(kEcoModeTag, mode);
    applySoundParams(true);
    keepInProduct();
}

void VlSoundManager::applySoundParams(bool withOptions)
{
    const VlSoundParams& params = getSoundParams(mode);
    showActivity(true);
    // Without a piano the values are still updated, so the page agrees with the kept settings.
    if (Vellor* piano = getPiano())
        piano::applySoundParams(*piano, params, mode, restoring);
    showLayerValues();
    if (withOptions)
    {
        if (UValue* quality = findOptionValue("quality"))
        {
            quality->setNormalized(params.quality);
            announceSoundValue(quality);
        }
        announceOption("voice", params.voiceCount);
    }
    else
        announceSoundValue(findOptionValue("voice"));
    showActivity(false);
}

// A value that the options page lacks leaves its stored setting as it was.
void VlSoundManager::captureOptions()
{
    VlSoundParams& params = getSoundParams(mode);
    if (UValue* quality = findOptionValue("quality"))
        params.quality = quality->getNormalized();
    if (UValue* voice = findOptionValue("voice"))
        params.voiceCount = voice->getValue();
}

void VlSoundManager::setLayerActive(int32_t layer, bool active)
{
    if (layer < 0 || layer >= piano::kLayerCount)
        return;
    Vellor* piano = getPiano();
    // A layer without a program is no error: the flag is still kept below, and a later
    // applySoundParams hands it to the piano.
    if (piano && piano::findLayerProgram(*piano, layer))
    {
        showActivity(true);
        piano::setLayerActive(*piano, layer, active, true);
        announceSoundValue(findOptionValue("voice"));
        showActivity(false);
    }
    getSoundParams(mode).active[layer] = active;
    keepInProduct();
}

void VlSoundManager::setLayerLevel(int32_t layer, float level)
{
    // Unlike in setLayerActive, an index out of range is moved to the nearest layer: 7 edits layer
    // 4.
    layer = std::clamp(layer, 0, piano::kLayerCount - 1);
    // The finite test comes first because std::clamp would let a NaN through; NaN and the
    // infinities become 0.5.
    level = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.5f;
    if (Vellor* piano = getPiano())
        piano::setLayerLevel(*piano, layer, level);
    getSoundParams(mode).levels[layer] = level;
    keepInProduct();
}

void VlSoundManager::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    // Values outside this container are ignored, since their tags could coincide with the ones
    // compared below.
    if (!value || message != UValue::kChanged || indexOf(value) < 0)
        return;
    const int32_t tag = value->getTag();
    if (tag == kPianoModelTag)
    {
        // The load would overwrite the voice count on the options page, so edits made there are
        // stored first. The mode branch needs no such call, as setEcoMode captures by itself.
        captureOptions();
        setModel(value->getValue());
    }
    else if (tag == kEcoModeTag)
        setEcoMode(value->getValue() != 0 ? 1 : 0);
    else if (tag >= kFirstSoundTag && tag < kFirstSoundTag + piano::kCharacterCount)
    {
        captureOptions();
        selectSound(tag - kFirstSoundTag, false);
    }
    else if (tag >= kFirstLayerOnTag && tag < kFirstLayerOnTag + piano::kLayerCount)
        setLayerActive(tag - kFirstLayerOnTag, value->getValue() != 0);
    else if (tag >= kFirstLayerLevelTag && tag < kFirstLayerLevelTag + piano::kLayerCount)
        setLayerLevel(tag - kFirstLayerLevelTag, value->getNormalized());
}

int32_t VlSoundManager::handleMessage(FMessage* message)
{
    if (!message || !message->isName("MenuSelect"))
        return -1;
    const int64_t tag = message->getInt("Tag");
    // The range is checked on the 64-bit tag, before the cast, so a huge number cannot wrap round
    // into a valid character.
    if (tag < kFirstSoundTag || tag >= kFirstSoundTag + piano::kCharacterCount)
        return -1;
    selectSound(int32_t(tag - kFirstSoundTag), false);
    return 1;
}

void VlSoundManager::appendSoundMenu(UMenu& menu)
{
    CmRef<UMenu> sub = CmRef<UMenu>::adopt(new UMenu(UTranslator::get().lookup(kMenuTitle)));
    for (int32_t index = 0; index < piano::kCharacterCount; ++index)
    {
        // The items are always available: their target is not asked.
        UCommandMenuItem* item = sub->addCommandItem(piano::kCharacterNames[index], kFirstSoundTag + index, this,
                                                     nullptr, UMenuItem::kFixedEnable);
        if (item && index == character)
            item->setChecked(true);
    }
    // Until the menu accepts the submenu, the reference owns it and releases it if the append
    // fails; detach gives that ownership up.
    if (menu.appendItem(sub.get()))
        (void)sub.detach();  // the menu holds it now
}

bool VlSoundManager::writeToAttributes(FAttributes& attributes)
{
    // The options page may hold edits that are not in the parameter sets yet.
    captureOptions();
    piano::writeSoundSettings(getPiano(), attributes, model, character, mode, normalParams, economyParams);
    return true;
}

// There are three ways through: a stored program is loaded from its bytes, a sound that already
// matches the stored choice only has its settings shown, and anything else comes from the content
// archive. A restored program normally runs on into the second way, because model, character and
// mode match by then.
bool VlSoundManager::readFromAttributes(FAttributes& attributes)
{
    const piano::StoredSound stored = piano::readSoundSettings(attributes, normalParams, economyParams);
    if (stored.program)
    {
        // applySoundParams passes this flag to the piano, so it has to be set around that call and
        // cleared before the archive load further down.
        restoring = true;
        // The list may change while the program loads (an idle pass runs):
        // the bytes are read from a copy.
        const auto* bytes = static_cast<const uint8_t*>(stored.program);
        const std::vector<uint8_t> copy(bytes, bytes + stored.programSize);
        const bool success = loadSound(nullptr, copy.data(), uint32_t(copy.size()));
        if (success)
        {
            model = stored.model;
            character = stored.character;
            mode = stored.mode;
            applySoundParams(false);
            // Does not load again, because character already has this index; it refreshes the
            // values, announces the tuning scale and hands the state to the piano.
            selectSound(stored.character, false);
            setValueByTag(kPianoModelTag, model);
        }
        restoring = false;
        if (!success)
        {
            // A refused program changes nothing of the one playing; no
            // character stands for it.
            character = -1;
            showCharacterValues();
            keepInProduct();
            return false;
        }
    }
    if (model == stored.model && character == stored.character && mode == stored.mode && loaded)
    {
        const VlSoundParams& params = getSoundParams(mode);
        Vellor* piano = getPiano();
        // The quality is pushed only while the piano is applying a preset; the voice count is set
        // in either case.
        if (piano && piano->getApplyingPreset() != 0)
            if (UValue* quality = findOptionValue("quality"))
            {
                quality->setNormalized(params.quality);
                announceSoundValue(quality);
            }
        announceOption("voice", params.voiceCount);
        showLayerValues();
        setValueByTag(kEcoModeTag, mode);
        keepInProduct();
        return true;
    }
    model = stored.model;
    mode = stored.mode;
    // Has to be tested before selectSound, whose load sets loaded.
    if (!loaded)
        if (UValue* quality = findOptionValue("quality"))
            quality->setNormalized(getSoundParams(mode).quality);
    selectSound(stored.character, true);
    // Needed when the stored character is -1: selectSound then returns at once, and model and mode
    // would be neither shown nor handed to the piano.
    setValueByTag(kPianoModelTag, model);
    setValueByTag(kEcoModeTag, mode);
    keepInProduct();
    return true;
}
