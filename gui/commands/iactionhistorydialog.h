#pragma once
// IActionHistoryDialog: what the undo history dialog offers the action
// processor. The dialog's class lives above this folder, so the processor
// makes it by class name ("GActionStackDialog") through the class registry
// and reaches it through this interface.

class GActionProcessor;

class IActionHistoryDialog
{
public:
    // The dialog whose class the processor asks the registry for.
    static constexpr const char* kClassName = "GActionStackDialog";

    // Shows the history of processor, runs the dialog modally until it
    // closes and then disposes of the dialog (the creator's reference).
    virtual void runHistory(GActionProcessor* processor) = 0;

protected:
    ~IActionHistoryDialog() = default;
};
