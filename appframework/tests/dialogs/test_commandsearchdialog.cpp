// The key-command search dialog: which commands a search text lists (a
// category by its translated name, other commands by their titles, any
// case), the first binding's key, the string library's case mode put back,
// the columns taken from the "ListKeyDialog" group when they are a column
// list, and the listing table's cell texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/commandeditor/keylistcolumns.h"
#include "appframework/commandeditor/pkeywindowdef.h"
#include "appframework/commandeditor/ucommandsearchdialog.h"
#include "appframework/tests/dialogs/keycommanddialogtesthelpers.h"
#include "base/hooks/fhooklists.h"
#include "base/messaging/fmessenger.h"
#include "base/text/cmstring.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/controls/ucontrol.h"
#include "gui/language/utranslator.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/tests/language/translatorscope.h"
#include "gui/values/texts/ustringvalue.h"
#include "io/settings/defaults/fdefaults.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using namespace dialogtest;

// Sets up five commands so that one search word can hit in two ways: "werkzeug" is in the
// translated name of the first category and also in the title of one command of the second. The
// order in which they are registered is the order the expected rows rely on.
class CommandSearchDialogTest : public KeyCommandDialogFixture
{
protected:
    void SetUp() override
    {
        KeyCommandDialogFixture::SetUp();
        // Keys of their own, dropped again with the fixture.
        const std::string table = "<StringTable>"
                                  "<String Key=\"Searchcat Tools\"><us>Werkzeuge</us></String>"
                                  "</StringTable>";
        ASSERT_EQ(UTranslator::get().loadTranslations(table.data(), int32_t(table.size()), nullptr), 0);
        manager.addCategory("Searchcat Tools");
        manager.addCategory("Searchcat View");
        // The one command with a key. The rows of the others therefore end in an empty key column.
        manager.addCommand("Searchcat Tools", "Pencil", UKeyCode('t', 0, UKeyCode::kCommand));
        manager.createCommand("Searchcat Tools", "Eraser", nullptr, "Eraser");
        manager.createCommand("Searchcat View", "Zoom In", nullptr, "Zoom In");
        // Name and title differ in case. The expected row shows the title's spelling, while the
        // search text is all lower case.
        manager.createCommand("Searchcat View", "Show Werkzeugkasten", nullptr, "Show WERKZEUGkasten");
        manager.createCommand("Searchcat View", "Grid", nullptr, "Grid");
    }
    static FDefaults* columnsGroup() { return keylistcolumns::group(); }
    // "category | command | key" per result row.
    static std::vector<std::string> rows(UCommandSearchDialog& dialog)
    {
        std::vector<std::string> out;
        // The cast is not checked at run time, so this helper depends on the dialog's table being
        // drawn by a PKeyWindowDef.
        auto* def = static_cast<PKeyWindowDef*>(dialog.getTable()->getDefinition());
        for (int32_t row = 0; row < dialog.getTable()->getRowCount(); row++)
        {
            std::string line;
            // The key is column 0 of the table but goes last in the line, so a command without a
            // key reads "Searchcat View | Grid | " with nothing after the final bar.
            for (int32_t column : {1, 2, 0})
            {
                FString text;
                def->getCellText(column, row, text);
                line += std::string(line.empty() ? "" : " | ") + (text.text() ? text.text() : "");
            }
            out.push_back(line);
        }
        return out;
    }
    // A member, not a local of SetUp, so that the loaded strings stay in force for the whole test.
    translatortest::TranslatorScope translations;
};

TEST_F(CommandSearchDialogTest, ATextListsACategoryByItsTranslatedNameAndOtherCommandsByTitleInAnyCase)
{
    std::string commandKey;
    {
        FString text;
        // Formats the key the way the dialog's cell is expected to, so the expected row needs no
        // fixed key name.
        UKeyCode('t', 0, UKeyCode::kCommand).toString(text, true);
        commandKey = text.text();
    }
    struct Case
    {
        const char* text;
        // A star stands for a run of characters: "*id" fits Grid because "Gr" goes to the star,
        // and "g*d" fits it through "ri". An empty search text lists nothing rather than
        // everything.
        std::vector<std::string> rows;
    } cases[] = {
        {"werkzeug",
         {"Werkzeuge | Pencil | " + commandKey, "Werkzeuge | Eraser | ", "Searchcat View | Show WERKZEUGkasten | "}},
        {"ZOOM", {"Searchcat View | Zoom In | "}},
        {"*id", {"Searchcat View | Grid | "}},
        {"g*d", {"Searchcat View | Grid | "}},
        {"nothing like it", {}},
        {"", {}},
    };
    // One dialog serves all cases, so each search also has to clear the rows of the one before. It
    // is made with new and given up by dispose() at the end.
    UCommandSearchDialog& dialog = *new UCommandSearchDialog(&manager);
    EXPECT_STREQ(dialog.getName().text(), "Search Key Command");
    EXPECT_EQ(dialog.getStyle() & UCommandSearchDialog::kStyle, UCommandSearchDialog::kStyle);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The case mode is global to the string library. If a search left it changed, comparisons
        // elsewhere in the program would behave differently.
        const int32_t modeBefore = FTypes::String::getDefaultCaseMode();
        // Notifying is what starts the search, as typing would; the result rows are read straight
        // afterwards.
        dialog.getSearchText()->setStringAndNotify(c.text);
        EXPECT_EQ(rows(dialog), c.rows);
        EXPECT_EQ(FTypes::String::getDefaultCaseMode(), modeBefore) << "the case mode is put back";
    }
    // The first row selected is the result the editor reads.
    dialog.getSearchText()->setStringAndNotify("werkzeug");
    // Fresh results come without a selection, so there is no result yet. Row 1 of the three is
    // Eraser, the second command of the translated category.
    EXPECT_EQ(dialog.getSelectedResult(), nullptr);
    dialog.getTable()->selectRow(1);
    ASSERT_NE(dialog.getSelectedResult(), nullptr);
    EXPECT_STREQ(dialog.getSelectedResult()->getName().text(), "Eraser");
    dialog.dispose();
}

