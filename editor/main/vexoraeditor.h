#pragma once
// VexoraEditor: the sampler's main editor, the object behind the window the
// host shows for the instrument. The instrument makes it once and keeps it
// for its whole life; the host opens and closes its window any number of
// times meanwhile. It owns the editor's named values, the parameter proxies
// (made on demand, dropped at every close), the named sub-controllers (the
// pages, "tipDisplay", "topEditor", ...) and the trackball animation, and
// builds its views from the skin into a VexoraChildWindow in the host's
// window: the template "macroEditor" on the Macro page, "editor" on every
// other.
//
// The skin asks it for values ("param:<name>" finds the proxy of the first
// host parameter of that name), sub-controllers, conditions and the custom
// views "editorFrame", "trackBall" and "keyboard" (a KeyboardView that
// plays through the editor). It takes the toolkit's "Idle"
// pass (the engine's housekeeping, the voices' reports, every 32nd pass the
// status refresh, the trackball animation), the page requests "setEditor",
// menu choices, right clicks and key commands ("Interpret").
//
// It owns two parts for its whole life: its actions (EditorActions, made in
// editor/actions), which run the Global, Program and Sample commands, and
// its file operations (EditorFileOperations, made in editor/files), which
// load, save, import, export and repair programs and banks. The loop
// actions are a virtual operation with a plain answer here (false), which
// the full editor fills in.
//
// Host identity: a host whose bundle identifier starts with "Stravo" and
// whose version word is at most 6999 gets the window style 0x3000300, every
// other 0x2000300. The hosts that cannot resize the editor are a list of
// bundle identifiers (empty unless set): the first of them resizes from
// version bytes 6.0x44 on, the others never; an unknown host resizes.
//
// Main thread only; the voices' reports reach the editor through the base's
// atomic words and queue and are taken over on the idle pass.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/object/cmref.h"
#include "base/text/ftypesstring.h"
#include "editor/base/vstsamplereditor.h"
#include "gui/controllers/fcontrollerlist.h"
#include "gui/controllers/uvaluecontainer.h"
#include "plugin/adapters/ccontrol.h"

class ArchiveInfo;
class CTrackBall;
class EditorActions;
class EditorFileOperations;
class GAction;
class IImportEditor;
class IVsExportHook;
class UDialogController;
class VexoraImportEditor;
class VstPath;
class UCommandMenuItem;
class UMenu;
class UMenuItem;
struct KeyVelocityRange;
class UView;
class UWindow;
class VexoraChildWindow;
class VsTopEditor;
class VstSampler;
class VstSample;
class VstSamplerPatch;
struct TrackBallAnimation;

class VexoraEditor : public VstSamplerEditor, public CControlListener
{
    CM_DECLARE_CLASS_COMMON(VexoraEditor, VstSamplerEditor)
public:
    // The page table's indexes (the pages themselves are switched by
    // setPage).
    enum Page : int32_t
    {
        kGlobalPage = 0,
        kKeyzonesPage = 1,
        kLoopPage = 2,
        kSoundPage = 3,
        kImportPage = 4,
        kOptionsPage = 5,
        kMacroPage = 6,
        kPageCount = 7,
    };
    static constexpr int32_t kFirstPageTag = 100;
    // The skin view and page value name of page 0..6; null for another.
    static const char* getPageName(int32_t page);
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kMacroHeight = 400;
    static constexpr int32_t kFullHeight = 580;
    static constexpr uint32_t kOldHostStyle = 0x3000300;
    static constexpr uint32_t kWindowStyle = 0x2000300;
    static constexpr const char* kOldHostPrefix = "Stravo";
    static constexpr int32_t kOldHostLastVersion = 6999;
    static constexpr int32_t kParameterNameSize = 100;
    // The status refresh runs when the counter was above this.
    static constexpr int32_t kStatusInterval = 30;
    static constexpr int16_t kDefaultKeySwitchKey = 36;
    static constexpr const char* kParameterPrefix = "param:";
    static constexpr const char* kMemoryWarning =
        "Out of Ram Memory and Disk-Swapping will be used!\nPlease reduce the 'Preload into Ram' value in the Options "
        "Page.";

    // The hosts that cannot resize the editor (see above); returns the list
    // it replaces.
    static std::vector<std::string> setNonResizingHosts(std::vector<std::string> bundleIdentifiers);

