#pragma once
// GCommandEditController: the controller of the key-command editor dialog
// that the skin describes under "KeyCommands". It shows every command of the
// command manager in a tree with its key bindings, binds a typed key stroke
// to the selected command, removes and resets bindings, finds commands by key
// or by a wildcard text, builds macros out of commands, filters which
// commands go into a stored key set, stores, loads and deletes alternate key
// sets in the folder "Alt_Keycommands" of the preferences, imports key
// files, and saves the manager when the dialog closes with "ok".
//
// There is no working copy: every edit goes to the manager at once and
// stays when the dialog closes in any other way.
//
// The trees and their informers live with the controller; the viewers that
// show them are attached through ICommandEditViewer. Every operation that
// needs a view or informer does nothing while the skin did not make it.
//
// GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "appframework/commandeditor/gcommandtreeviewadapter.h"
#include "appframework/commandeditor/ukeycodeedit.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/dialogs/udialogcontroller.h"
#include "gui/tables/ustringlist.h"
#include "io/settings/presets/ipresetstorage.h"

class FAttributes;
class FNPath;
class GCommand;
class GCommandInformer;
class GCommandManager;
class GMacroCommandInformer;
class GTree;
class GTreeEntry;
class ICommandEditViewer;
class UKeyCode;
class UKeyCodeEdit;
class UPresetController;
class UStringList;

class GCommandEditController : public UDialogController, public IPresetStorage
{
    CM_DECLARE_CLASS_COMMON(GCommandEditController, UDialogController)
public:
    enum Tag : int32_t
    {
        kOk = 1,
        kNewMacro = 5000,
        kDeleteMacro = 5001,
        kAddToMacro = 5002,
        kResetAll = 10000,
        kShowMacros = 10001,
        kExpandAll = 10002,
        kCollapseAll = 10003,
        kAssignedCommand = 10004,
        kFindCommandFromKey = 10005,
        kRemoveKeyCommand = 10006,
        kAssignKeyCommand = 10007,
        kResetCurrent = 10008,
        kSearchText = 10009,
        kSearch = 10010,
        kStorageFilter = 10011,
        kImportKeyFile = 10012,
        kStoreAlternateSet = 10013,
        kDeleteAlternateSet = 10014,
        kLoadAlternateSet = 10015,
        kKeyListSelection = 1002,
    };
    static constexpr const char* kDescriptionName = "KeyCommands";
    static constexpr const char* kAlternateSetFolder = "Alt_Keycommands";
    static constexpr const char* kSetRoot = "KeyCommands";
    // How long the toggle's notice stays, in milliseconds.
    static constexpr int32_t kNoticeTime = 1400;
    // Flags of the trees and informers.
    static constexpr uint32_t kCommandTreeFlags = 0x4;
    static constexpr int32_t kCommandInformerFlags = 3;
    static constexpr int32_t kMacroInformerFlags = 2;

    // The process-wide manager and "KeyCommands" (made by name).
    GCommandEditController();
    // The manager is not counted and must outlive the controller.
    GCommandEditController(GCommandManager* manager, const char* descriptionName);
    // A controller of the same manager and description with copies of the
    // values (answering to the copy); the views, trees and viewers of the
    // original's dialog stay with it, and the copy starts unmodified.
    GCommandEditController(const GCommandEditController& other);
    GCommandEditController& operator=(const GCommandEditController&) = delete;
    // When modified, brings the menus' key equivalents and the macro menus
    // up to date.
    ~GCommandEditController() override;
    CmObject* clone() const override { return new GCommandEditController(*this); }

    // ----- the controller face --------------------------------------------------------
    UValue* findValue(const char* name, int32_t kind) override;
    UValue* getValue(const char* name) override { return findValue(name, 0); }
    void update(CmObject* subject, int32_t message) override;
    // "Before Open", "Before Close", "MsgWindowSized", "Interpret" of
    // ("File", "Key Commands"), and the manager's request to run the dialog
    // (GCommandManager::kOpenEditorMessage: 0 when the skin has no template
    // of the description name).
    int32_t handleMessage(FMessage* message) override;
    // "commandTree" and "macroView" make the trees, their informers and a
    // GTreeView on each (the macro view titled "Macros"), whose viewers are
    // attached as the command and the macro viewer;
    // "keyList", "keyInput" and "altKeySetList" make their views.
    UView* createView(FViewNode* node, UIDescription* description) override;
    UView* viewCreated(UView* view, FViewNode* node) override;
    void viewsCreated(UView* view, FViewNode* node) override;
    // "Preset": the preset controller over the pool's "KeyCommands" list.
    IController* getSubController(const char* name) override;
    // "macroCommands" while the manager's macros are enabled.
    bool checkCondition(const char* name) override;

    // ----- IPresetStorage ---------------------------------------------------------------
    FAttributes* createPresetData(CmObject*) override { return storePreset(); }
    bool applyPresetData(CmObject*, CmObject* attributes) override { return restorePreset(nullptr, attributes) == 0; }
    // A new tree of writeMarkedCommands, or null when nothing was written.
    FAttributes* storePreset();
    // The manager reads an FAttributes; refresh with rebuild. 0.
    int32_t restorePreset(const char* name, CmObject* attributes);

