#pragma once
// GCommandManager: the one process-wide registry of command categories,
// commands and key bindings, and the router of the actions that commands
// fire.
//
// Bindings in force sit in an array sorted by (category, name), bindings of
// one command in insertion order; no two hold the same normalised key code.
// Bindings read from storage for commands not registered yet wait in the
// pending list and are applied when such a command is filed, before its
// default keys, so a stored binding wins over a default key.
//
// Routing an action message: the front window of the modal plane alone when
// there is one; otherwise the front windows of the panel and top planes, the
// handler list (the manager first) and the application object, the first
// non-zero answer winning.
//
// The first manager built is the process-wide one (instance()); it is a
// static object that counts no references, and it is its own first handler.
// Handler-list entries are not owned: a registered object removes itself
// before it goes. Outside handlers are wrapped in GPlugCommandHandler
// entries that the manager owns.
//
// Main (GUI) thread only, no locks; executeCommand() alone may be called
// from any thread (it posts to the main thread).

#include <cstdint>

#include "base/containers/arrays/cmorderedarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "gui/commands/iactionmanager.h"
#include "gui/keys/ukeycode.h"

class CmContainer;
class CmIterator;
class FArchive;
class FAttributes;
class FMessage;
class FString;
class GAction;
class GCommand;
class GCommandCategory;
class GKeyCommand;
class UMenu;
class UMenuItem;
class UWindow;

class GCommandManager : public CmObject, public IActionManager
{
    CM_DECLARE_CLASS(GCommandManager, CmObject)
public:
    static constexpr uint32_t kPersistent = 1;
    static constexpr uint32_t kLocked = 2;
    static constexpr uint32_t kMacrosEnabled = 4;

    // One row of a default command table.
    struct TableRow
    {
        const char* category;
        const char* name;
        char character;
        uint8_t virtualKey;
        uint8_t modifiers;
    };

    // Switches to the next alternate key set; true when it switched.
    using AlternateSetSwitcher = bool (*)();

    GCommandManager();
    // A separate manager: copies of every list (owned elements cloned) and
    // the same flags; never the process-wide one, never its own handler.
    GCommandManager(const GCommandManager& other);
    GCommandManager& operator=(const GCommandManager&) = delete;
    ~GCommandManager() override;

    static GCommandManager* instance();

