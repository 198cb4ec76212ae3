/*
 * Lays out the theme's item table above its preset view and keeps the table in step with the
 * theme. The constructor registers with the theme manager, whose change calls arrive in
 * colorThemeChanged. The getters find the two parts by their place among the children, so the
 * table has to be added first and the preset view second.
 */
#include "gui/themeeditor/ucolorthemeview.h"

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/presets/upresetview.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/themes/ucolortheme.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/themeeditor/uthemematrixdef.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UColorThemeView, UView, nullptr, 0)

UColorThemeView::UColorThemeView(const FTypes::Rect& frame, UColorTheme* theme) : UView(frame)
{
    const int32_t width = getWidth();
    const int32_t height = getHeight();

    auto* columns = new UColumnList;
    // The two columns share out the width: a frame of 380 by 250 gives columns of 20 and 360 and a
    // table 190 high.
    columns->addColumn(kSwatchWidth, nullptr, 0, 0);
    columns->addColumn(width - kSwatchWidth, nullptr, 0, 0);
    auto* table = new UMatrixView(FTypes::Rect(0, 0, width, height - kPresetHeight), kTableOptions,
                                  new UThemeMatrixDef(theme), columns);
    table->setAttachment(kAttachMask);
    table->setRowHeight(kRowHeight);
    // There is one row more than there are items, for the row that adds an item; without a theme
    // that row stands alone.
    table->setRowCount((theme ? theme->getItemCount() : 0) + 1);
    addChild(table);

    // The preset view under the table stores and recalls the theme through
    // the manager; it keeps its own reference to the value.
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t margin = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    UColorThemeManager& manager = UColorThemeManager::instance();
    auto value =
        CmRef<UPresetListValue>::adopt(new UPresetListValue(theme, theme ? theme->getPresetList() : nullptr, &manager));
    const URect& tableRect = table->getRect();
    auto* presets = new UPresetView(FTypes::Point(tableRect.left, tableRect.bottom + margin), value.get(), true);
    presets->setAttachment(kAttachBottom);
    addChild(presets);

    // Registration comes last, when the children that a change call needs are in place.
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

UPresetView* UColorThemeView::getPresetView() const
{
    UView* table = getFirstChild();
    return table ? cmCast<UPresetView>(getNextSibling(table)) : nullptr;
}

void UColorThemeView::colorThemeChanged(UColorTheme* theme, UColorThemeItem* item)
{
    UMatrixView* table = getTable();
    if (!table || !theme)
        return;
    // The row count is updated even for the item being edited, whose repaint is then left to
    // UThemeMatrixDef::update. A null item leads to a full repaint.
    table->setRowCount(theme->getItemCount() + 1);
    UThemeMatrixDef* definition = getDefinition();
    if (item && definition && item == definition->getEditedItem())
        return;
    table->invalidate();
    if (UWindow* window = cmCast<UWindow>(getWindow()))
        window->redraw();
}
