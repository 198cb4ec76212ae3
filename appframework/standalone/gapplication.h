#pragma once
// GApplication: the application object of a stand-alone program built on
// the application framework. On top of the toolkit's UApplication it keeps
// the open documents (read from and written to class-tagged object archives
// under the class name "GDocument"), binds the File and Edit menus to named
// commands and interprets them, holds the action processor Undo and Redo
// work on, runs the start-up action, keeps the autosave settings, the
// recent-document menus and the usage profile.
//
// Several operations differ by application kind (the platform controller's
// mode): 1 is a stand-alone program, 3 the plug-in. While it lives the
// application is the command framework's application hook, the edit
// controllers' application services and the target of the global recent
// list. The plug-in makes no GApplication; getCurrent is then null and the
// framework code that asks for one carries on without it.
//
// Main (GUI) thread only, except countUsage (any thread; one process-wide
// recursive mutex guards the profile list).

#include <cstdint>

#include "appframework/application/iapplicationservices.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "gui/application/uapplication.h"
#include "gui/commands/gapplicationhook.h"

class FFileType;
class FNPath;
class FPath;
class GActionProcessor;
class GDocument;
class GRecentDocumentPaths;
class UMenuBar;
class UValue;

class GApplication : public UApplication, public GApplicationHook, public IApplicationServices
{
    CM_DECLARE_CLASS_COMMON(GApplication, UApplication)
public:
    static constexpr int32_t kStandAlone = 1;
    static constexpr int32_t kDefaultAutoSaveInterval = 600000;  // ms
    // The usage profile is sent only with more profiles and actions.
    static constexpr int32_t kMinimumProfiles = 5;
    static constexpr int32_t kMinimumActions = 20;
    static constexpr const char* kDefaultsGroup = "GApplication";
    static constexpr const char* kUsageProfileAddress = "usage-profile@morvalden.example";

    // Preference flags of registerPreferences.
    enum PreferenceFlags : int32_t
    {
        kKnobModePreference = 0x1,
        kShowTipsPreference = 0x2,
        kMaximumUndoPreference = 0x4,
        kAutoSavePreference = 0x8,
        kBackupFilesPreference = 0x10,
        kStartupPreference = 0x20,
        kDragDelayPreference = 0x40,
        kSliderModePreference = 0x80,
        kUsageProfilePreference = 0x100,
    };
    // Tags of the preference entries (preferenceChanged dispatches on them).
    enum PreferenceTag : int32_t
    {
        kShowTipsTag = 1000,
        kMaximumUndoTag = 1001,
        kAutoSaveTag = 1002,
        kAutoSaveIntervalTag = 1003,
        kBackupFilesTag = 1004,
        kStartupActionTag = 1005,
        kKnobModeTag = 1006,
        kDragDelayTag = 1007,
        kSliderModeTag = 1008,
        kFileExtensionTag = 1009,
        kUsageProfileTag = 1010,
        kLiveResizeTag = 1011,
        kSendUsageProfileTag = 1012,
    };

    // kind goes to the platform controller (1 stand-alone, 3 plug-in).
    GApplication(int32_t kind, const char* name, bool flag);
    GApplication(const GApplication&) = delete;
    GApplication& operator=(const GApplication&) = delete;
    ~GApplication() override;

    static GApplication* getCurrent();
    bool isStandAlone() const;

    // ----- start-up ---------------------------------------------------------------------
    // The settings of the group "GApplication", the usage profile, the
    // toolkit's start, the recent menus, then (no document open) the
    // start-up action or, with the command key held, the open-options dialog.
    bool start() override;
    // Shows the open-options dialog modally unless it is on screen.
    void runOpenOptionsDialog();

    // ----- messages and keys ------------------------------------------------------------
    int32_t handleMessage(FMessage* message) override;
    // The menu bar's key equivalents first, then the key commands.
    bool handleKey(const UKeyCode& key) override;

    // ----- menus ------------------------------------------------------------------------
    UMenuBar* createMenuBar() override;
    // A menu is going away: forgotten from the extra menus or the command
    // manager's macro menus; false when neither held it.
    bool forgetMenu(UMenu* menu);
    UCommandMenuItem* insertMenuItem(UMenu* menu, const char* category, const char* name, const char* title,
                                     int32_t index, int32_t flags, CmObject* target) override;
    void bindMenuItem(UMenuItem* item, const char* category, const char* name, const char* title);
    UMenuItem* bindMenuItemById(UMenu* menu, int32_t id, const char* category, const char* name);
    // A new menu (kept in the extra menus); filled as a recent-document menu
    // unless the kind is 0. No reference for the caller.
    UMenu* addMenu(const char* title);
    // Rebuilds menu (null: every extra menu) from the global recent list.
    virtual void updateRecentMenus(UMenu* menu);
    virtual bool addRecentDocument(FPath* path);
    const CmLinkedList& getMenus() const { return menus; }

