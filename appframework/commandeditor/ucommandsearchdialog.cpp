/*
 * Turns the text typed into the field into a wildcard search over the manager's commands and shows
 * the hits in a table. A change of the text value arrives in update(), which runs search(); that
 * refills results, the same list from which the table's definition takes its rows. List and table
 * therefore change together: code that refills results must also reset the selection and the row
 * count. getSelectedResult() maps the selected row back to its record.
 */
#include "appframework/commandeditor/ucommandsearchdialog.h"

#include "appframework/commandeditor/keylistcolumns.h"
#include "appframework/commandeditor/pkeywindowdef.h"
#include "base/object/cmcast.h"
#include "base/text/cmregularexpression.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/text/utextedit.h"
#include "gui/values/texts/ustringvalue.h"

CM_DEFINE_CLASS_RECORD(
    UCommandSearchDialog, UModalDialog, []() -> CmObject* { return new UCommandSearchDialog; }, 0)

namespace
{

constexpr int32_t kFieldWidth = 200;
constexpr int32_t kFieldHeight = 20;
constexpr int32_t kMaximumSize = 5000;
constexpr int32_t kMinimumHeight = 100;
// Options of the text field: framed, no title.
constexpr uint32_t kFieldOptions = 0x3;
// Options of the results table: title, border, both bars, exclusive
// selection.
constexpr uint32_t kTableOptions = UScrollView::kHorizontalBar | UScrollView::kVerticalBar | UScrollView::kTitle |
                                   UScrollView::kBorder | UMatrixView::kSelect | UMatrixView::kExclusive;

// The string library compares ignoring case while it lives, and puts back
// the mode it found on every path.
class IgnoreCaseScope
{
public:
    IgnoreCaseScope() : previous(FTypes::String::getDefaultCaseMode()) { FTypes::String::setDefaultCaseMode(0); }
    IgnoreCaseScope(const IgnoreCaseScope&) = delete;
    IgnoreCaseScope& operator=(const IgnoreCaseScope&) = delete;
    ~IgnoreCaseScope() { FTypes::String::setDefaultCaseMode(previous); }

private:
    int32_t previous;
};

}  // namespace

UCommandSearchDialog::UCommandSearchDialog() : UCommandSearchDialog(GCommandManager::instance()) {}

UCommandSearchDialog::UCommandSearchDialog(GCommandManager* manager)
    : UModalDialog(FTypes::Rect(0, 0, kWidth, kHeight), int32_t(kStyle), translated("Search Key Command")),
      manager(manager), searchText(CmRef<UStringValue>::adopt(new UStringValue("")))
{
    // search() creates the records with new, so the list has to own them for removeAll() to free
    // them.
    results.setOwnership(CmContainer::kOwned);
    UScheme* scheme = getScheme();
    const int32_t margin = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    const int32_t buttonHeight = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    const int32_t rowHeight = scheme ? scheme->getMetric(kMetricRowHeight) : 0;

    addChild(new UTextEdit(FTypes::Rect(margin, margin, margin + kFieldWidth, margin + kFieldHeight), kFieldOptions,
                           searchText.get(), nullptr, UTextDisplay::kWidthFromTitle));

    CmRef<UColumnList> columns = keylistcolumns::copyStored();
    if (!columns)
        columns = keylistcolumns::makeDefault();
    // The table begins one margin below the field: with a margin of 8 its top is 2 * 8 + 20 = 36,
    // and the field ends at 28. At the bottom it leaves the button height and two margins free.
    const FTypes::Rect tableRect(margin, 2 * margin + kFieldHeight, getWidth() - margin,
                                 getHeight() - buttonHeight - 2 * margin);
    table = new UMatrixView(tableRect, kTableOptions, new PKeyWindowDef(&results), columns.detach());
    if (rowHeight > 0)
    {
        table->setRowHeight(rowHeight);
        table->setUnits(table->getHorizontalUnit(), rowHeight);
    }
    table->setAttachment(kAttachMask);
    addChild(table);

    sizeToFit(margin, buttonHeight + 2 * margin);
    addOkCancelButtons(kOkTag, kNoCancel, nullptr);
    addHelpButton(kHelpTopic);
    setSizeLimits(FTypes::Rect(kWidth, kMinimumHeight, kMaximumSize, kMaximumSize));
    // search() uses the table without a null test, so the text value is connected after the table
    // exists.
    searchText->setController(this, 0, false);
}

UCommandSearchDialog::~UCommandSearchDialog()
{
    // The value is reference counted and can outlive the dialog in another holder; a change after
    // that must not call update() on a destroyed object.
    searchText->setController(nullptr, 0, false);
}

void UCommandSearchDialog::update(CmObject* subject, int32_t)
{
    // The text value is recognised by identity first, so its own tag plays no part in the test for
    // OK.
    if (subject == searchText.get())
        search();
    else if (UValue* value = cmCast<UValue>(subject))
        if (value->getTag() == kOkTag)
            close();
}

void UCommandSearchDialog::search()
{
    // Frees the records of the search before, which ends the life of a pointer that
    // getSelectedResult() returned earlier. With an empty text the list stays empty and the table
    // is set to 0 rows below.
    results.removeAll();
    const FString& text = searchText->getString();
    if (!text.isEmpty() && manager)
    {
        FString pattern;
        // A star is added just where the user typed none: "save" becomes "*save*", "save*" becomes
        // "*save*", and a single "*" serves as both ends and stays "*", which lists every command.
        if (text.text()[0] != '*')
            pattern.assignCString("*");
        pattern.appendCString(text.text());
        if (text.text()[text.length() - 1] != '*')
            pattern.appendCString("*");
        const CmRegularExpression expression(pattern.text(), false);
        IgnoreCaseScope ignoreCase;
        for (int32_t c = 0; c < manager->countCategories(); c++)
        {
            GCommandCategory* category = manager->getCategory(c);
            const char* categoryText = translated(commandText(category->getName()));
            const bool categoryMatches = expression.matches(categoryText);
            for (int32_t i = 0; i < category->getCommandCount(); i++)
            {
                GCommand* command = category->getCommand(i);
                // A matching category takes in all its commands, whatever their titles; otherwise
                // the title alone decides.
                if (!command || (!categoryMatches && !expression.matches(commandText(command->getTitle()))))
                    continue;
                CmLinkedList bindings;
                manager->collectKeyCommands(commandText(category->getName()), commandText(command->getName()),
                                            bindings);
                const GKeyCommand* first =
                    static_cast<const GKeyCommand*>(bindings.getHead() ? bindings.getHead()->element : nullptr);
                // A command with several keys gets one row with the first of them, and one without
                // a binding gets a default key code. The record holds the translated category, so
                // it is meant for display and not for finding the command in the manager again.
                results.append(new GKeyCommand(categoryText, commandText(command->getTitle()),
                                               first ? first->getKey() : UKeyCode()));
            }
        }
    }
    // A selection kept from the old list would point at an unrelated record or past the end of the
    // new one.
    table->deselectAll();
    table->setRowCount(results.getCount());
    table->invalidate();
}

GKeyCommand* UCommandSearchDialog::getSelectedResult() const
{
    const int32_t row = table->getFirstSelected();
    if (row < 0 || row >= results.getCount())
        return nullptr;
    return static_cast<GKeyCommand*>(results.at(row));
}
