#pragma once
// VellorEditor: the piano's editor window, 660 x 320, built from the skin's
// template "macroEditor" (the editor stays on the Macro page it starts on,
// whose template is the whole window). It keeps the sampler editor's machinery (values, idle
// pass, status, parameter proxies) but shows none of its pages: the piano has
// three controllers of its own, the sound manager ("soundManager"), the
// options page ("options") and the ambience page ("ambience"), which show
// inside the window or, with the pop-up panels on, as floating panels
// ("panels": "optionsEditor", "ambienceEditor"). It adds the piano's context
// menu and commands, the animated piano cover and the piano keyboard, and it
// carries the three controllers' state as the plug-in's state:
//   "options" -> "GlobalSettings", "soundManager" -> "SoundSettings",
//   "ambience" -> "AmbienceSettings".
//
// Its own values (name, tag): "pianoState" 501 (2 at rest, 1 while the cover
// moves, 0 at rest with the cover turned), "pianoToggle" 502 (a non-zero
// edit plays the cover), "showActivity" 503, "showOptions" 504 and
// "showAmbience" 505 (proxies that show the pages), "stealingVoiceUsed" 506,
// "useExportMode" 507; "version" and the proxy "pianoModel" on the sound
// manager's model.
//
// The piano's own commands are registered by the start-up hook "Vellor"
// (after the sampler editor's "VexoraInitKeyCommands", whose commands it
// replaces): "Global" 8, "Program" 1, "Piano" 19, none with a default key.
//
// The instrument owns the editor for its whole life; the host opens and
// closes the window any number of times. Main thread only.

#include <cstdint>
#include <string>

#include "base/object/cmref.h"
#include "editor/main/vexoraeditor.h"
#include "gui/commands/gcommandmanager.h"

class UAnimatedImage;
class UFilmStrip;
class UMenu;
class VlAmbienceEditor;
class VlKeyboardView;
class VlOptionsEditor;
class VlSoundManager;

class VellorEditor : public VexoraEditor
{
    CM_DECLARE_CLASS_COMMON(VellorEditor, VexoraEditor)
public:
    static constexpr int32_t kWidth = 660;
    static constexpr int32_t kHeight = 320;
    enum Tag : int32_t
    {
        kPianoStateTag = 501,
        kPianoToggleTag = 502,
        kShowActivityTag = 503,
        kShowOptionsTag = 504,
        kShowAmbienceTag = 505,
        kStealingVoiceTag = 506,
        kExportModeTag = 507,
    };
    // "pianoState": the rest state the window opens in, the cover moving,
    // and the rest state with the cover turned.
    static constexpr int32_t kCoverClosed = 2;
    static constexpr int32_t kCoverMoving = 1;
    static constexpr int32_t kCoverOpen = 0;
    static constexpr int32_t kPopupPanelTag = 1000;
    static constexpr const char* kGeneralGroup = "General";
    static constexpr const char* kPopupStateKey = "PopupState";
    static constexpr const char* kViewSettingsName = "vlViewSettings";
    static constexpr const char* kVisiblePrefix = "customview.visible.";
    static constexpr const char* kProductName = "Orvelune 2";
    // The start of every web address the editor opens (defaults group
    // "General"); the commands add their own page.
    static constexpr const char* kWebAddressKey = "Web Address";
    static constexpr const char* kDefaultWebAddress = "https://www.orvelune.invalid/";
    // The outside association's home-page command and its menu item.
    static constexpr const char* kAssociationCommand = "HomePage Piano Guild";
    static constexpr const char* kAssociationTitle = "Piano Guild Home Page";
    static constexpr int32_t kCommandCount = 28;
    static const GCommandManager::TableRow kCommands[kCommandCount];

    // plugIn: the piano (not owned; it deletes the editor).
    explicit VellorEditor(VstSampler* plugIn);
    // Releases the archive cache.
    ~VellorEditor() override;
    // A piano editor on the same plug-in with this one's piano fields: the
    // cover-turned, cover-animation-pending, first-idle-pending and pop-up
    // panels flags and the archive cache reference. The cover image and the
    // keyboard view belong to this editor's window and stay with it (the
    // copy's would be released and stopped with the copy).
    CmObject* clone() const override;

    bool isCoverAnimationPending() const { return coverAnimationPending; }
    bool isFirstIdlePending() const { return firstIdlePending; }
    CmObject* getArchiveCache() const { return archiveCache.get(); }

    // Registers "UJoyPad" once, empties manager and files the piano's
    // command table. True.
    static bool registerPianoCommands(GCommandManager& manager);

    // (0, 0, 660, 320).
    void getRect(FTypes::Rect& rect) override;
    using VexoraEditor::getRect;

