/*
 * Runs a tree of actions and turns each verb into a message to an executor. perform, undo and redo
 * go through the direct sub-actions, which go through their own in turn, and then call
 * tellExecutor for the action itself, whose answer they ignore. perform comes first, since it
 * settles which sub-actions stay and whether the action counts as undoable; undo and redo work on
 * what is left. Searches and removals recurse through the same list.
 */
#include "gui/commands/gaction.h"

#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "gui/commands/gactionfilter.h"
#include "gui/fonts/fontactionnames.h"

CM_DEFINE_CLASS(GAction, CmObject)

namespace
{

// The font table finds scheme fonts by an action's category and name; it
// learns them through these readers, installed while the program loads.
const char* categoryOf(CmObject* object)
{
    const GAction* action = cmCast<GAction>(object);
    return action ? action->getCategory().text() : nullptr;
}

const char* nameOf(CmObject* object)
{
    const GAction* action = cmCast<GAction>(object);
    return action ? action->getName().text() : nullptr;
}

struct FontActionNamesRegistration
{
    FontActionNamesRegistration() { FontActionNames::setReaders(&categoryOf, &nameOf); }
} fontActionNamesRegistration;

GAction* subActionOf(const CmLinkedList::Node* node)
{
    return static_cast<GAction*>(node->element);
}

}  // namespace

GAction::GAction() = default;

GAction::GAction(const char* category, const char* name) : category(category ? category : ""), name(name ? name : "")
{
    subActions.setOwnership(CmContainer::kOwned);
}

GAction::GAction(const GAction& other)
    : CmObject(other), undoable(other.undoable), executor(other.executor), title(other.title), category(other.category),
      name(other.name), subActions(other.subActions)
{
    if (other.attributes.getContainer())
        attributes.copyFrom(other.attributes);
}

GAction::~GAction() = default;

GAction* GAction::duplicate(const GAction& source)
{
    // This constructor makes the copy own its sub-actions, whatever the source does with its own.
    GAction* copy = new GAction(source.category.text(), source.name.text());
    copy->title = source.title;
    if (source.attributes.getContainer())
        copy->attributes.copyFrom(source.attributes);
    return copy;
}

bool GAction::setInt(const char* key, int64_t value)
{
    return attributes.setInt64(key, value);
}

bool GAction::setFloat(const char* key, double value)
{
    return attributes.setFloat(key, value);
}

bool GAction::setString(const char* key, const char* text)
{
    return attributes.setString(key, text, false);
}

bool GAction::setStringValue(const char* key, const FTypes::String& text)
{
    // A string without buffer is stored as an empty text here, while setString passes a null on as
    // it is.
    return attributes.setString(key, text.text() ? text.text() : "", false);
}

bool GAction::setObject(const char* key, CmObject* object, bool adopt)
{
    if (!adopt)
        return attributes.setObject(key, object, 0);
    // On failure nothing is released and the reference stays with the caller. A newly stored
    // object that arrives with count 1 goes to 2 in the list and back to 1 below.
    if (!attributes.setObject(key, object, 2))
        return false;
    // The list took a reference of its own (or already held the object):
    // the caller's reference is the one handed over.
    if (object)
        object->release();
    return true;
}

CmObject* GAction::getObject(const char* key) const
{
    return attributes.getObject(key);
}

void* GAction::getPointer(const char* key) const
{
    const FStringIDAttribute* attribute = attributes.findAttribute(key);
    // The kind is checked first, so a number or text under the same key gives null and is not read
    // as an address.
    return attribute && attribute->getKind() == FAttributeValue::kPointer ? attribute->getPointer() : nullptr;
}

int64_t GAction::getInt(const char* key) const
{
    const FStringIDAttribute* attribute = attributes.findAttribute(key);
    return attribute ? attribute->getInt64() : 0;
}

double GAction::getFloat(const char* key) const
{
    const FStringIDAttribute* attribute = attributes.findAttribute(key);
    return attribute ? attribute->getDouble() : 0.0;
}

const char* GAction::getString(const char* key) const
{
    const FStringIDAttribute* attribute = attributes.findAttribute(key);
    return attribute ? attribute->getString() : nullptr;
}

bool GAction::removeAttribute(const char* key)
{
    FStringIDAttribute* attribute = attributes.findAttribute(key);
    return attribute && attributes.getContainer()->remove(attribute);
}

void GAction::removeAllAttributes()
{
    if (CmOrderedArray* container = attributes.getContainer())
        container->removeAll();
}

