/*
 * Keeps an owned list of strings beside an inherited integer that serves as the index of the
 * selected one. The inserting methods change the list first, then fit the integer's range to the
 * new count through followCount, then announce. Lookups by text share indexOf, and fromString and
 * selectString turn its result into an index change that the controller hears about. The archive
 * form is a count followed by the texts, written and read in list order.
 */
#include "gui/values/texts/ustringlistvalue.h"

#include "base/object/cmref.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "base/text/cmstring.h"

CM_DEFINE_CLASS(UStringListValue, UIntDefValue)

constinit const FUID IStringList::iid(0xDF8E5839, 0x0F8549C9, 0x90CF0650, 0x359F5176);

UStringListValue::UStringListValue(const char* const* texts) : UIntDefValue(-1, -1, 0)
{
    // Ownership is set before the first string goes in, so the list is already responsible for the
    // strings that addStrings creates.
    entries.setOwnership(CmContainer::kOwned);
    addStrings(texts);
    setFlags(kEnabled | kChoiceList);
}

UStringListValue::UStringListValue(const UStringListValue& other)
    : UIntDefValue(other), IStringList(), entries(other.entries)
{
}

CmString* UStringListValue::entryAt(int32_t index) const
{
    return static_cast<CmString*>(entries.at(index));
}

namespace
{

// Walks the entries from the head; the list holds CmStrings only.
const CmString* textOf(const CmLinkedList::Node* node)
{
    return static_cast<const CmString*>(node->element);
}

// Null counts as the empty text, so looking for null finds an entry that holds "".
bool isSameText(const CmString& entry, const char* text)
{
    return entry.compareCString(text ? text : "", 0) == 0;
}

}  // namespace

// Sets the range only; the callers announce afterwards. After the first entry min goes from -1 to
// 0 and max is 0, so index 0 is the only one in range.
void UStringListValue::followCount()
{
    setMin(0);
    setMax(entries.getCount() - 1);
}

void UStringListValue::addString(const char* text)
{
    entries.append(new CmString(text));
    followCount();
    changed(kChanged);
}

// Relies on the entries being in order already, since the walk stops at the first greater one.
// Adding "b" to "a", "c" passes "a", stops at "c" with position 1 and inserts there; when no entry
// is greater, the text is appended.
void UStringListValue::addStringSorted(const char* text)
{
    int32_t position = 0;
    const CmLinkedList::Node* node = entries.getHead();
    for (; node; node = node->next, ++position)
        if (textOf(node)->compareCString(text ? text : "", 0) > 0)
            break;
    if (!node)
        entries.append(new CmString(text));
    else
        entries.insertAt(position, new CmString(text));
    followCount();
    changed(kChanged);
}

void UStringListValue::addStrings(const char* const* texts)
{
    if (!texts)
        return;
    for (; *texts; ++texts)
        addString(*texts);
}

bool UStringListValue::setStringAt(int32_t index, const char* text)
{
    const CmString* entry = entryAt(index);
    if (index < 0 || !entry)
        return false;
    // An equal text keeps the present entry object; the result says that the entry exists, not
    // that it changed.
    if (!isSameText(*entry, text))
    {
        entries.replaceAt(index, new CmString(text));
        changed(kChanged);
    }
    return true;
}

void UStringListValue::insertFirst(const char* text)
{
    // The entry selected before the insertion moves one place down; an empty
    // list has none, and the range set-up selects the new entry.
    const int32_t selected = entries.getCount() > 0 ? getValue() : -1;
    entries.prepend(new CmString(text));
    followCount();
    // The range has to grow before the index moves: with three entries and index 2 selected, max
    // has just gone from 2 to 3, so the new index 3 lies within it.
    if (selected >= 0)
        setValue(selected + 1);
    changed(kChanged);
}