    // The sampler editor's set-up, then the piano's controllers and values
    // (once). The piano calls it when its own state is in place.
    bool setUpEditor() override;
    bool isSetUp() const { return setUp; }
    // The instrument's start does not set the piano editor up: the piano
    // does, after it restored its state (see above).
    void instrumentStarted(bool /*first*/) override {}
    // Does nothing: the sampler's pages are not shown, the page stays the
    // one the editor starts on.
    bool setPage(int32_t page) override;
    void showAbout() override;
    // An open About page closes with the window, its pages back in their
    // places: the window's page settings are kept for the next window.
    void close() override;
    // Only zones whose sample file is not there count as missing: the
    // sampler editor's check of a content file counts every zone whose file
    // was opened, which would call each of the piano's sounds broken.
    // Without questions (see setQuietLoads) it only answers whether none
    // is missing.
    bool checkMissingSamples(const char* path, bool searchAllowed) override;
    // Loads of a host without a user (the bundle's file properties) ask
    // nothing about missing samples: that host asks for the list.
    void setQuietLoads(bool state) { quietLoads = state; }
    // A bank's output counts are not asked about: the piano keeps its own.
    int32_t reportOutputConfiguration(int32_t /*mono*/, int32_t /*stereo*/, int32_t /*surround*/) override { return 0; }
    // A right click on the background: the context menu.
    bool showGlobalMenu() override { return showContextMenu(); }
    // The sampler's program, zone and wave (loop) context menus do not exist
    // in the piano editor: nothing pops up, the answer is false.
    bool showProgramMenu(VstSamplerPatch* /*patch*/) override { return false; }
    bool showZoneMenu(VstSample* /*zone*/) override { return false; }
    bool showWaveMenu(VstSample* /*zone*/) override { return false; }
    bool showContextMenu();
    // Fills menu with the context menu's items, checked and enabled as they
    // stand now.
    void buildContextMenu(UMenu& menu);
    // The "Piano" commands and the piano's web pages of "Global"; the rest
    // as the sampler editor does them.
    bool interpretCommand(const char* category, const char* name) override;
    bool performGlobalAction(const char* category, const char* name) override;
    bool menuSelected(UMenuItem* item) override;
    // The piano's keyboard plays on the MIDI channel the options page
    // listens to.
    void playEditorNote(int32_t key, int32_t velocity, bool on) override;
    // The notes of every channel are shown.
    void keyPressed(int32_t channel, int32_t key, int32_t velocity, bool on) override;
    void keyReleased(int32_t channel, int32_t key, int32_t velocity, bool on) override;

    // ----- IController ---------------------------------------------------------------
    UView* createView(FViewNode* node, UIDescription* description) override;
    bool checkCondition(const char* name) override;
    // "AnimationDone" of the cover when nothing else took it; the first idle
    // pass loads a sound and plays the cover.
    int32_t handleMessage(FMessage* message) override;
    void update(CmObject* subject, int32_t message) override;
    using VexoraEditor::update;

    // id 2 (volume sensitivity) defaults to a quarter of its range.
    UValue* createParameterValue(int32_t tag) override;

    // The state table (see above).
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // ----- the cover -----------------------------------------------------------------
    void startCoverAnimation();
    void startPendingCoverAnimation();
    bool isCoverTurned() const { return coverTurned; }
    UAnimatedImage* getCoverImage() const { return coverImage.get(); }

    void setPopupPanels(bool on);
    bool getPopupPanels() const { return popupPanels; }
    VlKeyboardView* getPianoKeyboard() const { return pianoKeyboard; }
    VlSoundManager* getSoundManager() const;
    VlOptionsEditor* getOptionsPage() const;
    VlAmbienceEditor* getAmbiencePage() const;

    void clearViewReferences() override;

protected:
    void applyNotification(const EditorNotification& notification) override;
    // The user picks a folder of content files; true when any were found.
    virtual bool locateContent();
    // Opens page under the address setting in the desktop's browser.
    bool openPianoPage(const char* page);

private:
    void setUpPiano();
    void runFirstIdle();
    void takeKeptState();
    UView* createCover(const URect& rect);
    // The cover strip of the current model (null when the skin has none).
    UFilmStrip* coverStrip();
    void showCoverAtRest();
    UView* createPianoKeyboard(const URect& rect, const char* offset);
    int32_t optionsValue(const char* name) const;
    // Shows or hides one page of the window's custom view at once.
    void showPage(const char* item, bool shown);
    // On an idle pass after the About page closed (its Close switch hides
    // it): the pages it stood in for come back.
    void bringPagesBackAfterAbout();
    // The About page closed at once and its pages back.
    void closeAbout();

    CmRef<UAnimatedImage> coverImage;
    VlKeyboardView* pianoKeyboard = nullptr;  // the view tree owns it
    CmRef<CmObject> archiveCache;
    bool coverTurned = false;
    bool coverAnimationPending = true;
    bool firstIdlePending = true;
    bool popupPanels = false;
    bool setUp = false;
    bool quietLoads = false;
    // Which of the options and ambience pages stepped aside for the About
    // page.
    bool pagesAsideForAbout[2] = {false, false};
};
