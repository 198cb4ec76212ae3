#pragma once
// GCombinedActionProcessor: one undo history over several processors. It
// listens to its members and keeps, in two order stacks, which member
// recorded (or redid) last and which undid last; undo and redo go to the
// member on top. New actions go to the target, or to the default processor
// when there is none. Members are held with a reference each and cannot be
// removed. It announces nothing to its own dependents.

#include "base/containers/lists/cmlinkedlist.h"
#include "base/containers/queues/cmstack.h"
#include "gui/commands/gactionprocessorbase.h"

class GActionProcessor;

class GCombinedActionProcessor : public GActionProcessorBase
{
    CM_DECLARE_CLASS(GCombinedActionProcessor, GActionProcessorBase)
public:
    // No members, empty order stacks, no target.
    GCombinedActionProcessor();
    // The same members (a reference and a dependency of its own on each),
    // order stacks and target.
    GCombinedActionProcessor(const GCombinedActionProcessor& other);
    GCombinedActionProcessor& operator=(const GCombinedActionProcessor&) = delete;
    ~GCombinedActionProcessor() override;

    // Appends a member (one reference) and listens to it. False for null.
    bool addProcessor(GActionProcessorBase* processor);
    // The processor that records new actions (not counted); null means the
    // default processor.
    void setTarget(GActionProcessor* processor) { target = processor; }
    GActionProcessor* getTarget() const { return target; }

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

    const CmLinkedList& getMembers() const { return members; }
    // Top first; they name members and hold no references.
    const CmStack& getUndoOrder() const { return undoOrder; }
    const CmStack& getRedoOrder() const { return redoOrder; }

private:
    GActionProcessorBase* memberOf(const CmLinkedList::Node* node) const
    {
        return static_cast<GActionProcessorBase*>(node->element);
    }

    CmLinkedList members;
    CmStack undoOrder;
    CmStack redoOrder;
    GActionProcessor* target = nullptr;
};
