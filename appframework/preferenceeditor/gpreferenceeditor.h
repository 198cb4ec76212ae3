#pragma once
// GPreferenceEditor: the modal "Preferences" dialog. On the left the
// preference manager's tree (groups and page items; value items are not
// rows), on the right a title with the selected entry's path below the root
// ("A-B") and the entry's page: a group shows one control per value item
// directly below it in the order of their sort keys (equal keys keep the
// tree's order), a page item the view it builds itself. Pages are built
// once per dialog and kept, so unapplied edits survive switching pages.
//
// "Apply" and OK commit the items whose controls were built (or that a
// preset touched); OK also saves the defaults (without their save hooks)
// and closes; Cancel closes and commits nothing; "Defaults" resets the
// shown page. A page larger than the page area grows the window; nothing
// ever shrinks it. With presets enabled a "Preference Presets" box over the
// "Configurations" list stores, renames and deletes presets, and "Store
// marked preferences only" shows a "Store" column of marks in the tree.
//
// The entry shown last is remembered as "FocusEntry" in the defaults group
// "PreferenceEditor" (its count among the entries shown in the tree) and
// selected again next time. "Interpret" of ("File", "Preferences") closes
// the dialog.
//
// GUI thread only.

#include <cstdint>
#include <map>

#include "base/object/cmref.h"
#include "gui/dialogs/umodaldialog.h"

class GTree;
class GTreeEntry;
class GTreePrefInformer;
class GTreeView;
class GTreeViewerBase;
class UFrame;
class UPresetListValue;
class UTextDisplay;

class GPreferenceEditor : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(GPreferenceEditor, UModalDialog)
public:
    enum Tag : int32_t
    {
        kOk = 1,
        kCancel = -1,
        kApply = 1000,
        kDefaults = 1001,
        kStore = 1002,
        kRename = 1003,
        kDelete = 1004,
        kStoreMarkedOnly = 1005,
    };
    static constexpr int32_t kWidth = 550;
    static constexpr int32_t kHeight = 350;
    static constexpr uint32_t kStyle = 0x430F3;
    static constexpr int32_t kTreeWidth = 180;
    static constexpr int32_t kTitleHeight = 25;
    static constexpr int32_t kStoreColumnWidth = 35;
    static constexpr const char* kDefaultsGroup = "PreferenceEditor";
    static constexpr const char* kFocusKey = "FocusEntry";
    static constexpr const char* kPresetListName = "Configurations";
    static constexpr const char* kHelpTopic = "preferences";

    // focusIndex -1: the entry remembered in the defaults store.
    GPreferenceEditor(GTree* tree, int32_t focusIndex);
    ~GPreferenceEditor() override;
    // A copy would point at this dialog's child views: not cloned.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;

    // The page of an entry (a group page or the page item's view), or null.
    UView* buildPage(GTreeEntry* entry, const FTypes::Rect& pageRect);
    // apply on every touched item, depth first in tree order.
    void applyTouched();
    void setStoreMarkedOnly(bool on);

    // The entries shown as rows (the root left out), depth first.
    static int32_t countShownEntries(GTree* tree);
    static GTreeEntry* shownEntryAt(GTree* tree, int32_t index);
    // The count of the entry among the shown ones; -1 when it is none.
    static int32_t indexOfShownEntry(GTree* tree, GTreeEntry* entry);

    // Runs the editor on tree modally and disposes of it (the preference
    // manager's editor runner).
    static void run(GTree* tree, int32_t focusIndex);

    GTreeViewerBase* getViewer() const { return viewer; }
    GTreeView* getTreeView() const { return treeView; }
    UFrame* getPageFrame() const { return pageFrame; }
    UView* getCurrentPage() const { return currentPage; }
    UTextDisplay* getTitleDisplay() const { return titleDisplay; }
    UPresetListValue* getPresetValue() const { return presetValue; }

private:
    void selectionChanged();
    void resetShownPage();

    GTree* tree = nullptr;
    GTreeView* treeView = nullptr;
    GTreeViewerBase* viewer = nullptr;
    GTreePrefInformer* informer = nullptr;
    UFrame* pageFrame = nullptr;
    // The shown page; the page frame holds a reference of the editor's own.
    UView* currentPage = nullptr;
    UTextDisplay* titleDisplay = nullptr;
    UPresetListValue* presetValue = nullptr;
    // Each entry's page, built once per dialog.
    std::map<GTreeEntry*, CmRef<UView>> pageCache;
    // The width the title lacked at its last change.
    int32_t titleLack = 0;
};
