/*
 * Shows a color theme as a two-column table above a free strip of kPresetHeight at the bottom. The
 * constructor builds the table and makes the view a dependent of the theme manager, which the
 * destructor undoes. colorThemeChanged then fits the row count and repaints. No pointer to the
 * table is kept: it is looked up as the first child on each use, so it must stay the first child.
 */
#include "gui/themes/ucolorthemeview.h"

#include "base/object/cmcast.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/themes/ucolortheme.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/themes/uthemematrixdef.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UColorThemeView, UView, nullptr, 0)

UColorThemeView::UColorThemeView(const FTypes::Rect& frame, UColorTheme* theme) : UView(frame)
{
    const int32_t width = getWidth();
    const int32_t height = getHeight();

    auto* columns = new UColumnList;
    columns->addColumn(kSwatchWidth, nullptr, 0, 0);
    columns->addColumn(width - kSwatchWidth, nullptr, 0, 0);
    auto* table = new UMatrixView(FTypes::Rect(0, 0, width, height - kPresetHeight), kTableOptions,
                                  new UThemeMatrixDef(theme), columns);
    table->setAttachment(kAttachMask);
    table->setRowHeight(kRowHeight);
    // One row more than the theme has items: 12 items give 13 rows, no theme gives 1.
    // colorThemeChanged must use the same sum.
    table->setRowCount((theme ? theme->getItemCount() : 0) + 1);
    addChild(table);

    UColorThemeManager::instance().addDependent(this, 0);
}

UColorThemeView::~UColorThemeView()
{
    UColorThemeManager::instance().removeDependent(this);
}

UMatrixView* UColorThemeView::getTable() const
{
    return cmCast<UMatrixView>(getFirstChild());
}

UThemeMatrixDef* UColorThemeView::getDefinition() const
{
    UMatrixView* table = getTable();
    return table ? cmCast<UThemeMatrixDef>(table->getDefinition()) : nullptr;
}

void UColorThemeView::colorThemeChanged(UColorTheme* theme, UColorThemeItem* item)
{
    UMatrixView* table = getTable();
    if (!table || !theme)
        return;
    table->setRowCount(theme->getItemCount() + 1);
    UThemeMatrixDef* definition = getDefinition();
    // A change to the item under edit ends here, with the row count set but nothing repainted.
    if (item && definition && item == definition->getEditedItem())
        return;
    table->invalidate();
    if (UWindow* window = cmCast<UWindow>(getWindow()))
        window->redraw();
}
