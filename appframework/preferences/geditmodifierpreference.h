#pragma once
// GEditModifierPreference: the preference page "Tool Modifiers" on which the
// user reassigns the edit modifiers of the process-wide pool
// (GEditModifierPool::getGlobal). While the page is open the user edits a
// copy of the pool; apply writes the copy back, resetToDefaults reloads the
// copy from the snapshot of the built-in defaults. The assignments are kept
// in presets under "Edit Modifiers" and in the settings file "Edit
// Modifiers" (object name "EditModifiers").
//
// The snapshot of the built-in defaults is one process-wide pool, a clone of
// the process-wide pool taken before stored assignments first reach it; the
// terminator "GEditModifierPreference" releases it.
//
// The page's view (GEditModifierView) lives above this folder: the layer
// that shows pages installs a view factory; without one the page has no
// view. The preference does not own the view (the editor's page does).
//
// The page joins the preference manager only in programs that switch it on
// (enableEditModifierPreference): the first group added to the empty
// process-wide pool then registers it under "Editing". Main thread only.

#include <cstdint>

#include "appframework/preferences/geditmodifierpool.h"
#include "appframework/preferences/gpreference.h"
#include "base/object/cmref.h"

class UView;

class GEditModifierPreference : public GPreference
{
    CM_DECLARE_CLASS(GEditModifierPreference, GPreference)

public:
    static constexpr const char* kName = "Tool Modifiers";
    static constexpr const char* kGroup = "Editing";
    static constexpr const char* kPresetKey = "Edit Modifiers";
    static constexpr const char* kFileName = "Edit Modifiers";
    static constexpr const char* kObjectName = "EditModifiers";
    // The page is never narrower, in pixels.
    static constexpr int32_t kMinimumPageWidth = 350;

    // Makes the page's view for the editing copy pool on rect.
    using ViewFactory = UView* (*)(const FTypes::Rect& rect, GEditModifierPool* pool);

    // Named "Tool Modifiers" (translated), kept in presets under "Edit
    // Modifiers" and never in the defaults store.
    GEditModifierPreference();
    // The page state (editing copy, view) is not copied.
    GEditModifierPreference(const GEditModifierPreference& other);
    GEditModifierPreference& operator=(const GEditModifierPreference&) = delete;
    ~GEditModifierPreference() override = default;

    // Each returns the previous state or factory.
    static bool enableEditModifierPreference(bool on = true);
    static bool isEditModifierPreferenceEnabled();
    static ViewFactory setViewFactory(ViewFactory factory);
    // Adds a new page under "Editing" (both texts translated) to the current
    // manager; false without a manager.
    static bool registerPreference();

    // The built-in defaults, or null before the snapshot was taken.
    static GEditModifierPool* getDefaultsSnapshot();
    // The terminator: releases the snapshot. True.
    static bool releaseDefaultsSnapshot();

    GEditModifierPool* getEditingCopy() const { return editingCopy.get(); }
    UView* getPageView() const { return pageView; }

    // ----- GPreference --------------------------------------------------------------
    // The editing copy takes the built-in defaults.
    void resetToDefaults() override;
    // The process-wide pool takes the editing copy.
    void apply() override;
    // Makes the editing copy (when there is none) and the page's view on
    // rect, at least kMinimumPageWidth wide; answers the view.
    UView* createEditor(const FTypes::Rect& rect) override;
    void closeEditor() override;
    void saveToFile() override;
    void loadFromFile() override;

    // ----- CmObject -----------------------------------------------------------------
    // The editing copy while the page is open, else the process-wide pool.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    // The pool the page state stands for: the editing copy or the
    // process-wide pool.
    GEditModifierPool& shownPool() const;

    CmRef<GEditModifierPool> editingCopy;
    UView* pageView = nullptr;
};