    // sampler: the instrument (not owned; it deletes the editor).
    explicit VexoraEditor(VstSampler* sampler);
    // A copy of other: its fields, its own copies of both value containers
    // (the values that answered to other answer to the copy) and of both
    // controller lists (the same controllers, each held once more). The
    // sub-controllers keep serving other, the editor that made them, so the
    // copy holds a reference on other until it goes. It shares other's
    // window without reaching into it: no page frame, trackball, keyboard,
    // running animation or held note of its own; its import face is made
    // when it is set up or opens, and its actions and file operations are
    // new ones of its own.
    VexoraEditor(const VexoraEditor& other);
    ~VexoraEditor() override;
    CmObject* clone() const override { return new VexoraEditor(*this); }

    // ----- the host's side --------------------------------------------------------------
    using VSTPluginEditor::getRect;
    using VSTPluginEditor::open;
    // (0, 0, 800, 400) on the Macro page of a resizing host, else
    // (0, 0, 800, 580).
    void getRect(FTypes::Rect& rect) override;
    bool hostSupportsResize() const;
    // The window style for the current host.
    uint32_t getWindowStyle() const;
    // window: the host's PlatformWindow. False when the window is open.
    bool open(void* window) override;
    void close() override;

    // ----- set-up and the views ------------------------------------------------------------
    // Once, at the instrument's first start.
    virtual bool setUpEditor();
    // Empties the window and builds the page's template into it.
    void buildRootView();
    virtual void clearViewReferences();
    // The skin conditions of the plug-in and the skin pack of the bundle
    // (getSkinFile, once per process).
    bool loadSkin();
    // The skin pack inside a bundle's Contents folder (contents ends in
    // '/'): kSkinFile below it; empty without a folder.
    static constexpr const char* kSkinFile = "Resources/skin.kbw";
    static std::string getSkinFile(const char* contents);

    // ----- IVsEditor --------------------------------------------------------------------
    // The update codes 1000..1005 (see vexoraeditorvalues.cpp); any other
    // code is only announced.
    void update(int32_t code) override;
    using VstSamplerEditor::update;
    // A change of one of the editor's own values (tags 100..106, 200..255);
    // other subjects and tags are ignored.
    void update(CmObject* subject, int32_t message) override;
    // Only a note on the current channel is recorded and shown.
    void keyPressed(int32_t channel, int32_t key, int32_t velocity, bool on) override;
    void keyReleased(int32_t channel, int32_t key, int32_t velocity, bool on) override;
    // Queues the note for the engine's next block on the current channel.
    void playEditorNote(int32_t key, int32_t velocity, bool on) override;
    // ----- IKeyboardPlayer: the on-screen keyboard (vexoraeditormenus.cpp) ------------
    void playKey(int32_t key, int32_t velocity, bool on) override { playEditorNote(key, velocity, on); }
    // On the Keyzones page: the current program's selected zones (folders
    // included) take the root key, after an undo snapshot.
    void setRootKey(int32_t key) override;
    // The key menu at where: the zones under key, "Clear Key" and the key's
    // information; the choice selects one zone or removes them all.
    bool showKeyMenu(const FTypes::Point& where, int32_t key, int32_t velocity) override;
    // key < 0: every zone (not in a hidden folder) selected, or none.
    // Otherwise the zones on key are selected or deselected, the others
    // first deselected unless extend. False without sampler.
    bool selectKey(int32_t key, bool extend, bool select) override;
    // On the Keyzones page the key-zone map takes the wheel.
    bool wheel(const FTypes::Point& where, float distance) override;
    // The key menu's items for key and velocity into menu: the zones under
    // the key (at most kKeyMenuZones, the program's own first, then each
    // folder's, depth first), tagged 1.. in order into zones; "Clear Key"
    // (tag -1000) between separators when any were found; last the
    // information item (tag 0). Answers the number of zones.
    int32_t buildKeyMenu(UMenu* menu, int32_t key, int32_t velocity, VstSample** zones);
    static constexpr int32_t kKeyMenuZones = 64;
    static constexpr int32_t kClearKeyTag = -1000;
    // The zones of folder and its sub-folders under the last MIDI note
    // (key and velocity, not muted, not in a hidden folder) become the
    // selection, the first of them the selected zone. Null (and nothing
    // changed) when folder's program is not that of the note's channel.
    VstSample* selectZonesAtKey(VstSamplerPatch* folder);
    // Splits the current program's zones (not in hidden folders) at key
    // (mode 0) or velocity (mode 2) after an undo snapshot; other modes
    // split nothing. The last argument is not used.
    void splitZones(int32_t key, int32_t velocity, int32_t mode, int32_t unused);
    // The trackball sends pitch bend (x) and modulation wheel (1 - y) to the
    // current channel, played at the engine's next block.
    void trackBallChanged(CControl* control);
    // The key-zone map's pattern fill, stored under "keyzone" / "PatternFill"
    // (on when absent) and handed to the key-zone page ("keyzones").
    void setPatternFill(bool on) override;
    bool getPatternFill() const;
    // The key last clicked on the on-screen keyboard (-1 without one), where
    // pasted zones go.
    int32_t getPasteKey() const override;
    // The alive tick of long operations: the running light over the sixteen
    // "midiActivity%d" lamps moves on when more than 250 ms have passed
    // since its last move, then one pending draw event is dispatched.
    void refreshValues() override;
    // A parameter changed outside the editor: its proxy announces a change
    // unless a control edits it, then as parameterEdited. Called off the
    // main thread (a mapped MIDI controller, host automation), the change
    // is queued and applied on the idle pass.
    void parameterChanged(int32_t id, float value, float rawValue, bool fromEditorOnly) override;
    void parameterEdited(int32_t tag, float value) override;
    // The key-zone map scrolled itself: its page's navigation takes the
    // state and passes it on.
    void navigationChanged(const ViewState& state) override;
    // A quick control moved an effect target: the quick-controls page's
    // value of that target takes the value, when it is enabled and no
    // control edits it. Off the main thread queued as parameterChanged.
    void quickControlChanged(int32_t target, float value, float rawValue, bool fromEditorOnly) override;
    // A zone parameter changed: the quick controls that target it refresh.
    void quickControlTargetChanged(VstSamplerPatch* patch, int32_t id, float value) override;
    bool setBusy(bool state) override;
    bool isBusy() const override { return busy; }
    void instrumentStarted(bool first) override;
    // A bank restored the stream count: the options page ("options")
    // reads the engine again; the count itself is not used.
    void setStreamCount(int32_t count) override;
    // The page a bank keeps: the current page is written with the bank, and
    // a bank read shows the page it holds (setPage).
    int32_t getViewState() const override { return currentPage; }
    void setViewState(int32_t state) override { setPage(state); }

