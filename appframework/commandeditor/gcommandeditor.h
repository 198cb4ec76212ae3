#pragma once
// GCommandEditor: the code-built modal "Key Commands" dialog, run when the
// skin has no "KeyCommands" template: a GCommandEditorView in a frame,
// "OK" (closes and saves the key commands), "Reset All", "Show Macros" /
// "Hide Macros" (a GMacroCommandView below the editor, made on first use)
// and "Search" (the search dialog; its chosen result is selected). Edits
// are live: closing the dialog any other way keeps them. On closing, the
// selected command is remembered for the next run.
//
// GUI thread only.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"

class GCommandEditorView;
class GCommandManager;
class UCommandSearchDialog;
class UFrame;

class GCommandEditor : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(GCommandEditor, UModalDialog)
public:
    enum Tag : int32_t
    {
        kOk = 1,
        kResetAll = 10000,
        kShowMacros = 10001,
        kSearch = 10002,
    };
    static constexpr int32_t kWidth = 540;
    static constexpr int32_t kHeight = 330;
    static constexpr uint32_t kStyle = 0x3001;
    static constexpr int32_t kMaximumSize = 10000;
    static constexpr const char* kHelpTopic = "keycommands";

    // The class record's form: edits the process-wide manager.
    GCommandEditor();
    explicit GCommandEditor(GCommandManager* manager);
    ~GCommandEditor() override;
    // A copy would point at this dialog's child views: not cloned.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* subject, int32_t message) override;
    // The manager's open-editor request: runs the dialog modally and
    // disposes of it; 1. Other messages as a window.
    int32_t handleMessage(FMessage* message) override;
    // Remembers the selected command and hides the macros first.
    bool close() override;

    void showMacros(bool show);
    bool areMacrosShown() const;
    // Runs the search dialog and selects its chosen result.
    void runSearch();
    // The category and title of the search dialog's selected result; false
    // without one.
    static bool getSearchResult(UCommandSearchDialog& dialog, FString& category, FString& title);

    GCommandEditorView* getEditorView() const { return editorView; }
    UFrame* getMacroFrame() const { return macroFrame; }

private:
    void resetAll();

    GCommandManager* manager = nullptr;
    GCommandEditorView* editorView = nullptr;
    UFrame* editorFrame = nullptr;
    // Not a child while hidden; the dialog then holds it.
    UFrame* macroFrame = nullptr;
    UView* macroButton = nullptr;
    // The height the shown macros added to the dialog.
    int32_t macroGrowth = 0;
};
