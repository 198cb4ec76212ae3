#pragma once
// UWindowManager: the process-wide keeper of window arrangements. It holds
// named layouts (the global ones of the settings file "Window Layouts" and
// those of the open project), the workspaces (layouts that stand for the
// user's working set of windows, one of them active) and the registered
// window factories that make windows of a layout again.
//
// The manager is dormant until enable(): the layouts file is neither read
// nor written before. One instance, made by the first instance() (every
// window factory's constructor asks for it) and deleted by the application
// object's shut-down; a manager made by class name is an empty one of its
// own that never becomes the instance.
//
// The panel, the name dialog and the menus of the manager live in the
// toolkit's higher parts: they register their hooks here, and while a hook
// is empty the manager does without (the name proposed is kept, no
// organizer opens, no menu is updated).
//
// Stored forms:
//   "Window Layouts"  XML attribute file, root "Layouts": "Layouts" (one
//                     tree per global layout), "UseLayoutIDs",
//                     "UseProjectLayouts", "AutoInstantiate" (0 or 1; a
//                     missing one keeps the flag)
//   project           "Workspaces" ("Active Workspace Index", "Layouts") and
//                     "Project Layouts" ("Layouts")
//   archive           int32 1, int16 flags & 0x70, the global layouts as a
//                     layout list (int32 0, int32 count, the layouts), int16
//                     reserved
//
// GUI thread only, no locks; re-entered while a layout is restored.

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/windowmanager/uwindowlayout.h"

class CmContainer;
class FArchive;
class FAttributes;
class FMessage;
class UMenu;
class UWindow;
class UWindowFactory;

