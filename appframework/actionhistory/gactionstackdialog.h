#pragma once
// GActionStackDialog: the modal "Edit History" dialog over one action
// processor's undo history (GActionStackView), with an OK button and a
// help button for the topic "edit/history". The processor makes it by class
// name and runs it through IActionHistoryDialog.
//
// While a history dialog exists, windows may close during a modal loop.
// "Interpret" of ("Edit", "History") closes the dialog, so the command that
// opens the history also closes it; the OK button's value (tag 1) closes it.
//
// GUI thread only.

#include <cstdint>

#include "gui/commands/iactionhistorydialog.h"
#include "gui/dialogs/umodaldialog.h"

class CmStack;
class GActionProcessor;
class GActionStackView;

class GActionStackDialog : public UModalDialog, public IActionHistoryDialog
{
    CM_DECLARE_CLASS_COMMON(GActionStackDialog, UModalDialog)
public:
    static constexpr uint32_t kStyle = 0x3001;
    static constexpr int32_t kOkTag = 1;
    static constexpr const char* kHelpTopic = "edit/history";

    // The class record's form: an empty dialog; runHistory fills it.
    GActionStackDialog() : GActionStackDialog(nullptr) {}
    explicit GActionStackDialog(GActionProcessor* processor);
    ~GActionStackDialog() override;
    // A copy would point at this dialog's child views: not cloned.
    CmObject* clone() const override { return nullptr; }

    int32_t handleMessage(FMessage* message) override;
    void update(CmObject* subject, int32_t message) override;

    void runHistory(GActionProcessor* processor) override;

    GActionStackView* getStackView() const { return stackView; }

private:
    // Replaces the content by a history view of the processor, sizes the
    // dialog around it and adds the buttons.
    void buildContent();

    GActionProcessor* processor = nullptr;
    CmStack* undoStack = nullptr;
    CmStack* redoStack = nullptr;
    GActionStackView* stackView = nullptr;
};
