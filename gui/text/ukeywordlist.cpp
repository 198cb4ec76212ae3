/*
 * Collects words in a set, so repeats count once and null texts are skipped; the factory returns a
 * newly allocated list.
 */
#include "gui/text/ukeywordlist.h"

CM_DEFINE_CLASS(UKeywordList, CmObject)

UKeywordList::UKeywordList() : color(UColor::UColorNamed(18)) {}

UKeywordList* UKeywordList::UKeywordListFromWords(const char* const* words)
{
    UKeywordList* list = new UKeywordList;
    for (; words && *words; ++words)
        list->addKeyword(*words);
    return list;
}

void UKeywordList::addKeyword(const char* text)
{
    if (text)
        keywords.emplace(text);
}
