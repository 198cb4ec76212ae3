/*
 * Maps one flat index onto a tree of preset lists followed by hook entries, and turns changes of
 * that index into applied presets. setValue() stores the index and applyCurrent() hands the preset
 * to the storage, the target's attributes or the preset pointer; in the other direction update()
 * moves the index when the target itself changes. Storing and renaming go through checkName(),
 * whose result decides whether to ask again, stop or write. Folder-backed lists run through all of
 * this as a special case, because their objects are read anew and owned by the reader.
 */
#include "gui/presets/upresetlistvalue.h"

#include <cstdio>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/hostcontext/uhostlist.h"
#include "gui/presets/ipresetvaluehook.h"
#include "gui/presets/presettree.h"
#include "io/settings/presets/fpreset.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpointerlist.h"
#include "io/settings/presets/ipresetstorage.h"

constinit const FUID IPresetValueHook::iid(0x5D7CEF77, 0x3A1048BE, 0xB6E0C914, 0x9579F055);

CM_DEFINE_CLASS(UPresetListValue, UValue)

namespace
{

// Serves as a printf format in toString(), so a translation must keep exactly one %d.
UTranslatableText presetNumberText = {"Preset %d"};
UTranslatableText invalidText = {"Preset is invalid!"};
UTranslatableText okText = {"OK"};
UTranslatableText cancelText = {"Cancel"};
UTranslatableText overwriteText = {"Overwrite"};
UTranslatableText presetNameTitleText = {"Type In Preset Name"};
UTranslatableText presetNamePromptText = {"Name"};
// Also a printf format, like the next text: a translation must keep its single %s for the name.
UTranslatableText overwriteQuestion = {"There already is a preset named\n\"%s\"!\nDo you want to overwrite it?"};
UTranslatableText readOnlyQuestion = {
    "There already is a preset named\n\"%s\"!\nIt is read only. You can not overwrite it!"};

// The texts of the name questions are cut at this size.
constexpr size_t kQuestionSize = 1024;
// The "Preset %d" text is cut at this size.
constexpr size_t kNumberTextSize = 100;

bool isFolderList(FPresetList* list)
{
    return list && list->getKind() == FPresetList::kFolder;
}

// The hook's IPresetValueHook with a reference, or null.
CmRef<IPresetValueHook> hookInterface(FUnknown* object)
{
    // The reference that queryInterface() adds is adopted below, so callers need no release of
    // their own.
    void* face = nullptr;
    if (!object || object->queryInterface(IPresetValueHook::iid, &face) != kResultOk || !face)
        return nullptr;
    return CmRef<IPresetValueHook>::adopt(static_cast<IPresetValueHook*>(face));
}

// The object of preset index of list with a reference for the caller: a
// folder-backed list reads it anew, the others lend theirs.
CmRef<CmObject> presetObject(FPresetList* list, int32_t index)
{
    CmObject* object = list->getObject(index);
    return isFolderList(list) ? CmRef<CmObject>::adopt(object) : CmRef<CmObject>::retain(object);
}

}  // namespace

UPresetListValue::UPresetListValue() : UPresetListValue(nullptr, nullptr, nullptr) {}

UPresetListValue::UPresetListValue(CmObject* subject, FPresetList* root, IPresetStorage* storage)
    : subject(subject), root(root), storage(storage), hooks(new UHostList)
{
    if (root)
        root->addRefForUse();
}

UPresetListValue::UPresetListValue(CmObject* target, FPresetList* root, int16_t mode)
    : mode(mode), root(root), hooks(new UHostList)
{
    if (root)
        root->addRefForUse();
    if (target)
    {
        // The pointer must be set before update() is called, because update() passes over an
        // object that is not the pointer's target.
        pointer.set(target, this);
        // Notifications are held back while the initial index is found, then put back to the state
        // they had before.
        const bool wasMuted = hasFlag(kMuted);
        setNotifying(false);
        update(target, kChanged);
        setNotifying(!wasMuted);
    }
}

UPresetListValue::UPresetListValue(const UPresetListValue& other)
    : UValue(other), current(other.current), mode(other.mode), subject(other.subject), root(other.root),
      storage(other.storage), hooks(new UHostList(*other.hooks))
{
    if (root)
        root->addRefForUse();
    // The pointer is set anew instead of copied, so that its owner is this value and not the other
    // one.
    if (other.pointer.getTarget())
        pointer.set(other.pointer.getTarget(), this);
}