bool UStringListValue::insertAt(int32_t index, const char* text)
{
    // The reference holds the new string until the list has accepted it. A refused index destroys
    // the string on return; after success detach leaves it to the list.
    CmRef<CmString> entry = CmRef<CmString>::adopt(new CmString(text));
    if (!entries.insertAt(index, entry.get()))
        return false;
    (void)entry.detach();
    followCount();
    changed(kChanged);
    return true;
}

void UStringListValue::removeAll()
{
    entries.removeAll();
    // min is lowered before max, so it does not lie above max in between.
    setMin(-1);
    setMax(-1);
    changed(kChanged);
}

bool UStringListValue::removeAt(int32_t index)
{
    if (index < 0 || index >= entries.getCount())
        return false;
    entries.removeAt(index);
    setMax(entries.getCount() - 1);
    return true;
}

int32_t UStringListValue::getCount()
{
    return entries.getCount();
}

const char* UStringListValue::getStringAt(int32_t index)
{
    const CmString* entry = index >= 0 ? entryAt(index) : nullptr;
    if (!entry)
        return nullptr;
    return entry->text() ? entry->text() : "";
}

bool UStringListValue::contains(const char* text)
{
    return indexOf(text) >= 0;
}

int32_t UStringListValue::queryInterface(const FUID& iid, void** object)
{
    // IStringList is a separate base, so the cast must supply that base's address rather than the
    // object's own. The reference added here is the caller's to release.
    if (object && iid == IStringList::iid)
    {
        addRef();
        *object = static_cast<IStringList*>(this);
        return kResultOk;
    }
    return UIntDefValue::queryInterface(iid, object);
}

bool UStringListValue::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    int32_t count = 0;
    if (!stream || !stream->readInt32(count) || count < 0)
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    // Read whole before anything is added: a short stream changes nothing.
    CmLinkedList read;
    // Owning the strings lets an early return free those already read.
    read.setOwnership(CmContainer::kOwned);
    for (int32_t i = 0; i < count; ++i)
    {
        CmRef<CmString> text = CmRef<CmString>::adopt(new CmString);
        if (!text->readFromArchive(archive))
        {
            // A more specific error set by the text's own read is kept.
            if (archive.getStatus() == 0)
                archive.setStatus(FArchive::kReadFailed);
            return false;
        }
        read.append(text.detach());
    }
    // takeFirst hands each string over without a copy, and taking from the front keeps the stored
    // order.
    while (CmObject* text = read.takeFirst())
        entries.append(text);
    setMax(entries.getCount() - 1);
    notifyController();
    changed(kChanged);
    return archive.getStatus() == 0;
}

bool UStringListValue::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeInt32(entries.getCount()))
        return false;
    for (const CmLinkedList::Node* node = entries.getHead(); node; node = node->next)
        if (!static_cast<CmString*>(node->element)->writeToArchive(archive))
            return false;
    return archive.getStatus() == 0;
}

void UStringListValue::toString(FString& out)
{
    const int32_t index = getValue();
    const CmString* entry = index >= 0 ? entryAt(index) : nullptr;
    if (entry)
        out.assignString(*entry);
    else
        out.assignCString("");
}

void UStringListValue::fromString(const char* text)
{
    if (getMax() == -1)
        return;
    const int32_t index = indexOf(text);
    // A text that is not found gives -1, which a min of 0 rejects here.
    if (index >= getMin() && index <= getMax())
        setValueAndNotify(index);
}

// With duplicates the earliest wins: in "a", "b", "a" the text "a" gives 0, so index 2 cannot be
// reached by text.
int32_t UStringListValue::indexOf(const char* text)
{
    int32_t index = 0;
    for (const CmLinkedList::Node* node = entries.getHead(); node; node = node->next, ++index)
        if (isSameText(*textOf(node), text))
            return index;
    return -1;
}

void UStringListValue::copyStringsTo(CmContainer& container)
{
    container.addAll(entries);
}

void UStringListValue::selectString(const char* text)
{
    const int32_t index = indexOf(text);
    if (index >= 0 && index != getValue())
        setValueAndNotify(index);
}
