/*
 * Turns each export notification into at most one index entry; an empty content name falls back to
 * the path.
 */
#include "editor/main/ivsexporthook.h"

#include "engine/categories/vspatchcategoryindex.h"

void CategoryIndexFiller::itemExported(const char* nameInContent, const char* pathName, CategoryPair categories)
{
    const char* name = nameInContent && *nameInContent ? nameInContent : pathName;
    if (!index || !name || !*name)
        return;
    index->addEntry(name, categories);
}