    // ----- IController ------------------------------------------------------------------
    UValue* getValue(const char* name) override;
    bool checkCondition(const char* name) override;
    IController* getSubController(const char* name) override;
    UView* createView(FViewNode* node, UIDescription* description) override;
    // Both faces: the editor's own messages ("Idle", "setEditor",
    // "MenuSelect", "ForceUpdate"), then the controller messages
    // ("RightMouseClick", "Interpret"), then the sub-controllers, then the
    // base.
    int32_t handleMessage(FMessage* message) override;

    // ----- parameter proxies --------------------------------------------------------------
    UValue* getParameterValue(int32_t tag) override;
    virtual UValue* createParameterValue(int32_t tag);

    // ----- the later parts' hooks (plain answers here) ------------------------------------
    // The editor's own values 203..255 and the sub-controllers (see
    // vexoraeditorvalues.cpp).
    virtual bool createCoreValues();
    virtual bool afterSetUp() { return true; }
    // Shows page 0..6 (see vexoraeditorpages.cpp); another number is only
    // kept as the requested page (false).
    virtual bool setPage(int32_t page);
    // Every editor command, from key strokes, the menu bar and the context
    // menus; true when handled (see vexoraeditorpages.cpp).
    bool interpretCommand(const char* category, const char* name) override;
    // The context menus (vexoraeditorcontextmenus.cpp): the global menu over the background,
    // the program menu for a program or folder, the zone menu and the wave
    // menu for a zone. Each is built anew, popped up at the mouse with the
    // context-menu flag set and the target program or zone set, and
    // destroyed. False without the engine or the patch or zone.
    virtual bool showGlobalMenu();
    virtual bool showProgramMenu(VstSamplerPatch* patch);
    virtual bool showZoneMenu(VstSample* zone);
    bool showWaveMenu(VstSample* zone) override;
    // The menus' items, as the show operations pop them up. The program
    // menu also sets the key-switch key: the keyboard's selected key, else
    // 48.
    void buildGlobalContextMenu(UMenu* menu);
    void buildProgramContextMenu(UMenu* menu, VstSamplerPatch* patch);
    void buildZoneContextMenu(UMenu* menu, VstSample* zone);
    void buildWaveContextMenu(UMenu* menu, VstSample* zone);
    // Appends an item titled title (name when null) whose target is the
    // command (category, name), tagged index, with the key of the command's
    // last binding as shortcut. A missing command still gives an item,
    // without target. Null without menu.
    UCommandMenuItem* addCommandItem(UMenu* menu, const char* category, const char* name, const char* title,
                                     int32_t index);
    // The program menu's Output sub-menu tags its choices from here on.
    static constexpr int32_t kOutputMenuFirstTag = 10000;
    // The actions on a program or folder, the whole engine, a zone and a
    // zone's loop; true when handled. The first three are the actions
    // object's (vexoraeditorpages.cpp).
    virtual bool performProgramAction(VstSamplerPatch* patch, const char* category, const char* name);
    virtual bool performGlobalAction(const char* category, const char* name);
    virtual bool performSampleAction(VstSample* zone, const char* category, const char* name);
    virtual bool performLoopAction(VstSample* zone, const char* category, const char* name);
    virtual bool askSearchMissingSamples();
    // The external sample editor: the program path stored under
    // kExternalEditorGroup / kExternalEditorKey (none by default); false
    // without one (editorinfo.cpp).
    virtual bool findExternalEditor();
    static constexpr const char* kExternalEditorGroup = "General";
    static constexpr const char* kExternalEditorKey = "External Sample Editor";
    // The program findExternalEditor found; null without one.
    const char* getExternalEditor() const { return externalEditor; }
    // The information and search operations the actions start.
    // Lets the user edit the description of a content file being made;
    // false when cancelled.
    virtual bool editArchiveInfo(ArchiveInfo* info, const char* title);
    // Looks for the missing samples of zone's program in folders; load opens them.
    virtual bool searchInDirectories(VstSample* zone, bool load);
    // Lists the installed content files.
    virtual bool showContentInfo();
    // Gives zone another sample file: locate finds its missing file, else replace.
    virtual bool replaceSample(VstSample* zone, bool locate);
    // Opens zone's sample file (null: every selected zone's) in the external editor.
    virtual bool editInExternalEditor(VstSample* zone);
    // Hands zone to the host for editing.
    virtual bool editInHost(VstSample* zone);
    // The desktop's web browser and the manual folder of the user's language;
    // true when the opener started.
    virtual bool openWebPage(const char* url);
    virtual bool openManualDocument(const char* fileName);
    // The one-line input dialog; true on OK with the answer, trimmed, in text.
    virtual bool askForText(const char* title, const char* prompt, const char* initialText, FTypes::String& text);
    // Key learning on the idle pass: the last MIDI key and velocity go to
    // the key or velocity field clicked last, else (with key-activates-
    // sample) select the zones under the key; either way they are used up.
    virtual void applyPlayedKeys();
    // Paints the on-screen keyboard from the current program: labels true
    // the numbered key labels, false the colours of the keys that have
    // zones. Nothing without keyboard.
    virtual void refreshKeyboardMarks(bool labels);
    // Menu choices sent to the editor ("MenuSelect"); true.
    virtual bool menuSelected(UMenuItem* item);

