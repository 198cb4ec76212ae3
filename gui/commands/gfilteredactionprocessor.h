#pragma once
// GFilteredActionProcessor: a view on another processor that undoes and
// redoes only the actions its filter accepts. Undo takes the topmost
// accepted action of the viewed undo stack, wherever it lies, and leaves the
// others in place; everything else goes to the viewed processor. The
// filtered processor repeats the viewed processor's change notices to its own
// dependents while it is active.

#include "base/object/cmref.h"
#include "gui/commands/gactionprocessorbase.h"

class CmStack;
class GActionProcessor;

class GFilteredActionProcessor : public GActionProcessorBase
{
    CM_DECLARE_CLASS(GFilteredActionProcessor, GActionProcessorBase)
public:
    // Neither processor nor filter.
    GFilteredActionProcessor();
    // Takes a reference on the processor and becomes its dependent; owns the
    // filter.
    GFilteredActionProcessor(GActionProcessor* processor, GActionFilter* filter);
    // Views the same processor with a reference and a dependency of its own,
    // and holds a copy of the filter.
    GFilteredActionProcessor(const GFilteredActionProcessor& other);
    GFilteredActionProcessor& operator=(const GFilteredActionProcessor&) = delete;
    ~GFilteredActionProcessor() override;

    void addAction(GAction* action) override;
    void undo() override;
    void redo() override;
    void clear() override;
    bool removeActionsWith(CmObject* executor) override;
    bool removeAction(GAction* action) override;
    GAction* findAction(const GActionFilter& filter) override;
    GAction* findTopAction(const GActionFilter& filter) override;
    GAction* getUndoAction() override;
    GAction* getRedoAction() override;
    void setBusy(bool busy) override;
    bool isBusy() override;
    void setActive(bool active, bool notify) override;

    void update(CmObject* subject, int32_t message) override;

    GActionProcessor* getProcessor() const { return processor.get(); }
    const GActionFilter* getFilter() const { return filter; }

private:
    // The topmost accepted action of the stack, or null.
    GAction* topAccepted(const CmStack& stack) const;
    // Moves the action from one of the viewed stacks to the other, running
    // the verb, and announces the change on both processors.
    void move(GAction* action, CmStack& from, CmStack& to, bool undoing);

    CmRef<GActionProcessor> processor;
    GActionFilter* filter = nullptr;
    bool selfChange = false;
};