bool GAction::addSubAction(GAction* action)
{
    return subActions.append(action);
}

int32_t GAction::tellExecutor(const char* message)
{
    if (!executor)
        return 0;
    CmRef<FMessage> request = CmRef<FMessage>::adopt(new FMessage(message));
    request->setObject("Action", this, 0);
    // The executor may drop the action's last other reference; the action
    // and its executor stay for the call.
    CmRef<CmObject> receiver = executor;
    return receiver->handleMessage(request.get());
}

bool GAction::perform()
{
    // Sub-actions to drop are only noted during the walk, because removing one at once would take
    // away the node from which the loop reads next. Of three sub-actions with one left not
    // undoable, two remain and this action becomes undoable.
    std::vector<GAction*> leftNothingToUndo;
    for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
    {
        GAction* sub = subActionOf(node);
        sub->perform();
        // The flag is read after perform because a sub-action may become undoable only while it
        // runs, as a group with remaining sub-actions does.
        if (!sub->isUndoable())
            leftNothingToUndo.push_back(sub);
    }
    for (GAction* sub : leftNothingToUndo)
        subActions.removeObject(sub);
    tellExecutor("Execute");
    if (!subActions.isEmpty())
        undoable = true;
    return true;
}

bool GAction::undo()
{
    std::vector<GAction*> reversed;
    reversed.reserve(size_t(subActions.getCount()));
    // Inserting at the front turns the list A, B, C into C, B, A, so later changes are reverted
    // before those they may build on.
    for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
        reversed.insert(reversed.begin(), subActionOf(node));
    for (GAction* sub : reversed)
        sub->undo();
    tellExecutor("Undo");
    return true;
}

bool GAction::redo()
{
    for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
        subActionOf(node)->redo();
    tellExecutor("Redo");
    return true;
}

bool GAction::getDescription(CmString& text)
{
    bool described = false;
    if (executor)
    {
        CmRef<FMessage> request = CmRef<FMessage>::adopt(new FMessage("Get Action Description"));
        request->setObject("Action", this, 0);
        request->setObject("String", &text, 0);
        CmRef<CmObject> receiver = executor;
        // Only the answer 1 counts. The sub-actions are asked in either case and extend the same
        // text.
        described = receiver->handleMessage(request.get()) == 1;
    }
    for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
        if (subActionOf(node)->getDescription(text))
            described = true;
    return described;
}

bool GAction::hasExecutor() const
{
    if (executor)
        return true;
    for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
        if (subActionOf(node)->hasExecutor())
            return true;
    return false;
}

bool GAction::containsExecutor(const CmObject* object) const
{
    // Without this test a null would match an action that has no executor, since the comparison
    // below would be null with null.
    if (!object)
        return false;
    if (executor.get() == object)
        return true;
    for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
        if (subActionOf(node)->containsExecutor(object))
            return true;
    return false;
}

int32_t GAction::countSubActions(bool deep) const
{
    // With two sub-actions, of which the first has three childless ones of its own, the plain
    // count is 2 and the deep one 2 + 3 + 0 = 5.
    int32_t count = subActions.getCount();
    if (deep)
        for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
            count += subActionOf(node)->countSubActions(true);
    return count;
}

void GAction::collectSubActions(CmContainer& container) const
{
    for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
    {
        container.add(subActionOf(node));
        subActionOf(node)->collectSubActions(container);
    }
}

GAction* GAction::findSubAction(const GActionFilter& filter) const
{
    for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
    {
        GAction* sub = subActionOf(node);
        // The sub-action is tested before its descendants. This action itself is not tested; a
        // caller that wants it included asks the filter first, as the processor does for its
        // entries.
        if (filter.matches(sub))
            return sub;
        if (GAction* found = sub->findSubAction(filter))
            return found;
    }
    return nullptr;
}

bool GAction::removeSubAction(GAction* action)
{
    if (!action || subActions.isEmpty())
        return false;
    // A direct sub-action goes at once; whether this action is still worth keeping is left to the
    // caller, which checks hasExecutor.
    if (subActions.contains(action))
        return subActions.removeObject(action);
    for (const CmLinkedList::Node* node = subActions.getHead(); node; node = node->next)
    {
        GAction* sub = subActionOf(node);
        if (sub->removeSubAction(action))
        {
            // A group without executor that held just the removed action has nothing left to do
            // and goes as well; one with another executor in its tree stays. The walk must end
            // here, since the node may be gone.
            if (!sub->hasExecutor())
                subActions.removeObject(sub);
            return true;
        }
    }
    return false;
}