class UWindowManager : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UWindowManager, CmObject)
public:
    // Flags.
    static constexpr uint16_t kRestoring = 0x0001;
    static constexpr uint16_t kModified = 0x0002;
    static constexpr uint16_t kScreenSize = 0x0004;
    static constexpr uint16_t kCommandsOn = 0x0008;
    static constexpr uint16_t kUseLayoutIds = 0x0010;
    static constexpr uint16_t kUseProjectLayouts = 0x0020;
    static constexpr uint16_t kAutoInstantiate = 0x0040;
    // The flags the stored forms keep.
    static constexpr uint16_t kStoredFlags = kUseLayoutIds | kUseProjectLayouts | kAutoInstantiate;
    static constexpr int32_t kArchiveVersion = 1;
    // The settings file and its root element.
    static constexpr const char* kFileName = "Window Layouts";
    static constexpr const char* kRootName = "Layouts";

    using Layouts = std::vector<CmRef<UWindowLayout>>;
    // Asks for the name of a new or re-captured layout (the layout's name
    // is the proposal; the dialog may rename it and set Locked); false when
    // cancelled.
    using NameDialog = bool (*)(UWindowLayout& layout, const char* title);
    // Makes the organizer panel (the caller's reference), or null.
    using OrganizerFactory = UWindow* (*)();
    // Menu tags of the Workspaces menu and of other command items aimed at
    // the manager.
    static constexpr int32_t kNewLayoutTag = 2;
    static constexpr int32_t kOrganizeTag = 3;
    static constexpr int32_t kFirstLayoutTag = 4;
    static constexpr int32_t kLastLayoutTag = 1003;
    static constexpr int32_t kRecaptureTag = 1024;
    static constexpr int32_t kNewWorkspaceTag = 1025;
    static constexpr int32_t kFirstWorkspaceTag = 1026;
    static constexpr int32_t kLastWorkspaceTag = 2025;
    static constexpr int32_t kMoreTag = 2046;
    static constexpr int32_t kLockTag = 2048;
    // Workspaces listed in a Workspaces menu before "More...".
    static constexpr int32_t kMenuWorkspaces = 9;

    // Sets a flag for one scope, then puts its previous state back (a
    // restore nested in a re-open leaves the restoring flag set).
    class FlagScope
    {
    public:
        FlagScope(UWindowManager& manager, uint16_t flag)
            : manager(manager), flag(flag), previous((manager.getFlags() & flag) != 0)
        {
            manager.setFlag(flag, true);
        }
        ~FlagScope() { manager.setFlag(flag, previous); }
        FlagScope(const FlagScope&) = delete;
        FlagScope& operator=(const FlagScope&) = delete;

    private:
        UWindowManager& manager;
        uint16_t flag;
        bool previous;
    };

    UWindowManager();
    UWindowManager(const UWindowManager&) = delete;
    UWindowManager& operator=(const UWindowManager&) = delete;
    ~UWindowManager() override;
    CmObject* clone() const override { return nullptr; }

    // ----- the instance -----------------------------------------------------------
    static UWindowManager* instance();
    // The instance when it exists, else null (made by nothing).
    static UWindowManager* existingInstance();
    // Deletes the instance when it exists (the application's shut-down).
    static void deleteInstance();
    // One-way: from then on the layouts file is read and written, the
    // instance exists, handles commands and has its "Workspaces" key
    // commands registered with the command manager.
    static void enable();
    static bool isEnabled();
    // Sets the switch either way and returns its previous state: only for
    // tests, which put the previous state back.
    static bool setEnabled(bool state);
    static NameDialog setNameDialog(NameDialog dialog);
    static OrganizerFactory setOrganizerFactory(OrganizerFactory factory);

    // ----- state ----------------------------------------------------------------------
    uint16_t getFlags() const { return flags; }
    void setFlag(uint16_t flag, bool state) { flags = state ? uint16_t(flags | flag) : uint16_t(flags & ~flag); }
    bool isModified() const { return (flags & kModified) != 0; }
    void setModified() { flags |= kModified; }
    void clearModified() { flags &= uint16_t(~kModified); }
    bool recordsScreenSize() const { return (flags & kScreenSize) != 0; }
    void recordScreenSize(bool state) { setFlag(kScreenSize, state); }
    bool isRestoring() const { return (flags & kRestoring) != 0; }
    void setUseLayoutIds(bool state);
    void setUseProjectLayouts(bool state);
    void setAutoInstantiate(bool state) { setFlag(kAutoInstantiate, state); }
    // Refills (commands on) or empties and disables (off) every Workspaces
    // menu, retitles the Window menus and tells the dependents; nothing
    // while not enabled.
    void updateMenus();

    // ----- menus and commands (uwindowmanagermenus.cpp) -----------------------------------
    void enableCommands();
    void disableCommands();
    bool commandsOn() const { return (flags & kCommandsOn) != 0; }
    // A new "Workspaces" menu, filled and remembered; the caller owns it.
    UMenu* createWorkspaceMenu();
    void buildWorkspaceMenu(UMenu* menu);
    // Forgets a menu that goes away; false when it was not remembered.
    bool removeMenu(UMenu* menu);
    const std::vector<UMenu*>& getMenus() const { return menus; }
    // The Window menu's title: "Window", with commands on and an active
    // workspace followed by " (n)" or, when it is Locked, " (n.)".
    std::string windowMenuTitle() const;
    // "MenuSelect" and "Interpret": 1 handled, 0 not the manager's, -1
    // refused (always while the manager is not enabled).
    int32_t handleMessage(FMessage* message) override;

    // ----- lists ------------------------------------------------------------------------
    const Layouts& getLayouts() const { return globalLayouts; }
    const Layouts& getProjectLayouts() const { return projectLayouts; }
    const Layouts& getWorkspaces() const { return workspaces; }
    // The project layouts with UseProjectLayouts, else the global ones; the
    // layout indexes below are indexes of this list.
    const Layouts& layoutList() const;
    int32_t getLayoutCount() const { return int32_t(layoutList().size()); }
    UWindowLayout* getLayoutAt(int32_t index) const;
    int32_t indexOfLayout(const UWindowLayout* layout) const;
    int32_t getCurrentLayoutIndex() const { return indexOfLayout(currentLayout); }
    UWindowLayout* getCurrentLayout() const { return currentLayout; }
    bool isCurrentLayout(int32_t index) const;
    // The name, or the translated "Not found".
    const char* getLayoutName(int32_t index) const;
    const char* getWorkspaceName(int32_t index) const;
    // True even for a bad index.
    bool setLayoutName(int32_t index, const char* text);
    bool setWorkspaceName(int32_t index, const char* text);
    void setWorkspaceId(int32_t index, int32_t id);
    void setLayoutFlags(int32_t index, uint16_t value);
    // -1 for a bad index.
    int32_t getLayoutFlags(int32_t index) const;
    int32_t getWorkspaceId(int32_t index) const;
    UWindowLayout* getWorkspace(int32_t index) const;
    int32_t getWorkspaceCount() const { return int32_t(workspaces.size()); }
    int32_t getActiveWorkspaceIndex() const;
    UWindowLayout* getActiveWorkspace() const { return activeWorkspace; }
    bool toggleLayoutLocked(int32_t index);
    // First position whose ID is id; -1 when none.
    int32_t findIndexById(int32_t id, bool inWorkspaces) const;

    // ----- factories -----------------------------------------------------------------------
    // The list holds a reference of each; a factory may be registered once.
    bool addFactory(UWindowFactory* factory);
    // False when it was not registered.
    bool removeFactory(UWindowFactory* factory);
    // The first factory of the id (byte comparison), or null.
    UWindowFactory* findFactory(const char* idText) const;
    // The first factory that owns the window, or null.
    UWindowFactory* findFactoryForWindow(UWindow* window) const;
    int32_t getFactoryCount() const { return int32_t(factories.size()); }

    // ----- layouts and workspaces ------------------------------------------------------------
    // "Layout <n>" from the current windows; with askName through the name
    // dialog. 1 with askName, else the new index; -1 when cancelled.
    int32_t captureNewLayout(bool askName);
    // A new unnamed layout with the desktop size (the caller's reference).
    UWindowLayout* captureLayout(int32_t argument);
    bool recaptureLayout();
    bool restoreLayoutAt(int32_t index);
    // Any object of the class "UWindowLayout"; false for anything else.
    bool restoreLayout(int32_t argument, CmObject* layout);
    void setCurrentLayout(UWindowLayout* layout);
    bool removeLayout(int32_t index);
    bool layoutToWorkspace(int32_t index);
    bool workspaceToLayout(int32_t index);
    // The new position, or -1.
    int32_t newWorkspace(bool askName);
    bool activateWorkspace(int32_t index);
    // Refused (false) for the active workspace and a bad index.
    bool removeWorkspace(int32_t index);
    bool toggleWorkspaceLock(int32_t index);
    bool reopenWindow(UWindow* window, int32_t argument, CmObject* layout);
    // A new project: its workspaces from the container (layouts), else
    // copies of the global layouts (AutoInstantiate), else one "Main".
    void initWorkspaces(CmContainer* container);
    // Brings the organizer to the front, or opens one; false when none can
    // be made.
    bool showOrganizer();

    // ----- stored forms ------------------------------------------------------------------------
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;
    bool writeToArchive(FArchive& archive) override;
    // Another version leaves the manager as it is; a failing layout ends
    // the global layouts with those read before it. True.
    bool readFromArchive(FArchive& archive) override;
    // A layout list: int32 0, int32 count, the layouts. False at the first
    // layout that fails (the list keeps those before it).
    static bool writeLayoutList(FArchive& archive, const Layouts& list);
    static bool readLayoutList(FArchive& archive, Layouts& list);
    // A layout list and an int32 index: the layout there (the caller's
    // reference), or null.
    static UWindowLayout* readSelectedLayoutFromArchive(FArchive& archive);
    void writeProjectAttributes(FAttributes& tree);
    bool readProjectAttributes(FAttributes& tree);

    // "Window Layouts" in the settings folder, only while enabled; the
    // saves are safe saves (a failed one leaves the previous file).
    bool loadLayouts();
    bool saveLayouts();
    // The start-up initialiser: "Keep Open" of the group "Window Manager"
    // becomes 1 when missing. True.
    static bool initDefaults();
    // The defaults pool's load and save hooks.
    static void loadLayoutsFile();
    static void saveLayoutsFile();