UPresetListValue::~UPresetListValue()
{
    // Pairs with the addRefForUse() that each constructor makes for a non-null root.
    if (root)
        root->releaseFromUse();
    hooks->release();
    pointer.setTarget(nullptr);
}

// ----- the tree --------------------------------------------------------------------

bool UPresetListValue::locate(int32_t index, FPresetList*& list, int32_t& indexInList)
{
    return locatePreset(root, index, list, indexInList);
}

int32_t UPresetListValue::getPresetCount()
{
    if (!root)
        return 0;
    if (root->getSubListCount() == 0)
        return root->getCount();
    // Sums the whole tree: a root with 4 presets and sub-lists with 3 and 2 give 9.
    int32_t total = 0;
    walkPresetTree(root,
                   [&](FPresetList* each)
                   {
                       total += each->getCount();
                       return true;
                   });
    return total;
}

int32_t UPresetListValue::getListOffset(FPresetList* list)
{
    if (!root || !list)
        return -1;
    // Adds up the presets of the lists visited before the wanted one. With 4 presets in the root
    // and 3 in the first sub-list, the second sub-list starts at 7; the root itself starts at 0.
    // Returning false ends the walk.
    int32_t offset = 0;
    int32_t found = -1;
    walkPresetTree(root,
                   [&](FPresetList* each)
                   {
                       if (each == list)
                       {
                           found = offset;
                           return false;
                       }
                       offset += each->getCount();
                       return true;
                   });
    return found;
}

int32_t UPresetListValue::hookEntryCount()
{
    int32_t total = 0;
    // Objects without the hook interface take up no index. The loops in toString() and setValue()
    // skip them in the same way, and all three must agree or entries would shift.
    for (int32_t i = 0; i < hooks->getCount(); i++)
        if (CmRef<IPresetValueHook> hook = hookInterface(hooks->getAt(i)))
            total += hook->getEntryCount() + 1;
    return total;
}

void UPresetListValue::addHook(FUnknown* hook)
{
    if (!hook)
        return;
    hooks->add(hook);
    hook->release();
}

// ----- the value -------------------------------------------------------------------

int32_t UPresetListValue::getMin()
{
    return hasFlag(kMuted) ? 0 : -1;
}

int32_t UPresetListValue::getMax()
{
    // With 5 presets and one hook of 3 entries this gives 5 - 1 + 4 = 8: index 5 is the separator,
    // 6 to 8 are the entries. With neither presets nor hooks it is -1, which leaves only the empty
    // selection.
    return getPresetCount() - 1 + hookEntryCount();
}

void UPresetListValue::toString(FString& out)
{
    // Cleared first, so that a preset that cannot be located or an index past the last entry
    // yields an empty text.
    out = "";
    const int32_t presets = getPresetCount();
    if (current == -1)
    {
        out = "-";
        return;
    }
    if (current < presets)
    {
        FPresetList* list = nullptr;
        int32_t index = -1;
        if (!locate(current, list, index))
            return;
        const char* name = list->getName(index);
        // Declared outside the branch below because name may point into it until the text is
        // built.
        char numbered[kNumberTextSize];
        if (!name || !*name)
        {
            // The number is the flat index plus one, not the position in the sub-list: index 7
            // reads as "Preset 8".
            std::snprintf(numbered, sizeof(numbered), getTranslatedText(presetNumberText), int(current + 1));
            name = numbered;
        }
        if (list != root)
        {
            out = list->getListName();
            out.appendCString(" - ");
            out.appendCString(name);
        }
        else
            out = name;
        return;
    }
    // From here on start is the flat index of the current hook's separator. An unmuted setValue()
    // does not store a hook entry, but a muted one can step through these indices to read their
    // texts.
    int32_t start = presets;
    for (int32_t i = 0; i < hooks->getCount(); i++)
    {
        CmRef<IPresetValueHook> hook = hookInterface(hooks->getAt(i));
        if (!hook)
            continue;
        const int32_t count = hook->getEntryCount();
        if (current == start)
        {
            out = kSeparator;
            return;
        }
        if (current <= start + count)
        {
            // With 5 presets, index 6 becomes entry 6 - 5 - 1 = 0, the first after the separator.
            const char* name = hook->getEntryName(current - start - 1);
            out = name ? name : "";
            return;
        }
        start += count + 1;
    }
}

