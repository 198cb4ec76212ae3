#pragma once
// GPathPreference: a preference item bound to a path object of the program
// (a reference is held) with a copy of it as its default. While the editor
// shows the item, a path selector edits a working copy of the path in
// place; apply commits that copy. The selector is made through the editor
// hooks that the file dialogs' layer installs (the path selector lives
// above this folder); without them createEditor answers null. An item
// without a path does nothing in the defaults store and in presets.

#include "appframework/preferences/gpreference.h"

class FNPath;

class GPathPreference : public GPreference
{
    CM_DECLARE_CLASS(GPathPreference, GPreference)

public:
    struct EditorHooks
    {
        // A path selector at rect editing workingPath (it takes a reference),
        // labelled label.
        UView* (*create)(const FTypes::Rect& rect, FNPath* workingPath, const char* label) = nullptr;
        // The selector shows its path again after the path changed in place.
        void (*refresh)(UView* view) = nullptr;
    };
    // Returns the hooks they replace.
    static EditorHooks setEditorHooks(const EditorHooks& hooks);

    GPathPreference() : GPathPreference(nullptr, nullptr) {}
    GPathPreference(const char* name, FNPath* path);
    GPathPreference(const GPathPreference& other);
    GPathPreference& operator=(const GPathPreference&) = delete;
    ~GPathPreference() override;

    // Preset form: the editor's path when the editor shows the item, else
    // the program's path, writes or reads itself.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    void resetToDefaults() override;
    void apply() override;
    // A path selector on a working copy of the path; the page owns the view.
    UView* createEditor(const FTypes::Rect& rect) override;
    void closeEditor() override;
    bool isValueItem() const override { return true; }
    void setDefaultsLocation(const char* group, const char* key) override;
    void saveToFile() override;
    void loadFromFile() override;

    FNPath* getPath() const { return path; }
    FNPath* getDefaultPath() const { return defaultPath; }
    UView* getEditorView() const { return editorView; }
    FNPath* getEditPath() const { return editPath; }

private:
    FNPath* path = nullptr;
    FNPath* defaultPath = nullptr;
    FNPath* editPath = nullptr;  // the selector's working copy while it exists
    UView* editorView = nullptr;
};
