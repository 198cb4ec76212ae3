#pragma once
// GMacroCommandView: the macro part of the code-built key-command editor:
// the macro table, the table of the selected macro's steps and the buttons
// "New Macro", "Delete Macro", "Add Command" (the editor view's command
// becomes a step after the selected one, or at the end) and "Remove
// Command". A dependent of the manager while it exists.
//
// GUI thread only.

#include <cstdint>

#include "gui/views/uview.h"

class GCommandEditorView;
class GMacroCommandDef;
class GMacroCommandListDef;
class UMatrixView;

class GMacroCommandView : public UView
{
    CM_DECLARE_CLASS_COMMON(GMacroCommandView, UView)
public:
    enum Tag : int32_t
    {
        kNewMacro = 5000,
        kDeleteMacro = 5001,
        kAddCommand = 5002,
        kRemoveCommand = 5003,
    };
    static constexpr const char* kNewMacroName = "New Command";

    GMacroCommandView(const FTypes::Rect& frame, GCommandEditorView* editorView);
    ~GMacroCommandView() override;
    // A copy would share the tables: not cloned.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* subject, int32_t message) override;

    UMatrixView* getMacroTable() const { return macroTable; }
    UMatrixView* getStepTable() const { return stepTable; }

private:
    void newMacro();
    void deleteMacro();
    void addCommand();
    void removeCommand();

    GCommandEditorView* editorView = nullptr;
    GMacroCommandListDef* listDef = nullptr;
    GMacroCommandDef* stepDef = nullptr;
    UMatrixView* macroTable = nullptr;
    UMatrixView* stepTable = nullptr;
};
