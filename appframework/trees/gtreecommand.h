#pragma once
// GTreeCommand: the base of the undoable edits of a GTree. A command is the
// executor of the GAction that carries it (as the object attribute
// "TreeCommand"): the action sends it "Execute", "Undo" and "Redo", and the
// action processor records the action for undo and redo. "TestAffected"
// (object attribute "Object") is answered 1 when the command refers to that
// object. After every edit the command announces a change of the tree to the
// tree's dependents (deferChanged(1)).
//
// State: 0 new, 1 done (after "Execute" or "Redo"), 2 undone.
// Flags: 0x1 undoable (set at construction; an edit inside a folder whose
// children came from the informer clears it), 0x2 undoable also there.
//
// A command holds a counted reference on its tree and on every entry it
// names, so an entry that is out of the tree (an undone insert's, a done
// remove's) lives exactly as long as the command still needs it, and an
// undo never reaches an entry or a tree that went away.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/object/cmref.h"

class GAction;
class GActionProcessorBase;

class GTreeCommand : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(GTreeCommand, CmObject)
public:
    enum State : int16_t
    {
        kNew = 0,
        kDone = 1,
        kUndone = 2,
    };
    enum Flags : int16_t
    {
        kUndoable = 0x1,
        kAlwaysUndoable = 0x2,
    };

    // State 0, flags 0x1; null processor: the process-wide default one.
    explicit GTreeCommand(GTree* tree = nullptr, GActionProcessorBase* processor = nullptr);
    GTreeCommand(const GTreeCommand& other) = default;
    GTreeCommand& operator=(const GTreeCommand&) = delete;
    ~GTreeCommand() override = default;

    virtual void perform() = 0;
    virtual void undo() = 0;
    virtual bool isAffectedBy(CmObject* object) = 0;
    // perform() here.
    virtual void redo();

    // "Execute", "Undo", "Redo" and "TestAffected"; 1 when handled.
    int32_t handleMessage(FMessage* message) override;

    // Fills the action (a new ("Edit", "Command") action for null, which the
    // caller then owns): "TreeCommand" holds a reference on this command,
    // which becomes the executor; the title is set. Returns the action.
    GAction* createAction(const char* title, GAction* action);
    // Performs the command through a new action on the processor (a given
    // one replaces the stored one). The caller keeps its own reference.
    void execute(const char* title, GActionProcessorBase* processor);
    // The same with an action the caller supplies and keeps.
    void executeWith(GAction* action, const char* title, GActionProcessorBase* processor);

    GTree* getTree() const { return tree.get(); }
    int16_t getState() const { return state; }
    void setState(int16_t value) { state = value; }
    int16_t getFlags() const { return flags; }
    void setFlags(int16_t value) { flags = value; }
    bool isUndoable() const { return (flags & kUndoable) != 0; }
    // The stored processor, else the default one.
    GActionProcessorBase* getProcessor() const;

protected:
    // Clears kUndoable for an edit inside a folder whose children came from
    // the informer, unless the command is always undoable.
    void checkUndoableIn(const GTreeEntry* parent);
    // The tree's deferChanged(1).
    void announceChange();

    CmRef<GTree> tree;
    int16_t state = kNew;
    int16_t flags = kUndoable;
    GActionProcessorBase* processor = nullptr;
};