void UPresetListValue::setValue(int32_t value)
{
    // While muted the index is neither clamped, applied nor announced, so entries can be visited
    // without side effects.
    if (hasFlag(kMuted))
    {
        current = value;
        return;
    }
    const int32_t max = getMax();
    const int32_t chosen = value < -1 ? -1 : (value > max ? max : value);
    const int32_t presets = getPresetCount();
    if (chosen < presets)
    {
        // Selecting the same preset again restores its state but sends no change from here, as the
        // index stays the same.
        if (chosen == current)
        {
            applyCurrent();
            return;
        }
        // applyCurrent() works on current, so the index is stored first. A refused preset sets it
        // back to -1 before the change below is announced.
        current = chosen;
        applyCurrent();
        changed(kChanged);
        return;
    }
    // Held for the call: a hook entry may end in anything, also in the
    // last reference to this value going.
    CmRef<UPresetListValue> self = CmRef<UPresetListValue>::retain(this);
    CmRef<UHostList> list = CmRef<UHostList>::retain(hooks);
    int32_t start = presets;
    for (int32_t i = 0; i < list->getCount(); i++)
    {
        CmRef<IPresetValueHook> hook = hookInterface(list->getAt(i));
        if (!hook)
            continue;
        const int32_t count = hook->getEntryCount();
        if (chosen <= start + count)
        {
            // With 5 presets and a hook of 3 entries, index 7 passes entry 7 - 5 - 1 = 1. The
            // separator, index 5, passes -1, so a hook has to accept that as well.
            hook->selectEntry(chosen - start - 1, subject, storage);
            return;
        }
        start += count + 1;
    }
}

int32_t UPresetListValue::handleMessage(FMessage* message)
{
    if (message && message->isName("MenuSelect"))
        setValue(int32_t(message->getInt("Tag")));
    return 1;
}

void UPresetListValue::fromString(const char* text)
{
    renameTo(text);
}

bool UPresetListValue::isCurrentWritable()
{
    FPresetList* list = nullptr;
    int32_t index = -1;
    return locate(current, list, index) && list->isModifiable(index);
}

// ----- applying --------------------------------------------------------------------

void UPresetListValue::refuseCurrent()
{
    UAlert::showCautionAlert(getTranslatedText(invalidText), getTranslatedText(okText));
    current = -1;
    changed(kChanged);
}

// Relies on applyCurrent() for a non-null object and an existing target; both are used here
// without a check.
bool UPresetListValue::replaceTarget(FPresetList* list, CmObject* object)
{
    CmObject* target = pointer.getTarget();
    // Only a preset of the target's own class may take its place.
    if (object->getClassInfo() != target->getClassInfo())
        return false;
    // An object from a folder-backed list was read for this call and can become the target itself.
    // Other lists lend the stored preset, so a clone is used; otherwise later edits of the target
    // would change the preset.
    CmRef<CmObject> replacement =
        isFolderList(list) ? CmRef<CmObject>::retain(object) : CmRef<CmObject>::adopt(object->clone());
    if (!replacement)
        return false;
    if (FPresetPointerList::instance())
        pointer.applyValue(replacement.get(), this);
    // Covers the case where the pointer still holds the old target, for example when there is no
    // pointer list. The comparison comes first because the old target may be gone after
    // applyValue(), and it is only used if the pointer still has it. An FMultiPreset target stays
    // in place.
    if (pointer.getTarget() == target && !target->isKindOf("FMultiPreset"))
        pointer.setTarget(replacement.get());
    return true;
}

bool UPresetListValue::applyCurrent()
{
    FPresetList* list = nullptr;
    int32_t index = -1;
    if (!locate(current, list, index))
        return false;
    // The list may go while the preset is applied (a pointer's owner may drop
    // its value); the object read for the occasion goes at the end.
    CmRef<CmObject> object = presetObject(list, index);
    if (!object)
    {
        refuseCurrent();
        return false;
    }
    // A storage takes precedence over the target and the mode.
    if (storage)
    {
        storage->applyPresetData(subject, object.get());
        return true;
    }
    CmObject* target = pointer.getTarget();
    if (!target)
        return true;
    if (mode == kAttributeMode)
    {
        if (FAttributes* attributes = cmCast<FAttributes>(object.get()))
            target->readFromAttributes(*attributes);
        // The target's state was read in place, so its dependents are told here; update() does not
        // search for a matching preset in attribute mode.
        target->changed(kChanged);
        return true;
    }
    if (!replaceTarget(list, object.get()))
    {
        refuseCurrent();
        return false;
    }
    return true;
}

