#pragma once
// VlSoundManager: the piano editor's page that chooses the sound. The sound
// is one program of the content archive, picked by the piano model (0 or 1)
// and the character ("Natural", "Bright", "Soft", "Hard"); the manager
// shapes it through its five layer sub-programs (on or off, and a level).
// Everything it changes is held twice, for the normal and the economy mode,
// together with the quality and voice count of the options page; switching
// the mode swaps the set and never reloads the program.
//
// Its values (name, tag): "pianoModel" 100, "ecoMode" 101, "sound" + the
// character's name 102..105, "soundParamOn1".."soundParamOn5" 106..110 (a
// layer on), "soundParam1".."soundParam5" 111..115 (a layer's level,
// -100..100, used normalised). A user's edit of one of them reaches update.
//
// The loading and the layer edits are the piano's GUI-free code
// (vlpianosound.h), which holds the voice pool's edit gate while it changes
// what the audio thread plays. What the piano kept while no editor existed
// (the loaded sound, its model, character, mode and both modes' settings)
// is taken over at construction, and every later choice is handed back to
// the piano, so that it stays the piano's state when the editor goes.
//
// The options page (the editor's sub-controller "options") is reached by
// its values "quality", "voice", "ramPreload", "temperedScale" and
// "concertScale", each looked up by name; whatever is missing is skipped.
//
// Class name "VlSoundManager", a kind of "VsEditorController". Main thread
// only.

#include <cstdint>
#include <string>

#include "editor/base/vseditorcontroller.h"
#include "product/piano/vlpianosound.h"

class FAttributes;
class FMessage;
class UMenu;
class UValue;
class Vellor;

class VlSoundManager : public VsEditorController
{
    CM_DECLARE_CLASS_COMMON(VlSoundManager, VsEditorController)
public:
    static constexpr int32_t kPianoModelTag = 100;
    static constexpr int32_t kEcoModeTag = 101;
    static constexpr int32_t kFirstSoundTag = 102;
    static constexpr int32_t kFirstLayerOnTag = 106;
    static constexpr int32_t kFirstLayerLevelTag = 111;
    static constexpr const char* kMenuTitle = "Select Sound";
    static constexpr const char* kContentMissingText =
        "Content File(s) not found! Please select \"Locate Content\" in Context Menu.";
    // The editor's value that shows the activity display.
    static constexpr const char* kActivityValue = "showActivity";
    static constexpr const char* kOptionsController = "options";

    // Model 1, no character, normal mode, both modes' default settings;
    // then the group "Sound" of the defaults ("Piano Model", "Character",
    // "Mode"), the piano's kept sound, and economy mode while the option
    // key is held; then the values.
    explicit VlSoundManager(VstSamplerEditor* editor);
    // Stores model, character and mode in the defaults group "Sound".
    ~VlSoundManager() override;
    // A page belongs to its editor: no copies.
    CmObject* clone() const override { return nullptr; }

    // A user's edit of one of the manager's values.
    void update(CmObject* subject, int32_t message) override;
    // The options page's quality and voice count into the current mode's
    // settings, then the sound's attribute form (vlpianosound.h). True.
    bool writeToAttributes(FAttributes& attributes) override;
    // Restores the sound from its attribute form: from the stored program
    // when the list holds one, else from the content archive. False only
    // when the stored program is refused (the program then stays as it
    // was, and no character is current).
    bool readFromAttributes(FAttributes& attributes) override;
    // "MenuSelect" with "Tag" 102..105 selects that character (no force)
    // and answers 1; anything else -1.
    int32_t handleMessage(FMessage* message) override;

    // With no sound loaded, before the first load, or with force: loads
    // "Natural" of the current model (with force) and answers whether it
    // loaded. Otherwise false.
    virtual bool ensureSoundLoaded(bool force);
    // A new model reloads the current character (or "Natural"); when that
    // fails the previous model stays current. Answers whether model is now
    // current.
    virtual bool setModel(int32_t newModel);
    // Keeps the ending mode's quality and voice count, then applies the new
    // mode's settings (no reload).
    virtual void setEcoMode(int32_t newMode);
    // A character other than the current one, or force, loads its program
    // from the content archive; a failure leaves no character current and
    // shows kContentMissingText. Then the character values and the options
    // page's tuning scale. False when the load failed or the character is
    // out of range.
    virtual bool selectSound(int32_t newCharacter, bool force);
    // Layer 0..4: on or off, its samples opened again or released. The
    // current mode keeps the flag.
    virtual void setLayerActive(int32_t layer, bool active);
    // Layer held to 0..4, level to 0..1: the layer's "DCA Amount". The
    // current mode keeps the level.
    virtual void setLayerLevel(int32_t layer, float level);

    // The current mode's settings on the program (layers, interpolation)
    // and on the values; with options also the options page's quality and
    // voice count, else only the voice count announced.
    void applySoundParams(bool withOptions);
    // The options page's quality (normalised) and voice count into the
    // current mode's settings.
    void captureOptions();
    // Appends the submenu "Select Sound" (translated) with the four
    // characters (tags 102..105, this manager their target), the current
    // one checked.
    void appendSoundMenu(UMenu& menu);

    int32_t getModel() const { return model; }
    int32_t getCharacter() const { return character; }
    int32_t getMode() const { return mode; }
    bool hasLoaded() const { return loaded; }
    VlSoundParams& getSoundParams(int32_t forMode) { return forMode == 1 ? economyParams : normalParams; }

private:
    Vellor* getPiano() const;
    UValue* findOptionValue(const char* name) const;
    UValue* getActivityValue() const;
    // "showActivity" on, and the pending events run so that it shows.
    void showActivity(bool on);
    // Loads the program at path, or from the chunk when one is given;
    // a failed path load shows the missing-content alert.
    bool loadSound(const char* path, const void* chunk, uint32_t size);
    void showContentMissing();
    // The values of the model, mode, characters and layers.
    void showCharacterValues();
    void showLayerValues();
    void announceOption(const char* name, int32_t value);
    void announceTuningScale();
    // The manager's choice into the piano's own state.
    void keepInProduct();

    int32_t model = 1;
    int32_t character = -1;
    int32_t mode = 0;
    VlSoundParams normalParams;
    VlSoundParams economyParams = VlSoundParams::economy();
    bool loaded = false;
    bool restoring = false;
};
