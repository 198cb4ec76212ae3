/*
 * Answers two messages in turn: the one for a context menu, to which it appends two commands aimed
 * at this view, and the one a chosen command sends back, whose tag picks the change. Both steps
 * work on the bit set when one was given and on the matrix view's own selection otherwise, so the
 * counts that enable the items and the change that follows concern the same rows.
 */
#include "gui/tables/uselectallnoneview.h"

#include "base/containers/cmbitset.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/language/utranslator.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/tables/umatrixview.h"

CM_DEFINE_CLASS_RECORD(USelectAllNoneView, UView, nullptr, 0)

USelectAllNoneView::USelectAllNoneView(UMatrixView* matrixView, CmBitSet* selection)
    : UView(matrixView ? URect(0, 0, matrixView->getRect().right - matrixView->getRect().left,
                               matrixView->getRect().bottom - matrixView->getRect().top)
                       : URect()),
      matrixView(matrixView), selection(selection)
{
    setAttachment(kAttachMask);
}

// A given bit set takes precedence, and its bit count then stands for the number of rows. With
// neither source both results are 0, which leaves both menu items disabled.
void USelectAllNoneView::count(int32_t& selected, int32_t& rows) const
{
    selected = 0;
    rows = 0;
    if (selection)
    {
        rows = selection->getBitCount();
        selected = selection->countSet(-1);
    }
    else if (matrixView)
    {
        rows = matrixView->getRowCount();
        for (int32_t row = 0; row < rows; row++)
            if (matrixView->isRowSelected(row))
                selected++;
    }
}

int32_t USelectAllNoneView::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("ContextMenu"))
    {
        UContextMenu* menu = cmCast<UContextMenu>(message->getObject("ContextMenu"));
        if (!menu || !message->getObject("Where"))
            return -1;
        // The separator divides the two items from earlier ones; an empty menu gets none, so it
        // does not open with a line.
        if (menu->countItems() > 0)
            menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        int32_t selected = 0;
        int32_t rows = 0;
        count(selected, rows);
        UTranslator& translator = UTranslator::get();
        // With 5 rows, 2 selected enable both items, 5 selected only "Select None", and 0 selected
        // only "Select All".
        if (UCommandMenuItem* all = menu->addCommandItem(translator.lookup("Select All"), kSelectAllTag, this, nullptr,
                                                         UMenuItem::kFixedEnable))
            all->setEnabled(selected < rows);
        if (UCommandMenuItem* none = menu->addCommandItem(translator.lookup("Select None"), kSelectNoneTag, this,
                                                          nullptr, UMenuItem::kFixedEnable))
            none->setEnabled(selected > 0);
        return 2;
    }
    if (message->isName("MenuSelect"))
    {
        const int64_t tag = message->getInt("Tag");
        if (tag == kSelectAllTag || tag == kSelectNoneTag)
        {
            if (selection)
            {
                if (tag == kSelectAllTag)
                    selection->setAll();
                else
                    selection->clearAll();
            }
            else if (matrixView)
            {
                if (tag == kSelectAllTag)
                    matrixView->selectAll();
                else
                    matrixView->deselectAll();
            }
            // The matrix view does not see a change to the caller's bit set, so it has to be
            // redrawn from here.
            if (matrixView)
                matrixView->invalidate();
        }
        return 1;
    }
    return 0;
}
