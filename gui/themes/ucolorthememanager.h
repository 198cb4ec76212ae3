#pragma once
// UColorThemeManager: the process-wide keeper of the colour themes, the
// current theme and the objects to tell when a theme changes.
//
// Dependents are told in ascending priority; equal priorities in the order
// they registered. Theme bitmaps register with priority 0.
//
// The theme menu holds "Edit Theme..." (command 10000) and the presets of
// the current theme's preset list (commands 1, 2, ... for the presets 0, 1,
// ...), all aimed at the manager, which handles them as "MenuSelect". The
// editor window is opened through a hook that the theme panel registers.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/themes/ucolortheme.h"
#include "io/settings/presets/ipresetstorage.h"

class FAttributes;
class IColorThemeDependent;
class UMenu;

class UColorThemeManager : public CmObject, public IPresetStorage
{
    CM_DECLARE_CLASS(UColorThemeManager, CmObject)
public:
    static constexpr int32_t kEditCommand = 10000;

    UColorThemeManager();
    UColorThemeManager(const UColorThemeManager& other);
    UColorThemeManager& operator=(const UColorThemeManager&) = delete;
    ~UColorThemeManager() override;

    // The program-wide manager.
    static UColorThemeManager& instance();

    // The theme of that name (default comparison); when none and create is
    // set, a new theme appended. No reference for the caller.
    UColorTheme* findTheme(const char* name, bool create);
    // The current theme; without one the theme "UColorTheme" (found or made)
    // becomes current first.
    UColorTheme* getCurrentTheme();
    // Deletes the named theme; no theme is current when it was current.
    void removeTheme(const char* name);
    // Saves the current theme, closes the editor, makes the named theme
    // (empty: "UColorTheme") current and loads its saved state. Tells no
    // dependent.
    void selectTheme(const char* name);
    // Saves the current theme's state into the defaults store.
    void saveCurrentTheme();

    void addDependent(IColorThemeDependent* dependent, int16_t priority);
    void removeDependent(IColorThemeDependent* dependent);
    // The global (main) scheme takes the theme's "scheme." colours, then every
    // dependent is told, under the busy cursor. Null theme: the current one.
    void notifyThemeChanged(UColorTheme* theme, UColorThemeItem* item);

    // Presets: the theme form of a "UColorTheme" (the caller's reference),
    // else null.
    FAttributes* storePreset(CmObject* object);
    // A theme reads the tree; the current theme then tells its dependents.
    // True.
    bool restorePreset(CmObject* object, CmObject* attributes);
    // IPresetStorage for the theme editor's preset view, which always shows
    // the current theme: its theme form, and restorePreset into the owner
    // (false, nothing changed, unless the owner is a theme and the tree an
    // attribute tree).
    FAttributes* createPresetData(CmObject* subject) override;
    bool applyPresetData(CmObject* owner, CmObject* attributes) override;

    // A new menu (the caller's reference): "Edit Theme..." then the current
    // theme's presets, each sub-list as a sub-menu; a preset's item is
    // tagged with its number in the list's tree (breadth first, as every
    // preset menu numbers them), which "MenuSelect" takes back.
    UMenu* buildThemeMenu();
    // "MenuSelect" with the attribute "Tag": 10000 opens the editor; any
    // other tag is a preset's number in the current theme's list tree (from
    // 0, breadth first, as buildThemeMenu numbers them) and restores that
    // preset; a number with no preset does nothing. Answers 1 for
    // "MenuSelect", 0 for every other message.
    int32_t handleMessage(FMessage* message) override;

    // The editor window: the theme panel registers how it is brought to the
    // front or opened, and how it is closed. Answers the previous hooks.
    using EditorHook = void (*)();
    static EditorHook setEditorOpener(EditorHook hook);
    static EditorHook setEditorCloser(EditorHook hook);
    void openEditor();

private:
    struct DependentEntry
    {
        IColorThemeDependent* dependent;
        int16_t priority;
    };

    std::vector<CmRef<UColorTheme>> themes;
    UColorTheme* currentTheme = nullptr;
    std::vector<DependentEntry> dependents;
};