    // ----- file operations, outputs and information ------------------------------------
    // Loading, saving, importing, exporting and repairing programs and banks.
    EditorFileOperations& getFiles() { return *files; }
    // A stand-in for them (tests); null keeps the current ones.
    void setFiles(std::unique_ptr<EditorFileOperations> replacement);

    // Stores the output counts for the next start of the instrument after
    // the user agreed (vexoraeditoroutputs.cpp); true when nothing had to change
    // or the counts were stored.
    bool applyOutputConfiguration(int32_t mono, int32_t stereo, int32_t surround);
    // The Options page's request: applyOutputConfiguration.
    bool configureOutputs(int32_t mono, int32_t stereo, int32_t surround) override;
    // A bank wants other counts: 2 applied, 1 applied (or not) without
    // loading the bank, 0 cancelled or refused.
    int32_t reportOutputConfiguration(int32_t mono, int32_t stereo, int32_t surround) override;
    enum OutputAnswer : int32_t
    {
        kOutputsKept = 0,
        kOutputsWithoutLoading = 1,
        kOutputsApplied = 2,
    };
    static constexpr const char* kNoOutputMessage = "You need to have minimum 1 output!";
    static constexpr const char* kReloadMessage = "You have to reload %s to apply changes...";

    // After a load from path: counts the zones whose files are missing and
    // offers the search (editorinfo.cpp). True when none were missing or a
    // search ran; false for a content file with missing samples and when the
    // user cancelled.
    bool checkMissingSamples(const char* path, bool searchAllowed) override;
    // Stores "DontAskForSearch" in "import"; the automatic search is then
    // off for the process when on is set, else on.
    void setDontAskForSearch(bool on);
    static bool isAutomaticSearch();
    static void setAutomaticSearch(bool on);

