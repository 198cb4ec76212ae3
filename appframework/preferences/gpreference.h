#pragma once
// GPreference: one user setting as the preference manager and the
// preference editor see it. An item is a named model object (its name is the
// text of its tree entry) with a defaults location (group and key in the
// process-wide defaults pool) and the protocol the manager and the editor
// drive: saving to and loading from the defaults store, the editor's working
// state (createEditor, apply, resetToDefaults, closeEditor) and presets.
//
// isValueItem chooses how the editor shows the item: true, one control on
// its group's page; false, a page of its own in the editor's tree.

#include <cstdint>

#include "appframework/application/gmodel.h"
#include "base/geometry/ftypesrect.h"
#include "base/text/fstring.h"

class FDefaults;
class UView;

class GPreference : public GModel
{
    CM_DECLARE_CLASS(GPreference, GModel)

public:
    explicit GPreference(const char* name = nullptr);
    GPreference(const GPreference& other);
    GPreference& operator=(const GPreference&) = delete;
    ~GPreference() override = default;

    // ----- the editor's protocol ------------------------------------------------
    // The editor's working state goes back to the item's defaults.
    virtual void resetToDefaults() {}
    // The program takes the editor's working state.
    virtual void apply() {}
    // The control or page showing the item in the editor, or null.
    virtual UView* createEditor(const FTypes::Rect& rect);
    // The editor went: its working state is dropped.
    virtual void closeEditor() {}
    virtual bool isValueItem() const { return false; }

    // The order of value items on a page (empty by default).
    virtual void setSortKey(const char* key) { sortKey.assignCString(key ? key : ""); }
    virtual const FString& getSortKey() const { return sortKey; }

    // ----- the defaults store and presets -----------------------------------------
    // Where the item is kept in the defaults store; an empty group keeps it
    // nowhere. Subclasses also seed the key with the item's current state.
    virtual void setDefaultsLocation(const char* group, const char* key);
    // The group text directly followed by the key text; false when the key
    // is empty (the item then takes no part in presets).
    bool getPresetKey(FString& out) const;
    // The item takes part in presets under key and never touches the
    // defaults store.
    void setPresetKey(const char* key);
    // Write the item's state into, respectively read it from, its defaults
    // location.
    virtual void saveToFile() {}
    virtual void loadFromFile() {}

    const FString& getDefaultsGroup() const { return defaultsGroup; }
    const FString& getDefaultsKey() const { return defaultsKey; }

    // Set while the open editor built a control for the item or a preset
    // restored it; only touched items are applied by the editor.
    bool isTouched() const { return touched; }
    void setTouched(bool state) { touched = state; }

protected:
    // The defaults group of the process-wide pool (created when absent), or
    // null when the group or key text is empty or the pool is gone.
    FDefaults* defaultsGroupObject() const;

private:
    FString sortKey;
    FString defaultsGroup;
    FString defaultsKey;
    bool touched = false;
};
