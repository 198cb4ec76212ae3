#pragma once
// GPathPreference: a preference item bound to a path object of the program
// (a reference is held) with a copy of it as its default. The editor shows
// it as a path selector working on a copy of the path; apply commits that
// copy. An item without a path does nothing in the defaults store and in
// presets.

#include "appframework/preferences/gpreference.h"

class FNPath;
class UPathSelectorView;

class GPathPreference : public GPreference
{
    CM_DECLARE_CLASS(GPathPreference, GPreference)

public:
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
    // A path selector on a copy of the path; the page owns the view.
    UView* createEditor(const FTypes::Rect& rect) override;
    void closeEditor() override { editorView = nullptr; }
    bool isValueItem() const override { return true; }
    void setDefaultsLocation(const char* group, const char* key) override;
    void saveToFile() override;
    void loadFromFile() override;

    FNPath* getPath() const { return path; }
    FNPath* getDefaultPath() const { return defaultPath; }
    UPathSelectorView* getEditorView() const { return editorView; }

private:
    FNPath* path = nullptr;
    FNPath* defaultPath = nullptr;
    UPathSelectorView* editorView = nullptr;
};