    // The zones of patch's tree (sub-folders first) whose samples lie in a
    // content file; each content file's name is appended to names once.
    static int32_t collectArchiveDependencies(VstSamplerPatch* patch, std::vector<std::string>& names);
    // The largest document editInHost hands over.
    static constexpr size_t kHostDocumentSize = 8192;
    // The document editInHost builds for zone into out, at most capacity
    // bytes with its terminator; false when the zone does not fit (or has
    // no sample file).
    static bool buildHostDocument(const VstSample* zone, std::string& out, size_t capacity = kHostDocumentSize);

    // The string resource id of the program's bundle, read once per id;
    // null when it has none.
    static const char* getResourceText(int32_t id);
    // "2.3.2.459[ <resource 100>] - Built on Jul 16 2007".
    static void getVersionText(std::string& out);
    static constexpr int32_t kVersionNumbers[4] = {2, 3, 2, 459};
    static constexpr const char* kBuildDate = "Jul 16 2007";
    static constexpr int32_t kVersionResource = 100;
    static constexpr const char* kManualFile = "Orvelune_Manual.pdf";
    // The about box, run modally with the colour scheme kept.
    void showAbout() override;
    // The manual of the user's language.
    void showManual() override;

    // ----- dialogs and the import face (editorimportbridge.cpp) ------------------------
    // Runs one of the editor's modal dialogs (import, mapping) with the
    // window style that remembers the dialog's place; tests script it.
    virtual void runEditorDialog(UDialogController& dialog, const char* title);
    // The face the browser and the import reach the editor through, made
    // and registered for the sampler while the editor is set up or open, and
    // removed and destroyed when it closes; null meanwhile.
    IImportEditor* getImportEditor() const;
    void setImportEditorRegistered(bool on);

    // ----- status -----------------------------------------------------------------------
    virtual void updateStatus();
    void updateDiskStatus();

    // Fills menu with the output choices (kind 0 zones, 1 a channel, other
    // kinds the outputs alone), tags from base, every item aimed at target.
    // False without menu or sampler.
    bool buildOutputMenu(UMenu* menu, int32_t kind, int32_t base, CmObject* target) override;

    // "SelectionStatus": 2 without select-edit, else 3 without program, else
    // 0 for one selected zone, 1 for more, 3 for none.
    void refreshSelectionStatus();
    // The first "midiSelected%d" lamp: whether the sampler's channel listens
    // on the first MIDI channel.
    void refreshChannelState();
    // The program menu: slot i has tag i and the text "0n. name" (n = i + 1
    // up to 9) or "n. name", with " [m]" after the first channel's program
    // (m its MIDI channel, 1..16). Answers the first slot of the current
    // program (-1 for none) and does nothing without menu or sampler.
    int32_t buildProgramMenu(UMenu* menu);
    // Appends folder's zones to menu: each sub-folder first as a sub-menu
    // (depth first), then its own zones "k. name" numbered from 1; tags run
    // on through the tree from running. Answers the tag of selected's item
    // (checked), or -1.
    static int32_t buildSampleMenu(VstSamplerPatch* folder, UMenu* menu, VstSample* selected, int32_t& running);
    // The user's name for favourite sub-category value (2..6): trimmed, cut
    // to 127 bytes at a character boundary, stored in favourite slot
    // value - 2 and under the defaults key "Fav<value - 1>" of "Favorites".
    void storeFavouriteName(int32_t value, const char* text);
    // The program and zone menus popped up at the mouse; the choice is
    // applied. False when nothing popped up.
    bool showProgramList();
    bool showSampleList();

