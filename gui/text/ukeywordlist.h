#pragma once
// UKeywordList: words that a text stream viewer draws in the list's colour.
// Lookup is by exact, case-sensitive text and copies nothing.

#include <set>
#include <string>
#include <string_view>

#include "base/object/cmobject.h"
#include "gui/drawing/ucolor.h"

class UKeywordList : public CmObject
{
    CM_DECLARE_CLASS(UKeywordList, CmObject)
public:
    // No keywords; the colour is named colour 18.
    UKeywordList();
    // Each text of a null-terminated array (null: none).
    static UKeywordList* UKeywordListFromWords(const char* const* words);
    UKeywordList(const UKeywordList& other) = default;
    UKeywordList& operator=(const UKeywordList&) = delete;

    void addKeyword(const char* text);
    bool contains(std::string_view text) const { return keywords.find(text) != keywords.end(); }
    int32_t getCount() const { return static_cast<int32_t>(keywords.size()); }
    const UColor& getColor() const { return color; }
    void setColor(const UColor& newColor) { color = newColor; }

private:
    UColor color;
    std::set<std::string, std::less<>> keywords;
};
