/*
 * Keeps a key for each row added with a key, independent of where sorting puts the row. The key
 * goes to the end of a list and its index becomes the row string's id, so later inserts move rows
 * without touching the link; getEntry follows the id back.
 */
#include "gui/tables/ustringlistwithtranslation.h"

#include "base/object/cmcast.h"
#include "gui/language/utranslator.h"
#include "gui/tables/cmstringwithid.h"

CM_DEFINE_CLASS_RECORD(UStringListWithTranslation, UStringList, nullptr, 0)

UStringListWithTranslation::UStringListWithTranslation(const FTypes::Rect& frame, uint32_t options, const char* name)
    : UStringList(frame, options, 0, name)
{
}

UStringListWithTranslation::~UStringListWithTranslation()
{
    keys.clear();
}

void UStringListWithTranslation::addString(const char* text, bool translate, const char* keyText)
{
    const char* source = text ? text : "";
    const char* shown = source;
    if (translate)
        if (const char* translated = UTranslator::get().getTranslation(source))
            shown = translated;
    const char* key = translate ? source : (keyText ? keyText : "");
    // The key is kept before the row is inserted: the row count's followers
    // may already ask for it.
    const int32_t id = int32_t(keys.size());
    keys.push_back(CmRef<CmString>::adopt(new CmString(key)));
    insertEntry(sortedIndex(shown), CmRef<CmString>::adopt(new CmStringWithId(shown, id)));
}

const CmString* UStringListWithTranslation::getEntry(int32_t row, bool display) const
{
    const CmString* entry = entryAt(row);
    if (!entry || display)
        return entry;
    const CmStringWithId* withId = cmCast<CmStringWithId>(entry);
    // Rows added through the inherited addString may carry no id, and an id outside the keys has
    // no partner; both answer null.
    if (!withId || withId->getId() < 0 || withId->getId() >= int32_t(keys.size()))
        return nullptr;
    return keys[size_t(withId->getId())].get();
}

void UStringListWithTranslation::removeAllStrings()
{
    // With the keys gone, ids start at 0 again for the next row.
    keys.clear();
    UStringList::removeAllStrings();
}
