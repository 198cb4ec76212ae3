/*
 * Loads, builds and saves the column list of the key listings. Loading and storing both copy, so
 * changes to a caller's list reach the defaults only through store.
 */
#include "appframework/commandeditor/keylistcolumns.h"

#include "base/object/cmcast.h"
#include "gui/tables/ucolumnlist.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

namespace keylistcolumns
{

FDefaults* group()
{
    FDefaultPool* pool = FDefaultPool::get();
    return pool ? pool->getGroup(kGroup, 0, true) : nullptr;
}

CmRef<UColumnList> copyStored()
{
    FDefaults* defaults = group();
    UColumnList* stored = defaults ? cmCast<UColumnList>(defaults->getObject(kKey)) : nullptr;
    if (!stored)
        return nullptr;
    // The new object's first reference passes to the CmRef, which releases it.
    return CmRef<UColumnList>::adopt(new UColumnList(*stored));
}

CmRef<UColumnList> makeDefault()
{
    CmRef<UColumnList> columns = CmRef<UColumnList>::adopt(new UColumnList(kDefaultOptions));
    columns->addColumn(100, "Keys", 50);
    columns->addColumn(100, "Categories", 50);
    columns->addColumn(150, "Commands", 50);
    return columns;
}

void store(const UColumnList& columns)
{
    // Without a defaults pool there is no group, and the call does nothing.
    if (FDefaults* defaults = group())
        defaults->setObject(kKey, new UColumnList(columns));
}

}  // namespace keylistcolumns