void UPresetListValue::update(CmObject* changedObject, int32_t message)
{
    // Folder-backed lists must stay out of the search below: their getObject() hands over a
    // reference, which the loop does not release.
    if (!changedObject || changedObject != pointer.getTarget() || isFolderList(root) || mode == kAttributeMode || !root)
    {
        UValue::update(changedObject, message);
        return;
    }
    // Only the root's own presets are compared, and these come first in the flat index, so i needs
    // no offset. Of several equal presets the first wins. A target edited away from every preset
    // leaves -1, and nothing is applied in either case.
    int32_t found = -1;
    for (int32_t i = 0; i < root->getCount(); i++)
    {
        CmObject* preset = root->getObject(i);
        if (preset && preset->isEqual(*changedObject))
        {
            found = i;
            break;
        }
    }
    if (found != current)
    {
        current = found;
        changed(kChanged);
    }
}

// ----- names -----------------------------------------------------------------------

int32_t UPresetListValue::checkName(FPresetList* list, const char* name, bool overwrite)
{
    // An empty name is sent back to the dialog without a question.
    if (!name || !*name)
        return kAskAgain;
    if (!list)
        return kNewName;
    int32_t found = -1;
    for (int32_t i = 0; i < list->getCount() && found < 0; i++)
        if (isSamePresetName(list->getName(i), name))
            found = i;
    if (found < 0)
        return kNewName;
    char question[kQuestionSize];
    // An index is returned only on this path, so a caller that passes false for overwrite never
    // has to deal with one.
    if (overwrite && list->isModifiable(found))
    {
        std::snprintf(question, sizeof(question), getTranslatedText(overwriteQuestion), name);
        const int32_t answer =
            UAlert::showCautionAlert(question, getTranslatedText(overwriteText), getTranslatedText(cancelText));
        // Answer 1 is the first button; any other answer gives up the whole operation.
        return answer == 1 ? found : kNameCancelled;
    }
    std::snprintf(question, sizeof(question), getTranslatedText(readOnlyQuestion), name);
    const int32_t answer = UAlert::showCautionAlert(question, getTranslatedText(okText), getTranslatedText(cancelText));
    return answer == 1 ? kAskAgain : kNameCancelled;
}

bool UPresetListValue::renameTo(const char* text)
{
    FPresetList* list = nullptr;
    int32_t index = -1;
    if (!text || !*text || !locate(current, list, index) || !list->isModifiable(index))
        return false;
    // The preset's own entry is left out, since its present name is no clash.
    for (int32_t i = 0; i < list->getCount(); i++)
        if (i != index && isSamePresetName(list->getName(i), text))
            return false;
    // An unchanged name succeeds without writing to the list or announcing a change.
    if (isSamePresetName(list->getName(index), text))
        return true;
    if (!list->rename(index, text))
        return false;
    changed(kChanged);
    return true;
}

bool UPresetListValue::rename()
{
    FPresetList* list = nullptr;
    int32_t index = -1;
    if (!locate(current, list, index) || !list->isModifiable(index))
        return false;
    // A copy, so that the proposal and the comparison do not depend on the list's own text while
    // the dialog is open.
    const FString oldName(list->getName(index));
    for (;;)
    {
        FTypes::String entered;
        if (!UCommonDialog::runInputDialog(getTranslatedText(presetNameTitleText),
                                           getTranslatedText(presetNamePromptText),
                                           oldName.text() ? oldName.text() : "", entered, false))
            return false;
        // Tested before checkName(), which would otherwise find the preset's own name and report
        // it as taken.
        if (isSamePresetName(entered.text(), oldName.text()))
            return true;
        const int32_t answer = checkName(list, entered.text(), false);
        if (answer == kNameCancelled)
            return false;
        // The dialog opens again with the old name, not with the one just refused.
        if (answer == kAskAgain)
            continue;
        if (!list->rename(index, entered.text()))
            return false;
        changed(kChanged);
        return true;
    }
}

