#pragma once
// GPreferenceManager: the process-wide registry of preference items. Items
// hang in one tree below the root "Preferences", under group entries named
// by the path they were added with; the tree adopts them. Value items are
// controls on their group's page, so their entries are not shown as nodes;
// page items stay nodes.
//
// The manager saves every item into the defaults store before it is written
// and loads every item after it was read (defaults hooks), stores and
// restores presets (attribute trees keyed by each item's preset key), turns
// two-state and choice items into commands of the category "Preferences"
// that step the item and report the new state in a short pop-up message, and
// opens the preference editor through the editor runner.
//
// Nothing in the product creates a manager; every caller tests the current
// manager (get) and does nothing while there is none. Main thread only.

#include <cstdint>

#include "base/object/cmobject.h"

class CmContainer;
class FAttributes;
class GPreference;
class GTree;
class GTreeEntry;
class GTreeInformerBase;

class GPreferenceManager : public CmObject
{
    CM_DECLARE_CLASS(GPreferenceManager, CmObject)

public:
    static constexpr const char* kCategory = "Preferences";
    // How long a command's notice stays up, in milliseconds.
    static constexpr int32_t kNoticeTime = 2200;
    // Longest notice text in characters (a 1024-byte buffer).
    static constexpr int32_t kNoticeBufferSize = 1024;

    // Shows text in a pop-up message for ms milliseconds. The pop-up window
    // lives above this folder: the layer that creates the manager installs
    // the display (UPopupWindow::showMessage); without one nothing is shown.
    using NoticeDisplay = void (*)(const char* text, int32_t ms);
    // Runs the preference editor on tree, focused on the entry of that index
    // in the editor's count (-1: the entry it remembers).
    using EditorRunner = void (*)(GTree* tree, int32_t focusIndex);

    GPreferenceManager();
    GPreferenceManager(const GPreferenceManager& other);
    GPreferenceManager& operator=(const GPreferenceManager&) = delete;
    ~GPreferenceManager() override;

    // The current manager, or null; set returns the one it replaces. No
    // reference is taken.
    static GPreferenceManager* get();
    static GPreferenceManager* setCurrent(GPreferenceManager* manager);
    // Each returns the one it replaces; null: none.
    static NoticeDisplay setNoticeDisplay(NoticeDisplay display);
    static EditorRunner setEditorRunner(EditorRunner runner);

    GTree* getTree() const { return tree; }
    // The preference an entry of the tree holds; null for a group entry or
    // a null entry.
    static GPreference* preferenceOf(const GTreeEntry* entry);

    // Formats the translation of builtIn with argument into buffer (at most
    // kNoticeBufferSize - 1 characters). A translation is used as the format
    // only when it holds exactly one "%s" and no other conversion; else
    // builtIn is.
    static void formatTranslated(char (&buffer)[kNoticeBufferSize], const char* builtIn, const char* argument);

    // path: group texts ended by a null pointer (null or empty: the root).
    // Takes over the caller's reference on item in both outcomes; false
    // (item released) when the group or the entry could not be made.
    bool addPreference(GPreference* item, const char** path, const char* sortKey);
    GTreeEntry* findGroup(const char** path, bool create);
    CmObject* findItem(const char** path);
    // Adds the items of the direct children of the entry at path; answers
    // whether container holds anything afterwards.
    bool collectItems(const char** path, CmContainer& container);

    void setCommandsEnabled(bool on);
    bool areCommandsEnabled() const { return commandsEnabled; }
    void setPresetsEnabled(bool on) { presetsEnabled = on; }
    bool arePresetsEnabled() const { return presetsEnabled; }
    void setStoreMarkedOnly(bool on) { storeMarkedOnly = on; }
    bool isStoreMarkedOnly() const { return storeMarkedOnly; }

    void loadAllFromFile();
    void saveAllToFile();

    // Store a preset: every item with a preset key (or, with storeMarkedOnly,
    // the items of the marked node entries) writes itself under its key.
    bool writeToAttributes(FAttributes& attributes) override;
    // Restore a preset: each item whose sub-tree is there reads it and is
    // marked touched.
    bool readFromAttributes(FAttributes& attributes) override;
    // "CanInterpret" and "Interpret" of the "Preferences" commands.
    int32_t handleMessage(FMessage* message) override;

    // Opens the editor, focused on the node whose path below the root
    // (texts joined by '-') equals focusPath.
    virtual void openEditor(const char* focusPath);

private:
    void registerCommand(GPreference* item, GTreeEntry* group);
    void showNotice(const char* text);

    GTree* tree = nullptr;
    GTreeInformerBase* informer = nullptr;
    bool presetsEnabled = false;
    bool storeMarkedOnly = false;
    bool commandsEnabled = false;
};
