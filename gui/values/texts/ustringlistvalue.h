#pragma once
// UStringListValue: a choice among a list of texts. The integer value is the
// selected index (-1 when nothing is selected) and its range follows the
// list: min 0 and max count - 1 after every insertion, -1 for both once the
// list is emptied. Adding the first entry to an empty list selects it; later
// insertions keep the selected entry selected where they can (insertFirst
// moves the index with it) or leave the index as it is. Menus, pop-ups and
// segmented controls bind to it; plug-in code fills it through IStringList.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "gui/values/interfaces/istringlist.h"
#include "gui/values/numbers/uintvalue.h"

class CmContainer;
class CmString;

class UStringListValue : public UIntDefValue, public IStringList
{
    CM_DECLARE_CLASS(UStringListValue, UIntDefValue)
public:
    // Index, min and max -1, default 0, then each text of the null-terminated
    // array (may be null) is added. Sub type 3.
    explicit UStringListValue(const char* const* texts = nullptr);
    // The integer fields and a clone of every entry.
    UStringListValue(const UStringListValue& other);

    // ----- own operations (also the IStringList face) --------------------------
    // Appends; announces.
    void addString(const char* text) override;
    // Before the first entry that compares greater (equal texts go after the
    // ones present); the index is not adjusted. Announces.
    virtual void addStringSorted(const char* text);
    void addStrings(const char* const* texts) override;
    // Replaces the entry and announces when the text differs.
    bool setStringAt(int32_t index, const char* text) override;
    // Prepends; the selected entry stays selected. Announces.
    virtual void insertFirst(const char* text);
    // Inserts before the entry at index (count appends); the index is not
    // adjusted. False, nothing changed, for an index outside 0 ... count.
    virtual bool insertAt(int32_t index, const char* text);
    // Empties the list; index, min and max become -1. Announces.
    void removeAll() override;
    // Removes the entry; max follows the count. False out of range.
    bool removeAt(int32_t index) override;
    int32_t getCount() override;
    // "" for an entry with an empty text; null when there is no entry.
    const char* getStringAt(int32_t index) override;
    bool contains(const char* text) override;

    // ----- UIntDefValue --------------------------------------------------------
    // The IStringList identifier gives that face with a reference; others as
    // UValue answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }
    // A 32-bit count and that many texts, appended to the entries present;
    // tells the controller and announces. A count or text that cannot be read
    // adds nothing and answers false.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    // The selected entry's text; empty when nothing is selected.
    void toString(FString& out) override;
    // Selects the first entry equal to the text and tells the controller; a
    // text not in the list changes nothing.
    void fromString(const char* text) override;

    // ----- non-virtual ---------------------------------------------------------
    // The first entry equal to the text (default case mode), or -1.
    int32_t indexOf(const char* text);
    // Adds every entry to the container (cloned when it owns its elements).
    void copyStringsTo(CmContainer& container);
    // As fromString, but sends nothing when the entry is already selected.
    void selectString(const char* text);

private:
    // Range set-up after an insertion, then the announcement.
    void followCount();
    CmString* entryAt(int32_t index) const;

    CmLinkedList entries;
};
