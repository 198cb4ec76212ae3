/*
 * Builds the history table: two columns, a GActionStackDef as the model and a UStackView that
 * takes over both and fills the view.
 */
#include "appframework/actionhistory/gactionstackview.h"

#include "appframework/actionhistory/gactionstackdef.h"
#include "appframework/actionhistory/ustackview.h"
#include "gui/language/utranslator.h"
#include "gui/tables/ucolumnlist.h"

CM_DEFINE_CLASS(GActionStackView, UView)

GActionStackView::GActionStackView(GActionProcessor* processor) : UView(FTypes::Rect(0, 0, kWidth, kHeight), nullptr)
{
    const int32_t width = getWidth();
    auto* columns = new UColumnList;
    columns->addColumn(width / 3, UTranslator::get().lookup("Action"), kMinimumColumnWidth, 0);
    columns->addColumn(width * 2, "", kMinimumColumnWidth, 0);
    stackDef = new GActionStackDef(processor);
    table = new UStackView(FTypes::Rect(0, 0, width, getHeight()), kTableStyle, stackDef, columns, kHeaderHeight);
    // Setting the count once is enough: undo and redo move actions between the stacks, so the sum
    // of both stays the same.
    table->setRowCount(stackDef->getRowCount());
    table->setAttachment(kAttachMask);
    addChild(table);
}
