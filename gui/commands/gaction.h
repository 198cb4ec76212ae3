#pragma once
// GAction: the unit of work of the application framework. Its category and
// name say what is asked for, its title is what the user sees (menus, the
// edit history), its attributes carry the parameters and its executor does
// the work and can revert it. Actions nest: the sub-actions of an action run
// with it, so a macro or a grouped edit becomes one undo step.
//
// An action does no work itself. The three verbs go to the sub-actions and
// then, as messages carrying the action as the plain-pointer object attribute
// "Action", to the executor:
//   "Execute", "Undo", "Redo"     answered 1 once done;
//   "Get Action Description"      with the CmString "String" to extend,
//                                 answered 1 when the executor added text.
// An executor that keeps the action beyond the call takes a reference.
//
// The executor is held with a counted reference of the action's own, besides
// the one that the attribute "Executor" (or "TreeCommand") usually holds, so a
// recorded action never reaches an executor that is gone.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/attributes/fattributelist.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"

class CmContainer;
class CmString;
class GActionFilter;

class GAction : public CmObject
{
    CM_DECLARE_CLASS(GAction, CmObject)
public:
    // Empty category, name and title; the sub-actions are not owned (they are
    // not released when removed or when the action goes).
    GAction();
    // Null texts are empty. The sub-actions are owned: each added one's
    // reference passes to the action.
    GAction(const char* category, const char* name);
    // The clone: undoable flag, executor, texts, a copy of every copyable
    // attribute and the sub-actions (cloned when owned).
    GAction(const GAction& other);
    GAction& operator=(const GAction&) = delete;
    ~GAction() override;

    // A new action (count 1) with the category, name, title and copyable
    // attributes of the source; no executor, no sub-actions, not undoable.
    static GAction* duplicate(const GAction& source);

    const FString& getCategory() const { return category; }
    const FString& getName() const { return name; }
    const FString& getTitle() const { return title; }
    void setCategory(const char* text) { category = text ? text : ""; }
    void setName(const char* text) { name = text ? text : ""; }
    void setTitle(const char* text) { title = text ? text : ""; }

    bool isUndoable() const { return undoable; }
    void setUndoable(bool state) { undoable = state; }
    CmObject* getExecutor() const { return executor.get(); }
    void setExecutor(CmObject* object) { executor = CmRef<CmObject>::retain(object); }

    // ----- attributes, by name ----------------------------------------------
    // Store or replace; true when stored. Texts are copied.
    bool setInt(const char* key, int64_t value);
    bool setFloat(const char* key, double value);
    bool setString(const char* key, const char* text);
    bool setStringValue(const char* key, const FTypes::String& text);
    // adopt = false: a plain pointer, no reference. adopt = true: the caller's
    // reference passes to the attribute (shared, so copies of the action share
    // the object too). A null object removes the attribute.
    bool setObject(const char* key, CmObject* object, bool adopt);
    // The object held directly, or the CmObject behind an interface value;
    // null otherwise. No reference is taken.
    CmObject* getObject(const char* key) const;
    // The pointer of a bare-pointer value (kind 0x200), else null.
    void* getPointer(const char* key) const;
    // 0, 0.0 or null when absent.
    int64_t getInt(const char* key) const;
    double getFloat(const char* key) const;
    const char* getString(const char* key) const;
    bool removeAttribute(const char* key);
    void removeAllAttributes();
    // The list behind the operations above (for values with option flags or
    // bare pointers).
    FNameAttributeList& getAttributes() { return attributes; }

    // ----- sub-actions --------------------------------------------------------
    // Appends; an owning action takes over the caller's reference. False for
    // null.
    bool addSubAction(GAction* action);
    const CmLinkedList& getSubActions() const { return subActions; }

    // Sub-actions first to last, then the executor ("Execute"). Sub-actions
    // left not undoable are dropped; any that remain make this action
    // undoable. True.
    bool perform();
    // Sub-actions last to first, then the executor ("Undo"). True.
    bool undo();
    // Sub-actions first to last, then the executor ("Redo"). True.
    bool redo();
    // Asks the executor, then every sub-action depth first, to extend text.
    // True when any executor answered 1.
    bool getDescription(CmString& text);

    // This action or any sub-action at any depth has an executor / has this
    // very executor.
    bool hasExecutor() const;
    bool containsExecutor(const CmObject* object) const;
    // Direct sub-actions; deep adds the deep count of each.
    int32_t countSubActions(bool deep) const;
    // Adds every sub-action, depth first, each before its own sub-actions.
    void collectSubActions(CmContainer& container) const;
    // The first sub-action, depth first in list order, that the filter
    // accepts, or null.
    GAction* findSubAction(const GActionFilter& filter) const;
    // Removes the action from anywhere below this one; a sub-action that held
    // it and is left without any executor in its tree goes too. False when
    // the action is not below this one.
    bool removeSubAction(GAction* action);

private:
    // Sends the named message with "Action" = this to the executor and
    // returns its answer (0 without executor).
    int32_t tellExecutor(const char* message);

    bool undoable = false;
    CmRef<CmObject> executor;
    FString title;
    FString category;
    FString name;
    FNameAttributeList attributes;
    CmLinkedList subActions;
};
