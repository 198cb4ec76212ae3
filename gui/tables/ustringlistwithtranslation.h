#pragma once
// UStringListWithTranslation: a string list whose rows, sorted by display
// text, show a display text (the translation or a given text) while a
// parallel list keeps a key text for every row in the order of adding. Each
// row is a CmStringWithId whose id indexes its key.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/tables/ustringlist.h"

class UStringListWithTranslation : public UStringList
{
    CM_DECLARE_CLASS_COMMON(UStringListWithTranslation, UStringList)
public:
    UStringListWithTranslation(const FTypes::Rect& frame, uint32_t options, const char* name);
    ~UStringListWithTranslation() override;

    // translate: the row shows the translation of text and the key is text;
    // otherwise the row shows text and the key is keyText.
    void addString(const char* text, bool translate, const char* keyText);
    using UStringList::addString;
    // display: the row's text; else its key. Null for a missing row.
    const CmString* getEntry(int32_t row, bool display) const;
    void removeAllStrings() override;

private:
    std::vector<CmRef<CmString>> keys;
};