TEST_F(CommandSearchDialogTest, ColumnsComeFromTheListGroupOnlyWhenTheStoredObjectIsAColumnList)
{
    struct Case
    {
        const char* name;
        // Null for the third case too, as its list has to be filled with columns first; the loop
        // puts it in.
        CmObject* stored;
        std::vector<int32_t> widths;
    } cases[] = {
        {"nothing stored: the three default columns", nullptr, {100, 100, 150}},
        {"a stored object of another class is ignored", new CmString, {100, 100, 150}},
        {"a stored column list is used", nullptr, {60, 70}},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Two expected widths mark the case with a stored column list.
        if (c.widths.size() == 2)
        {
            auto* stored = new UColumnList;
            stored->addColumn(60, "Keys", 50);
            stored->addColumn(70, "Commands", 50);
            c.stored = stored;
        }
        // Replaces what the previous case stored, and null clears the entry, so the cases do not
        // affect each other.
        columnsGroup()->setObject(keylistcolumns::kKey, c.stored);
        UCommandSearchDialog& dialog = *new UCommandSearchDialog(&manager);
        UColumnList* columns = dialog.getTable()->getColumns();
        std::vector<int32_t> widths;
        for (int32_t i = 0; i < columns->getCount(); i++)
            widths.push_back(columns->getColumn(i)->getWidth());
        EXPECT_EQ(widths, c.widths);
        if (c.stored && c.widths.size() == 2)
        {
            // Were it the stored object itself, resizing a column in the dialog would change the
            // saved columns at once.
            EXPECT_NE(columns, c.stored) << "the dialog works on a copy";
        }
        dialog.dispose();
    }
}

TEST_F(CommandSearchDialogTest, OkClosesTheDialogAndTheListingTableDrawsItsThreeColumns)
{
    UCommandSearchDialog* dialog = new UCommandSearchDialog(&manager);
    // The width may fall short of kWidth by up to two margins.
    EXPECT_GE(dialog->getWidth(), UCommandSearchDialog::kWidth - 2 * kMargin);
    UControl* ok = UModalDialog::findControlByTag(dialog, UCommandSearchDialog::kOkTag);
    ASSERT_NE(ok, nullptr);
    // Scheduled first, because runModal() does not return until the dialog is closed; the click on
    // OK then makes it return true.
    at(PlatformClock::nowNanos() / 1000000 + 30, [&] { ok->getValue()->setValueAndNotify(ok->getValue()->getMax()); });
    EXPECT_TRUE(dialog->runModal());
    dialog->dispose();

    CmLinkedList records;
    // The list owns the two records. It is declared before the definition that points to it, so it
    // is destroyed after it.
    records.setOwnership(CmContainer::kOwned);
    records.append(new GKeyCommand("Edit", "Undo", UKeyCode('z', 0, UKeyCode::kCommand)));
    records.append(new GKeyCommand("View", "Grid", UKeyCode()));
    PKeyWindowDef def(&records);
    // Drawing is bracketed: beginDraw() before the first row, nextRow() after each row and
    // endDraw() at the close.
    def.beginDraw();
    std::vector<std::string> texts;
    for (int32_t row = 0; row < 2; row++)
    {
        // Runs one column past the three that exist; column 3 must add no text.
        for (int32_t column = 0; column < 4; column++)
        {
            // A new device for each cell, so that only this cell's calls are collected.
            RecordingDrawDevice device;
            def.drawCell(device, URect(column * 200, row * 20, column * 200 + 200, row * 20 + 20), column, row);
            for (const auto& call : device.callsNamed("drawText"))
                texts.push_back(call.text);
        }
        def.nextRow();
    }
    def.endDraw();
    FString undoKey;
    UKeyCode('z', 0, UKeyCode::kCommand).toString(undoKey, true);
    // Undo gives three texts and Grid two: a command without a key draws no text in the key
    // column, so five texts come from two rows.
    EXPECT_EQ(texts, (std::vector<std::string>{undoKey.text(), "Edit", "Undo", "View", "Grid"}));
    EXPECT_STREQ(def.getRowText(1), "Grid");
    // Row 2 is past the last record and gives an empty string, not null.
    EXPECT_STREQ(def.getRowText(2), "");
}

}  // namespace