    // The process-wide manager counts no references.
    int32_t incrementRefCount() override;
    int32_t decrementRefCount() override;
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return incrementRefCount(); }
    int32_t release() override { return decrementRefCount(); }

    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t value) { flags = value; }
    bool isLocked() const { return (flags & kLocked) != 0; }

    // ----- categories and commands ------------------------------------------
    GCommandCategory* findCategory(const char* name) const;
    GCommand* findCommand(const char* category, const char* name) const;
    // Deleted by the caller.
    CmIterator* newCategoryIterator() const;
    GCommandCategory* getCategory(int32_t index) const;
    int32_t countCategories() const { return categories.getCount(); }
    // False when locked; no test for an existing category of the name.
    bool addCategory(const char* name);
    // Releases the first category of the name with its commands; bindings
    // stay. 0.
    int32_t removeCategory(const char* name);

    // Null when locked. With a key the title is the name's translation.
    GCommand* createCommand(const char* category, const char* name, const UKeyCode* key, const char* title);
    // Files the command (its category made when missing), applies its
    // pending bindings and announces a deferred change 1. Null when locked
    // (the command is then neither filed nor released).
    GCommand* addCommandObject(GCommand* command);
    GCommand* findOrCreateCommand(const char* category, const char* name, const char* title);
    // Adds key to an existing command's default keys, or creates the command
    // with it; then binds it. Null when locked and missing.
    GCommand* addCommand(const char* category, const char* name, const UKeyCode& key);
    void registerCommandTable(const TableRow* rows, int32_t count);
    // Drops the command's bindings and the command; the category stays.
    // For the category "Macro" the macro menus are refilled, whether or not
    // the command was there.
    void removeCommand(const char* category, const char* name);
    void removeAllCommands();

    // ----- key bindings --------------------------------------------------------
    // False when locked or the key's code is held already; true and nothing
    // added for an empty key (no character, no virtual key).
    bool addKeyCommand(const char* category, const char* name, const UKeyCode& key);
    GKeyCommand* findKeyCommandByKey(const UKeyCode& key) const;
    bool removeKeyCommandByKey(const UKeyCode& key);
    // Adds every binding of the command, in array order, to container (not
    // owning them). False when there is none.
    bool collectKeyCommands(const char* category, const char* name, CmContainer& container) const;
    bool removeKeyCommands(const char* category, const char* name);
    bool removeAllKeyCommands();
    // Rebuilds the bindings from the default keys: categories, then their
    // commands, then their keys, each in order.
    bool resetKeyCommands();
    // Appends "(" key ", " ... key ")" with the display texts of the
    // command's keys; false, text untouched, without a binding.
    bool describeKeyCommands(const char* category, const char* name, FString& text) const;
    // Takes over the caller's reference.
    void addPendingKeyCommand(GKeyCommand* binding);
    bool collectPendingKeyCommands(const char* category, const char* name, CmContainer& container) const;
    const CmOrderedArray& getKeyCommands() const { return keyCommands; }

    // Fires the command bound to the stroke; true when the stroke was
    // consumed (also by a binding of a missing or disabled command).
    bool dispatchKeyStroke(const UKeyCode& stroke);
    // The command takes newName as name and title; its bindings follow.
    void renameCommand(const char* category, const char* oldName, const char* newName);

    // ----- menu key equivalents -----------------------------------------------------
    // Adds the menus the key walks visit. The built-in one adds the menus of
    // the application's menu bar, then those of every desktop window's own
    // menu bar; answers the one it replaces.
    using MenuBarCollector = void (*)(CmContainer& menus);
    static MenuBarCollector setMenuBarCollector(MenuBarCollector collector);

    // Gives every command item of the menu bars' menus the key of its
    // command's last binding (a lower-case character upper-cased), the empty
    // key when it has none; items of other targets are left alone.
    void updateMenuKeys();
    // Gives every item whose target is the command the key.
    void updateMenuKeysForCommand(GCommand* command, const UKeyCode& key);
    // The same walks over the given menus and their sub-menus.
    void updateMenuKeysIn(const CmContainer& menus);
    void updateMenuKeysForCommandIn(const CmContainer& menus, GCommand* command, const UKeyCode& key);
    // Asks the controller to rebuild the application's menu bar, or, without
    // one, the window's menu bar.
    void invalidateMenuBar(UWindow* window);

    // ----- routing ----------------------------------------------------------------
    // Appends unless held (identity); not owned.
    void addHandler(CmObject* handler);
    void removeHandler(CmObject* handler);
    const CmLinkedList& getHandlers() const { return handlers; }
    int32_t routeMessage(GAction* action, FMessage* message);
    // -1 while the messenger's dispatch is blocked, without asking anyone;
    // otherwise the routed answer to "Interpret".
    int32_t interpretAction(GAction* action);
    bool canInterpretAction(GAction* action);
    // Asks the handlers with "EditorCanInterpret"; the first to accept gets
    // the caller's message. The window is not used.
    bool editorCanInterpret(CmObject* window, FMessage* message);
    // "Interpret"/"CanInterpret" of "Toggle Alternate Key Commands",
    // "PerformAction" and "MenuSelect" (category and name texts, posted by
    // executeCommand from other threads).
    int32_t handleMessage(FMessage* message) override;

    static AlternateSetSwitcher setAlternateSetSwitcher(AlternateSetSwitcher switcher);

    // ----- the key-command editor ------------------------------------------------------
    // Name of the skin template and of the editor's controller class.
    static constexpr const char* kEditorTemplate = "KeyCommands";
    static constexpr const char* kEditorControllerClass = "GCommandEditController";
    // The editor built in code, run with the same message when the skin
    // has no template.
    static constexpr const char* kCodeBuiltEditorClass = "GCommandEditor";
    // Dialog flags of the editor.
    static constexpr int32_t kEditorDialogFlags = 0x3001;
    // The message that asks the editor made by name to run: "Flags" and
    // "Title"; it answers 1 when it ran, 0 when the skin lacks its template.
    static constexpr const char* kOpenEditorMessage = "Open Key Command Editor";
    // Nothing when reserved is not 0. Otherwise makes the editor controller
    // registered under kEditorControllerClass (it edits the process-wide
    // manager), asks it to run as a dialog with the flags 0x3001 and the
    // translated title "Key Commands" and releases it afterwards. Answers 0.
    static int32_t openKeyCommandEditor(GCommandManager* manager, int32_t reserved);

    // ----- macros ----------------------------------------------------------------
    // The macro operations do nothing (null, false) while macros are
    // disabled, which they are after construction; the creating ones also
    // while the manager is locked.
    // Answers the previous state.
    bool setMacrosEnabled(bool state);
    bool areMacrosEnabled() const { return (flags & kMacrosEnabled) != 0; }
    // The macro ("Macro", name), made and filed (title null: the name's
    // translation) when missing; null when a command of that name is not a
    // macro.
    GCommand* createMacro(const char* name, const char* title);
    // Adds the key to the macro's default keys, the macro made and filed when
    // missing, and binds it.
    GCommand* addMacroKey(const char* name, const UKeyCode& key);
    // A new menu titled with the translated "Macros" (flags 0x400), kept in
    // the macro-menu list and filled; the caller owns it and takes it out of
    // the list (removeMacroMenu) before it goes. Null while disabled.
    UMenu* createMacroMenu();
    // Empties the menu (also while disabled), then adds one command item per
    // macro, showing the key of its last binding.
    void fillMacroMenu(UMenu* menu);
    void updateMacroMenus();
    // False when the menu is not in the list; the menu is not released.
    bool removeMacroMenu(UMenu* menu);
    // The "Macros" list of a key-command tree: replaces macros of the same
    // names (their bindings stay, as they name the macro); steps that are
    // missing or not allowed are dropped. True.
    bool readMacros(FAttributes& tree);
    // Appends one entry per macro of the category (macros with an empty name
    // left out) to "Macros".
    bool writeMacros(FAttributes& tree, GCommandCategory& macros) const;
    // writeMacros of the "Macro" category, when macros are enabled and the
    // category exists.
    bool writeMacroList(FAttributes& tree) const;
    // False for ("Edit", "Undo") and ("Edit", "Redo"), which never become steps.
    static bool isMacroStepAllowed(const char* category, const char* name);

    // ----- stored key commands -------------------------------------------------------
    // The "Key Commands" tree: "Categories" (every category, every command
    // with its "Key" text or "FStringList" of texts) and, with macros,
    // "Macros". Always true.
    bool writeToAttributes(FAttributes& tree) override;
    // Macros first, then the bindings: a stored command entry replaces the
    // command's bindings and takes its keys from whoever held them; bindings
    // of commands not registered yet wait in the pending list when it was
    // empty before this read. Always true; wasStoredReadComplete tells
    // whether the reading stopped early at an entry without "Name".
    bool readFromAttributes(FAttributes& tree) override;
    bool wasStoredReadComplete() const { return storedReadComplete; }
    // The legacy binary form (count, then GKeyCommand records in host byte
    // order). Reading stops at the first unreadable record with the alert
    // "Could not read keycommands"; the records before it stay applied. True
    // when the archive's status is 0 at the end.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // Saves the manager safely as the settings file "Key Commands".
    static bool saveKeyCommands(GCommandManager* manager);
    // The bindings of (category, name) as the "Key" value(s) of a command's
    // entry in the stored layout; a set of marked commands is written with it.
    void writeCommandKeys(FAttributes& entry, const char* category, const char* name) const;
    // The settings store's load and save hooks for the process-wide manager
    // (nothing while its persistent flag is clear). Loading reads the XML
    // file, else "Key Commands.bin" of the bundle's "Contents" folder, which
    // is deleted when unreadable; an XML file whose reading stopped early is
    // kept beside itself as "<file>.bak" before a save can replace it.
    static void loadStoredKeyCommands();
    static void saveStoredKeyCommands();

    // ----- IActionManager -------------------------------------------------------
    int32_t registerCommand(const char* category, const char* name) override;
    int32_t unregisterCommand(const char* category, const char* name) override;
    int32_t addCommandHandler(ICommandHandler* handler) override;
    int32_t removeCommandHandler(ICommandHandler* handler) override;
    int32_t executeCommand(const char* category, const char* name) override;
    int32_t canExecuteCommand(const char* category, const char* name) override;
    int32_t getCategoryCount() override;
    int32_t getCategoryName(int32_t index, const char** name) override;
    int32_t getCategoryIndex(const char* name) override;
    int32_t getCategoryTitle(int32_t index, const char** title) override;
    int32_t getCommandCount(int32_t categoryIndex) override;
    int32_t getCommandName(int32_t categoryIndex, int32_t commandIndex, const char** name) override;
    int32_t getCommandTitle(int32_t categoryIndex, int32_t commandIndex, const char** title) override;
    int32_t getCommandIndex(int32_t categoryIndex, const char* name) override;
    int32_t getLastCommand(const char** category, const char** name) override;

private:
    // Fires the command, or a temporary one of that name when it is missing.
    static int32_t fireNamed(GCommand* command, const char* category, const char* name);
    GCommand* findCommandAt(int32_t categoryIndex, int32_t commandIndex) const;
    // Visits the leaf items of the menus, sub-menus after the menus before
    // them (breadth first).
    static void forEachMenuItem(const CmContainer& menus, void (*visit)(UMenuItem* item, void* context), void* context);

    // Takes the command out of every macro's steps.
    void stripFromMacros(GCommand* command);
    void writeCategories(FAttributes& tree) const;
    // False when an entry without "Name" stopped the reading.
    bool readKeyCommands(FAttributes& tree);

    CmLinkedList handlers;
    CmLinkedList categories;
    // Not owned: their owners take them out before they go.
    CmLinkedList macroMenus;
    bool storedReadComplete = true;
    CmOrderedArray keyCommands{0, 10};
    CmLinkedList pendingKeyCommands;
    uint32_t flags = kPersistent;
};