    // RAMSave: on, the voices start recording the zones that play (a run
    // under way starts afresh); off, they stop, and on "Apply" every zone of
    // the first channel's program that did not play is unloaded.
    void setRamSaveLearning(bool on);
    // The question before RAMSave unloads; shown through its record of the
    // editor's text table (the reload question has a record of its own).
    static constexpr const char* kRamSaveApplyQuestion =
        "Are you sure you want to apply the RAMSave process? (This will unload any unused samples from RAM. You can "
        "reload these samples using the \"Reload Samples (from RAMSave)\" option in the context menu.)";

    // The lamp of the running light that is on (0..15), kept for the process.
    static int32_t getActivityLight();
    static void setActivityLight(int32_t light);

    // ----- CControlListener: the trackball ---------------------------------------------------
    void valueChanged(CControl* control) override;

    // ----- fields -------------------------------------------------------------------------
    VstSampler* getSampler() const { return sampler; }
    VexoraChildWindow* getWindow() const;
    int32_t getCurrentPage() const { return currentPage; }
    int32_t getRequestedPage() const { return requestedPage; }
    int32_t getIdleCounter() const { return idleCounter; }
    UView* getPageFrame() const { return pageFrame; }
    CTrackBall* getTrackBall() const { return trackBall; }
    TrackBallAnimation* getTrackBallAnimation() const { return animation; }
    // Starts the trackball's spiral (once per editor); false when it did not.
    bool startTrackBallAnimation();
    UValueContainer& getEditorValues() { return editorValues; }
    UValueContainer& getParameterValues() { return parameterValues; }
    FControllerList& getSubControllers() { return subControllers; }
    FControllerList& getViewSettings() { return viewSettings; }
    int16_t getKeySwitchKey() const { return keySwitchKey; }
    void setKeySwitchKey(int16_t key) { keySwitchKey = key; }
    // The Global, Program and Sample commands and the note "Play" holds.
    EditorActions& getActions() { return *actions; }
    bool getShowSampleRange() const override { return showSampleRange; }
    // Stores the choice under "General" / "Show Samples Range on Keyboard"
    // and redraws the keyboard.
    void setShowSampleRange(bool show) override;
    bool getSavedSelectMode() const { return savedSelectMode; }
    int32_t getDiskActivityCountdown() const { return diskActivityCountdown; }
    int32_t getDropoutCountdown() const { return dropoutCountdown; }
    // The value "diskStatusReset" clears it.
    void resetDropoutCountdown() { dropoutCountdown = 0; }
    void setCommandTargetPatch(VstSamplerPatch* patch) { commandTargetPatch = patch; }
    VstSamplerPatch* getCommandTargetPatch() const { return commandTargetPatch; }
    void setCommandTargetZone(VstSample* zone) { commandTargetZone = zone; }
    VstSample* getCommandTargetZone() const { return commandTargetZone; }
    bool isOutsideCommand() const { return outsideCommand; }
    bool isContextMenuOpen() const { return contextMenuOpen; }
    void setContextMenuOpen(bool state) { contextMenuOpen = state; }
    // Whether the memory warning was shown in this process; tests put it back.
    static bool wasMemoryWarningShown();
    static void setMemoryWarningShown(bool state);

protected:
    // What the disk streaming reports since the last question.
    struct StreamerReport
    {
        bool readFromDisk = false;
        int32_t pendingRequests = 0;
        bool dropout = false;
    };
    // The engine's load figures of a status refresh.
    struct EngineLoad
    {
        int32_t allocatedVoices = 0;
        bool effectsUsed = false;
        // The load peak since the last refresh, 0..1.
        double performancePeak = 0.0;
        bool channelOneSounding = false;
        // Sample memory ran out (the memory warning's cause).
        bool outOfMemory = false;
    };
    // From the sample pool's streamer: its disk reads, its dropout flag and
    // the number of streams waiting for data (the requests outstanding).
    // Taking clears what it reports.
    virtual StreamerReport takeStreamerReport();
    // From the voice pool and the sampler.
    virtual EngineLoad takeEngineLoad();
    // The message the memory warning goes through; a note alert.
    virtual void showMemoryWarning();

    // The name -> index map of the host parameters (first of a name wins),
    // made on first use after each open.
    int32_t findHostParameter(const char* name);
    void showPageValue(int32_t page);