private:
    // Leaves the command manager's handlers when enable made it one.
    void forgetCommandHandler();
    Layouts& currentList();
    void dropCurrentLayout();
    // Replaces the element at its position; false when absent.
    static bool replaceIn(Layouts& list, UWindowLayout* old, UWindowLayout* replacement);
    // The position of the layout in the list, -1 when absent.
    static int32_t indexIn(const Layouts& list, const UWindowLayout* layout);
    // A copy with the Workspace flag set or cleared.
    static CmRef<UWindowLayout> copyMarkedLayout(const UWindowLayout& layout, bool workspace);
    static void readLayoutTrees(FAttributes& tree, Layouts& list);
    // False at the first layout that refuses to write itself.
    static bool writeLayoutTrees(FAttributes& tree, const Layouts& list);

    uint16_t flags = kAutoInstantiate;
    int16_t reserved = -1;
    Layouts globalLayouts;
    Layouts workspaces;
    Layouts projectLayouts;
    UWindowLayout* activeWorkspace = nullptr;
    UWindowLayout* currentLayout = nullptr;
    std::vector<CmRef<UWindowFactory>> factories;
    int32_t factoryArgument = 0;
    // The Workspaces menus made by createWorkspaceMenu (owned by their menu
    // bars; a menu going away is removed through removeMenu).
    std::vector<UMenu*> menus;
};