// ----- storing and removing ------------------------------------------------------

CmObject* UPresetListValue::makePresetObject(FPresetList* list, const char* name)
{
    // Made only now, once the name is known: the storage gets the name as
    // the preset's subject.
    if (storage)
    {
        // The name object is needed only for the call. Here as in the branches below, the caller
        // receives a reference of its own to the result.
        CmRef<CmString> named = CmRef<CmString>::adopt(new CmString(name ? name : ""));
        return storage->createPresetData(named.get());
    }
    CmObject* target = pointer.getTarget();
    if (!target)
        return nullptr;
    if (mode == kAttributeMode)
    {
        CmRef<FAttributes> attributes = CmRef<FAttributes>::adopt(new FAttributes);
        // If the target cannot write its state, the attribute set is freed on return and the
        // caller gets null.
        return target->writeToAttributes(*attributes) ? attributes.detach() : nullptr;
    }
    if (isFolderList(list))
    {
        // Such a list only writes the object to a file, so the target itself will do, with a
        // reference added for the caller to release.
        target->addRef();
        return target;
    }
    // The list keeps this object, so it must be separate from the target, which goes on changing.
    return target->clone();
}

bool UPresetListValue::store(const char* title)
{
    if (!root)
        return false;
    // Made before the question unless it has to wait for the name.
    const bool deferred = storage && !subject && hasFlag(kDeferredCreation);
    CmRef<CmObject> object;
    if (storage && !deferred)
    {
        object = CmRef<CmObject>::adopt(storage->createPresetData(subject));
        // A storage that delivers nothing ends the command before the user is asked for a name.
        if (!object)
            return false;
    }

    FPresetList* list = nullptr;
    int32_t index = -1;
    // Without a selected preset the new one goes to the root list, and index -1 leaves the
    // proposal empty.
    if (!locate(current, list, index))
    {
        list = root;
        index = -1;
    }
    FString proposal;
    // The name of a read-only preset is not proposed, because storing under it would be refused.
    if (index >= 0 && list->isModifiable(index))
        proposal = list->getName(index);

    FTypes::String entered;
    int32_t answer = kAskAgain;
    // Runs again after an empty name or after OK on the read-only question. It ends with -1 for a
    // new name or with the index to overwrite.
    while (answer == kAskAgain)
    {
        if (!UCommonDialog::runInputDialog(title ? title : getTranslatedText(presetNameTitleText),
                                           getTranslatedText(presetNamePromptText),
                                           proposal.text() ? proposal.text() : "", entered, false))
            return false;
        answer = checkName(list, entered.text(), true);
        if (answer == kNameCancelled)
            return false;
    }

    // Still missing when creation was deferred or there is no storage. It is made before the old
    // preset is removed, so a failure here costs no stored preset.
    if (!object)
    {
        object = CmRef<CmObject>::adopt(makePresetObject(list, entered.text()));
        if (!object)
            return false;
    }
    // Overwriting is a removal followed by an insertion at the same index. In a list of 5, answer
    // 2 leaves 4 presets, and the new one goes back to place 2. A new name has answer -1, so
    // nothing is removed.
    if (answer >= 0)
        list->remove(answer);
    // The overwritten preset's place, or the end.
    const int32_t place = answer >= 0 && answer <= list->getCount() ? answer : -1;
    // A folder-backed list writes the object to its file and keeps nothing;
    // the others take the reference over.
    const int32_t added = isFolderList(list) ? list->add(object.get(), entered.text(), true, place)
                                             : list->add(object.detach(), entered.text(), true, place);
    if (added < 0)
        return false;
    // Turns the list's index into a flat one: place 2 in a sub-list that starts at 4 becomes 6.
    // The index is set directly, without applying, because the preset was made from the present
    // state.
    current = added + getListOffset(list);
    changed(kChanged);
    return true;
}

bool UPresetListValue::remove()
{
    if (current == -1)
        return false;
    FPresetList* list = nullptr;
    int32_t index = -1;
    // The result of the removal is not examined, so the selection is cleared even if the list
    // keeps the preset.
    if (locate(current, list, index))
        list->remove(index);
    // The index was not -1 before, so an unmuted value also announces the change here.
    setValue(-1);
    return true;
}