    // ----- documents --------------------------------------------------------------------
    // path null: the open dialog. Answers the document (owned by the
    // caller's bookkeeping, see addDocument) or null.
    virtual GDocument* openDocument(FPath* path, bool reopen);
    // The toolkit's slots: a path opens (openFileService) only when
    // canOpenFile accepts it; a dragged path is taken on the same test.
    bool openDocument(FPath& path, int32_t flags) override;
    bool canOpenDocument(FNPath& path) override;
    // Saves into path (a native path) or the document's own path, through
    // the safe-save path: false, the document still modified and the old
    // file unchanged, when anything fails.
    virtual bool saveDocument(GDocument* document, FPath* path);
    // What "New" makes; nothing here.
    virtual GDocument* newDocument(int32_t kind);
    virtual GDocument* getActiveDocument();
    // kind 0 saving, 1 opening; adds getDocumentFileType.
    virtual bool collectFileTypes(int32_t kind, CmLinkedList& list);
    static FFileType& getDocumentFileType();
    // The type of the application's XML files (the usage profile):
    // "Morvalden XML File", Mac type "TEXT", extensions "xml".
    static const FFileType& getXmlFileType();
    bool canOpenFile(FPath* path);
    bool openFileService(FPath* path, FPath* projectFolder);
    void addDocument(GDocument* document);
    void removeDocument(GDocument* document);
    const CmLinkedList& getDocuments() const { return documents; }

    // ----- undo -------------------------------------------------------------------------
    GActionProcessorBase* getActionProcessor() const;
    GActionProcessorBase* getCurrentProcessor() const { return actionProcessor; }
    void setActionProcessor(GActionProcessorBase* processor);
    void setOverrideProcessor(GActionProcessorBase* processor);
    // In a host the controller's menu bar shows the current processor's
    // undo and redo; stand-alone every window with a menu bar of its own
    // and an edit controller with a processor shows that processor's.
    void updateEditMenus();
    void updateUndoRedoItems(UMenuBar* menuBar, GActionProcessorBase* processor);
    // -1 unlimited, 0 no history.
    static int32_t getMaximumUndo();
    static void setMaximumUndo(int32_t depth);

    // ----- settings ---------------------------------------------------------------------
    void setAutoSave(bool on);
    bool isAutoSaveOn() const { return autoSaveOn; }
    int32_t getAutoSaveInterval() const { return autoSaveInterval; }
    void setAutoSaveInterval(int32_t milliseconds) { autoSaveInterval = milliseconds; }
    int32_t getAutoSaveFiles() const { return autoSaveFiles; }
    void setAutoSaveFiles(int32_t count) { autoSaveFiles = count; }
    int32_t getStartupAction() const { return startupAction; }
    void setStartupAction(int32_t action) { startupAction = action; }
    virtual void setKnobMode(int16_t mode) { (void)mode; }
    void setAttachedObject(CmObject* object);
    CmObject* getAttachedObject() const { return attachedObject; }

    // ----- usage profile ----------------------------------------------------------------
    virtual void countUsage(const char* kind, const char* name, int32_t count);
    void setUsageProfiling(bool on) { usageProfiling = on; }
    bool isUsageProfiling() const { return usageProfiling; }
    bool loadUsageProfile();
    bool saveUsageProfile();
    void sendUsageProfile();
    // The counters; guarded by the usage mutex while other threads count.
    const CmLinkedList& getUsageProfiles() const { return usageProfiles; }

    // ----- registrations ----------------------------------------------------------------
    static void registerDefaultCommands();
    static void registerPreferences(int32_t flags);
    static void preferenceChanged(UValue* value, int32_t direction);
    static GRecentDocumentPaths& getRecentDocuments();
    // The defaults save hook's work: the settings into "GApplication" and
    // the usage profile into its file.
    void saveSettings();

    // ----- GApplicationHook -------------------------------------------------------------
    CmObject* getApplicationObject() override { return this; }
    int32_t getUndoDepth() override { return getMaximumUndo(); }
    GActionProcessorBase* getActiveProcessor() override { return actionProcessor; }
    void setActiveProcessor(GActionProcessorBase* processor) override { setActionProcessor(processor); }
    void recordUsage(const char* event, const char* detail, int32_t count) override
    {
        countUsage(event, detail, count);
    }

    // ----- IApplicationServices ---------------------------------------------------------
    void activate(GActionProcessorBase* processor) override { setActionProcessor(processor); }

private:
    int32_t interpretFile(const char* name, bool perform);
    int32_t saveCommand(bool newVersion, bool perform);
    int32_t saveAsCommand(bool perform);
    int32_t revertCommand(bool perform);
    // The save dialog for document; null when cancelled.
    FPath* chooseSavePath(GDocument* document, bool proposeOwnPath);
    void setIdleReceiver(bool on);
    bool isDocumentOpen(FPath* path, GDocument** found);

    CmLinkedList documents;
    CmLinkedList menus;
    GActionProcessorBase* actionProcessor = nullptr;
    GActionProcessorBase* overrideProcessor = nullptr;
    bool autoSaveOn = false;
    int32_t autoSaveInterval = kDefaultAutoSaveInterval;
    int32_t autoSaveFiles = 1;
    int32_t startupAction = 0;
    CmLinkedList usageProfiles;
    bool usageProfiling = false;
    CmObject* attachedObject = nullptr;
    GApplicationHook* previousHook = nullptr;
    IApplicationServices* previousServices = nullptr;
};