    // ----- trees, viewers and views -----------------------------------------------------
    // The command tree (sorted) and the macro tree with their informers;
    // each made once.
    GCommandInformer* createCommandTree();
    GMacroCommandInformer* createMacroTree();
    // The viewer registers with the informer; the controller watches the
    // command viewer's selection. Null detaches.
    void attachCommandViewer(ICommandEditViewer* viewer);
    void attachMacroViewer(ICommandEditViewer* viewer);
    GCommandInformer* getCommandInformer() const { return commandInformer.get(); }
    // The tree views made for "commandTree" and "macroView", or null.
    GCommandTreeViewAdapter* getCommandTreeView() const { return commandTreeView.get(); }
    GCommandTreeViewAdapter* getMacroTreeView() const { return macroTreeView.get(); }
    GMacroCommandInformer* getMacroInformer() const { return macroInformer.get(); }
    UStringList* getKeyList() const { return keyList.get(); }
    UStringList* getAlternateSetList() const { return alternateSetList.get(); }
    UKeyCodeEdit* getKeyInput() const { return keyInput.get(); }
    UView* getMacroControls() const { return macroControls; }
    UValueContainer& getValues() { return values; }
    GCommandManager* getManager() const { return manager; }
    bool isModified() const { return modified; }
    bool isStorageFilterOn() const;

    // ----- operations --------------------------------------------------------------------
    // The data object of the command viewer's focus entry when it is a command.
    GCommand* getSelectedCommand() const;
    void selectCommand(const char* category, const char* name);
    void fillKeyList();
    void refresh(bool rebuild);
    void rebuildTrees();
    void assignKey();
    void removeSelectedKey();
    void resetCurrentCommand();
    void resetAll();
    void findCommandFromKey();
    void showAssignedCommand();
    void newMacro();
    void deleteMacro();
    void addToMacro();
    void showMacroControls(bool show);
    void setStorageFilter(bool on);
    void expandAll(bool expand);
    void searchCommand();
    void importKeyFile();
    // The stored layout of the manager, or of the commands marked in the
    // "Store" column while the storage filter is on; false when nothing was
    // marked.
    bool writeMarkedCommands(FAttributes& attributes);

    // ----- alternate key sets ---------------------------------------------------------
    void fillAlternateSetList();
    void storeAlternateSet();
    void deleteAlternateSet();
    void loadAlternateSet();
    // Stores the set under name (made safe as a file name; see the source);
    // false when nothing was stored.
    bool storeAlternateSetNamed(const char* typedName);

    // The set folder in the preferences; false when the platform did not
    // start.
    static bool getAlternateSetFolder(FNPath& folder);
    // The names of the sets, sorted by name.
    static void listAlternateSets(std::vector<FString>& names);
    // The set name the user typed as a file name: "/" becomes "_"; empty,
    // "." and ".." give false.
    static bool makeSetFileName(const char* typed, FString& out);
    // Reads the named set into the manager; false, nothing changed, when it
    // cannot be read.
    static bool readAlternateSet(GCommandManager& manager, const char* name);
    // The index of the set that the next toggle loads.
    static int32_t getAlternateSetCounter();
    static void setAlternateSetCounter(int32_t value);

private:
    void addValues();
    void dispatch(int32_t tag, int32_t value);
    void closeWithoutSave();
    GTreeEntry* findCommandEntry(GCommand* command) const;
    void detachWatched();
    // The name of the row in the sorted set listing, or false.
    bool selectedSetName(FString& out) const;

    GCommandManager* manager = nullptr;
    CmRef<UPresetController> presetController;
    UView* showMacrosControl = nullptr;
    UView* macroControls = nullptr;
    UView* macroControlsParent = nullptr;
    bool holdsMacroControls = false;
    // The views are held counted: the dialog's views go before the controller
    // does, and the controller still stops watching them then.
    CmRef<UStringList> keyList;
    CmRef<UStringList> alternateSetList;
    CmRef<UKeyCodeEdit> keyInput;
    UValueContainer values;
    CmRef<GMacroCommandInformer> macroInformer;
    CmRef<GCommandInformer> commandInformer;
    ICommandEditViewer* commandViewer = nullptr;
    ICommandEditViewer* macroViewer = nullptr;
    // The tree views made by createView; they go before the informers.
    std::unique_ptr<GCommandTreeViewAdapter> commandTreeView;
    std::unique_ptr<GCommandTreeViewAdapter> macroTreeView;
    bool modified = false;
};

// Loads the next alternate key set into the process-wide manager and shows
// its name for a moment; true when the folder holds a set.
bool loadNextAlternateKeySet();
// Copies the shipped "Alt_Keycommands" folder of the bundle into the
// preferences when the preferences lack it. True.
bool installAlternateKeySets();