    // Main thread: the trackball and the pedal lamps of what the voices
    // reported.
    void applyNotification(const EditorNotification& notification) override;
    // Main thread: a queued parameter or quick-control change, and the
    // refresh of every proxy when changes were lost.
    void applyValueChange(const EditorValueChange& change) override;
    void valueChangesLost() override;
    // Main thread: the reactions of parameterChanged and quickControlChanged.
    void applyParameterChange(int32_t id, float value);
    void applyQuickControlChange(int32_t target, float value);
    // The sampler's current channel (0 without sampler).
    int32_t currentChannel() const;

private:
    void handleOutputValue(int32_t value);
    void handleLearnValue(UValue* learn);
    void handleCategoryValue(int32_t category);
    void handleSubCategoryValue(int32_t subCategory);
    void handleMidiSelectedLamp(UValue* lamp, int32_t channel);
    void exchangeTrackBallBitmaps(bool selectEdit);
    void refreshSelectedZone();
    void refreshCurrentProgram();
    int32_t handleControllerMessage(FMessage* message);
    int32_t handleRightMouseClick(FMessage* message);
    void setEditorPage(int32_t select);
    // Steps of the context menus (vexoraeditorcontextmenus.cpp).
    bool popUpContextMenu(UMenu* menu);
    // The zone menu, or with wave the wave menu, for zone.
    bool popUpZoneMenu(VstSample* zone, bool wave);
    void addContextEditItems(UMenu* menu, bool withDelete);
    void addProgramContentItems(UMenu* menu, VstSamplerPatch* patch, bool folderWithSiblings, const char* note);
    void addSelectedZoneItems(UMenu* menu, const char* note);
    void addZoneLoadItem(UMenu* menu, VstSample* zone);
    // The steps of interpretCommand (vexoraeditorpages.cpp).
    void switchPage(int32_t oldPage, int32_t page);
    bool interpretPageCommand(const char* name);
    bool interpretEditCommand(const char* name);
    bool deleteSelection(VstSamplerPatch* program);
    bool interpretNavigateCommand(const char* name);
    bool selectNeighbourZone(bool next);
    bool interpretKeyzonesCommand(const char* category, const char* name);
    bool interpretLoopPageCommand(const char* category, const char* name);
    // The target zone, else the selected zone.
    VstSample* commandZone() const;
    // The target program or folder, else the current program.
    VstSamplerPatch* commandPatch() const;
    void setIdleReceivers(bool add);
    // The "keyboard" custom view: the on-screen keyboard, painted from the
    // current program.
    UView* createKeyboard(const URect& rect);

    VstSampler* sampler;
    char* externalEditor = nullptr;
    int32_t diskActivityCountdown = 0;
    int32_t dropoutCountdown = 0;
    UView* pageFrame = nullptr;
    CTrackBall* trackBall = nullptr;
    int32_t currentPage = kMacroPage;
    int32_t requestedPage = kMacroPage;
    [[maybe_unused]] int32_t comparedPage = 0;  // kept in the record, read by no code yet
    VstSample* commandTargetZone = nullptr;
    VstSamplerPatch* commandTargetPatch = nullptr;
    int16_t keySwitchKey = kDefaultKeySwitchKey;
    int32_t idleCounter = 0;
    bool showSampleRange = true;
    bool savedSelectMode = true;
    bool outsideCommand = false;
    bool contextMenuOpen = false;
    // The spiral plays on the first switch to a page other than Macro only.
    bool trackBallPlayed = false;
    bool busy = false;
    bool idleReceiver = false;
    UValueContainer editorValues;
    UValueContainer parameterValues;
    FControllerList subControllers;
    FControllerList viewSettings;
    TrackBallAnimation* animation = nullptr;
    std::unordered_map<std::string, int32_t> hostParameters;
    // The current channel as the thread that processes MIDI reads it; the
    // main thread writes it on every update code.
    std::atomic<int32_t> notedChannel{0};
    bool hostParametersKnown = false;
    VexoraImportEditor* importEditor = nullptr;
    std::unique_ptr<EditorActions> actions;
    std::unique_ptr<EditorFileOperations> files;
    // In a copy, the editor copied, which its shared sub-controllers serve;
    // released after them.
    CmRef<CmObject> copiedFrom;
};
