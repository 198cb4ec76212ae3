#pragma once
// GOpenDocumentOptions: the start-up dialog of a stand-alone program. It
// lists the recent documents (by name, or by full path when two share a
// name) and offers "Open Selection" (tag 1), "Open Other..." (101), "New
// Project" (100) and "Quit" / "Cancel" (-1). A choice closes the dialog and
// posts "StartupAction" to the application ("Type" 1 with the chosen
// "Path", 1 without path for the open dialog, 0 for a new document), so
// that it arrives on a later messenger pass; the dialog going posts "Type"
// 2, the application's cue to show the dialog again while no document is
// open. One at a time: the on-screen flag says whether one exists.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"

class UStringList;
class UValue;

class GOpenDocumentOptions : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(GOpenDocumentOptions, UModalDialog)
public:
    static constexpr int32_t kOpenSelectionTag = 1;
    static constexpr int32_t kNewProjectTag = 100;
    static constexpr int32_t kOpenOtherTag = 101;
    static constexpr int32_t kQuitTag = -1;
    static constexpr int32_t kNarrowMaxWidth = 500;
    static constexpr int32_t kWideMaxWidth = 800;

    GOpenDocumentOptions();
    GOpenDocumentOptions(const GOpenDocumentOptions&) = delete;
    GOpenDocumentOptions& operator=(const GOpenDocumentOptions&) = delete;
    ~GOpenDocumentOptions() override;
    // A copy would point at this dialog's child views: not cloned.
    CmObject* clone() const override { return nullptr; }

    static bool isOnScreen();

    UStringList* getList() const { return list; }
    bool showsFullPaths() const { return fullPaths; }
    // A button's value changed: the choice of its tag.
    void update(CmObject* subject, int32_t message) override;
    // Command-q quits a stand-alone program.
    bool onKeyDown(const UKeyCode& key) override;

private:
    void choose(int32_t tag);

    UStringList* list = nullptr;
    bool fullPaths = false;
};
