// String lists, the translated string list, the list box and the string-list
// panel: the selection value following the rows, sorted and plain inserts,
// keys of translated rows, in-place edits landing in the edited row,
// separator rows, column widening, list boxes over a value's range (a full
// 32-bit one too) and the panel's results.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "gui/drawing/ubrush.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/cmstringwithid.h"
#include "gui/tables/istringlistpanel.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ulistbox.h"
#include "gui/tables/ustringlist.h"
#include "gui/tables/ustringlistdef.h"
#include "gui/tables/ustringlistpanel.h"
#include "gui/tables/ustringlistwithtranslation.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/text/utextedit.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udocwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// Each test builds a widget, places it in the window the base fixture provides, drives it through
// direct calls and compares the rows, the selection value, the recorded draw calls or the
// announcements that result. The widgets are passed to the window and used through plain pointers,
// so a pointer is dropped once the test empties the window. The scheme and the measurer are
// members, so they exist before a test makes its first list, and the expected widths and row
// heights depend on them. The panel tests at the end make their own window through the panel
// instead.
class StringListTest : public controltest::ControlWindow
{
protected:
    // A 200 x 100 list in the fixture's window.
    UStringList* make(uint32_t options, uint32_t listOptions = 0, const char* name = nullptr)
    {
        UStringList* list = new UStringList(FTypes::Rect(0, 0, 200, 100), options, listOptions, name);
        window->addChild(list);
        return list;
    }
    static std::vector<std::string> rows(const UStringList& list)
    {
        // Reads the rows back through the list's public access, so a test compares what a caller
        // would see. A row without text counts as "", because a std::string can't be built from a
        // null pointer.
        std::vector<std::string> out;
        for (int32_t row = 0; row < list.getCount(); row++)
            out.push_back(list.getString(row).text() ? list.getString(row).text() : "");
        return out;
    }

    tabletest::TableScheme scheme;
    texttest::FixedMeasurer measurer;
};

using Rows = std::vector<std::string>;

}  // namespace

TEST_F(StringListTest, TheSelectionValueFollowsTheRows)
{
    // With this option the first row added becomes selected without a selectRow() call, which is
    // why index 0 is expected below.
    UStringList* list = make(UMatrixView::kSelectAlways);
    controltest::ValueRecorder recorder;
    // The recorder is attached while the list is still empty, so it sees each change the rows
    // cause. The tag 7 is expected to reach the selection value itself, as checked further down.
    list->setController(&recorder, 7);
    UIntValue* selection = list->getSelectionValue();
    // An empty list has no selection, written as -1, and the maximum is the row count less one, so
    // it is -1 as well.
    EXPECT_EQ(selection->getValue(), -1);
    EXPECT_EQ(selection->getMax(), -1);

    for (const char* text : {"one", "two", "three"})
        list->addString(text);
    EXPECT_EQ(list->getSelectedIndex(), 0);
    EXPECT_EQ(selection->getMin(), -1);
    EXPECT_EQ(selection->getMax(), 2);
    EXPECT_EQ(list->getRowCount(), 3);
    // Three rows were added but one announcement is expected: the first row moves the selection
    // from -1 to 0, the next two only raise the maximum to 2.
    EXPECT_EQ(recorder.announced, std::vector<int32_t>{0});
    EXPECT_EQ(selection->getTag(), 7);

    list->removeAllStrings();
    EXPECT_EQ(list->getSelectedIndex(), -1);
    EXPECT_EQ(list->getRowCount(), 0);
    EXPECT_EQ(selection->getMax(), -1);
    EXPECT_EQ(recorder.announced.back(), -1);
}

TEST_F(StringListTest, RemovingTheSelectedRowClearsTheSelectionAnotherKeepsIt)
{
    struct Case
    {
        int32_t removed;
        int32_t selectionAfter;
        Rows rowsAfter;
    };
    // Row 1 of a, b, c is selected each time. Removing row 1 leaves no selection, removing row 2
    // behind it leaves index 1 in place, and row 7 does not exist, so nothing changes.
    const Case cases[] = {{1, -1, {"a", "c"}}, {2, 1, {"a", "b"}}, {7, 1, {"a", "b", "c"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.removed);
        UStringList* list = make(UMatrixView::kSelect | UMatrixView::kExclusive);
        for (const char* text : {"a", "b", "c"})
            list->addString(text);
        list->selectRow(1);
        ASSERT_EQ(list->getSelectedIndex(), 1);
        list->removeAt(c.removed);
        EXPECT_EQ(list->getSelectedIndex(), c.selectionAfter);
        EXPECT_EQ(rows(*list), c.rowsAfter);
        EXPECT_EQ(list->getRowCount(), int32_t(c.rowsAfter.size()));
        // The view's selection agrees with the value.
        EXPECT_EQ(list->getFirstSelected(), c.selectionAfter);
        // Empties the window so that the next case starts with a list of its own.
        window->removeAll();
    }
}

TEST_F(StringListTest, SortedAndPlainInsertsAndMissingRows)
{
    UStringList* sorted = make(0);
    // The second "b" checks that a sorted insert keeps duplicates side by side instead of dropping
    // or replacing one.
    for (const char* text : {"b", "a", "c", "b"})
        sorted->addStringSorted(text);
    EXPECT_EQ(rows(*sorted), (Rows{"a", "b", "b", "c"}));

    UStringList* plain = make(0);
    for (const char* text : {"b", "a", "c"})
        plain->addString(text);
    EXPECT_EQ(rows(*plain), (Rows{"b", "a", "c"}));

    // Valid positions run from 0 up to and including the row count. From b, a, c the first insert
    // gives b, x, a, c; position 4 then equals the count and appends "end". Positions 9 and -1
    // change nothing, and setString() accepts existing rows only, so 12 is ignored too.
    plain->insertString(1, "x");
    plain->insertString(4, "end");
    plain->insertString(9, "ignored");
    plain->insertString(-1, "ignored");
    plain->setString(0, "B");
    plain->setString(12, "ignored");
    EXPECT_EQ(rows(*plain), (Rows{"B", "x", "a", "c", "end"}));
    // A missing row may answer with a null text or an empty one; both pass here.
    EXPECT_STREQ(plain->getString(40).text() ? plain->getString(40).text() : "", "");
    EXPECT_EQ(plain->getSelectionValue()->getMax(), 4);
}

TEST_F(StringListTest, TranslatedRowsKeepTheirKeysAfterSortedInserts)
{
    UStringListWithTranslation* list = new UStringListWithTranslation(FTypes::Rect(0, 0, 200, 100), 0, nullptr);
    window->addChild(list);
    // The rows are added out of order on purpose: every insert shifts earlier rows, and a key that
    // did not move along with its text would turn up at the wrong row.
    list->addString("zeta", false, "key-z");
    list->addString("alpha", false, "key-a");
    // Without a key of its own the row answers with the text it was given, so the key expected for
    // it is "Open".
    list->addString("Open", true, nullptr);
    list->addString("mid", false, "key-m");

    // "Open" comes first because the capital O sorts before the small letters; an order that
    // ignored case would put it after "mid".
    EXPECT_EQ(rows(*list), (Rows{"Open", "alpha", "mid", "zeta"}));
    const std::vector<std::pair<int32_t, const char*>> keys = {{0, "Open"}, {1, "key-a"}, {2, "key-m"}, {3, "key-z"}};
    for (const auto& [row, key] : keys)
    {
        ASSERT_NE(list->getEntry(row, false), nullptr) << row;
        EXPECT_STREQ(list->getEntry(row, false)->text(), key) << row;
    }
    // The second argument picks what is returned: true gives the shown text, false the key. Rows
    // outside 0 to 3 give null.
    EXPECT_STREQ(list->getEntry(1, true)->text(), "alpha");
    EXPECT_EQ(list->getEntry(4, true), nullptr);
    EXPECT_EQ(list->getEntry(-1, false), nullptr);

    list->removeAllStrings();
    EXPECT_EQ(list->getCount(), 0);
    // Clearing has to empty the keys together with the texts; a key left behind would answer for
    // row 0 here in place of "key-new".
    list->addString("new", false, "key-new");
    EXPECT_STREQ(list->getEntry(0, false)->text(), "key-new");
}

TEST_F(StringListTest, AnInPlaceEditLandsInTheRowItWasOpenedOn)
{
    // Cell-focus mode: the edited row need not be the selected one.
    UStringList* list = make(UMatrixView::kCellFocus | UMatrixView::kSelect, UStringList::kEditOnDoubleClick);
    for (const char* text : {"a", "b", "c"})
        list->addString(text);
    // Row 0 is selected and row 2 edited below, so an edit written to the selected row would show
    // up as a wrong result. The recorder is attached only afterwards, which keeps this selection
    // out of its announcements.
    list->selectRow(0);
    controltest::ValueRecorder recorder;
    list->setController(&recorder, 1);
    UMatrixDef* def = list->getDefinition();

    // A single click never opens the editor of a double-click list.
    EXPECT_FALSE(def->activateCell(URect(0, 40, 200, 60), 0, 2, false));
    EXPECT_EQ(list->getEditView(), nullptr);

    // The editor: a plain field (options 0) on the scheme's "listback"
    // brush, whatever colour the list took when it was made.
    UBrush* back = scheme.scheme->getBrush(UScheme::colorIndexFromName("listback"));
    ASSERT_NE(back, nullptr);
    *back = UBrush::UBrushFromColor(UColor::UColorFromRGB24(0xA0B0C0));
    // Column 0, row 2, with the last argument marking a double click. The rectangle is where the
    // editor goes.
    ASSERT_TRUE(def->activateCell(URect(0, 40, 200, 60), 0, 2, true));
    UTextEdit* editor = cmCast<UTextEdit>(list->getEditView());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getOptions(), 0u);
    EXPECT_TRUE(editor->getBackground()->getColor().equals(UColor::UColorFromRGB24(0xA0B0C0)));
    EXPECT_EQ(editor->getAlignment(), 1);
    UStringValue* text = cmCast<UStringValue>(editor->getValue());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getString().text(), "c");
    // Notifying is what carries the text from the editor's value into the list. Only row 2
    // changes, and since it isn't the selected row, the selection's listener hears nothing.
    text->setStringAndNotify("z");
    EXPECT_EQ(rows(*list), (Rows{"a", "b", "z"}));
    EXPECT_EQ(list->getSelectedIndex(), 0);
    EXPECT_TRUE(recorder.announced.empty());

    // Editing the selected row tells the selection's listeners again.
    ASSERT_TRUE(def->activateCell(URect(0, 0, 200, 20), 0, 0, true));
    // The editor is fetched again because this activation opened one for row 0; the earlier value
    // belonged to the edit of row 2.
    text = cmCast<UStringValue>(cmCast<UTextEdit>(list->getEditView())->getValue());
    text->setStringAndNotify("A");
    EXPECT_EQ(rows(*list), (Rows{"A", "b", "z"}));
    // The index is still 0, yet it is announced, since the text behind the selected index has
    // changed.
    EXPECT_EQ(recorder.announced, std::vector<int32_t>{0});

    // A list without editing opens nothing.
    UStringList* fixed = make(UMatrixView::kSelect);
    fixed->addString("a");
    EXPECT_FALSE(fixed->getDefinition()->activateCell(URect(0, 0, 200, 20), 0, 0, true));
}

TEST_F(StringListTest, ASeparatorRowIsALineAndStaysSelectable)
{
    UStringList* list = make(UMatrixView::kSelect | UMatrixView::kExclusive);
    // The text "~-~" marks a row as a separator.
    for (const char* text : {"first", "~-~", "last"})
        list->addString(text);
    list->setMarkedRow(2);

    RecordingDrawDevice device;
    UMatrixDef* def = list->getDefinition();
    def->drawCell(device, URect(0, 20, 200, 40), 0, 1);
    EXPECT_TRUE(device.callsNamed("drawText").empty());
    ASSERT_EQ(device.callsNamed("lineTo").size(), 1u);
    // The line runs across the full width at the middle of the cell: the cell spans 20 to 40, so y
    // is 30.
    EXPECT_EQ(device.callsNamed("lineTo")[0].arguments, (std::vector<int32_t>{0, 30, 200, 30}));

    device.clearCalls();
    def->drawCell(device, URect(0, 40, 200, 60), 0, 2);
    ASSERT_EQ(device.callsNamed("drawText").size(), 1u);
    EXPECT_EQ(device.callsNamed("drawText")[0].text, "last");
    EXPECT_GE(device.callsNamed("drawText")[0].arguments[0], 3);
    // Row 3 does not exist and must draw nothing. The recorded calls were not cleared, so the
    // count stays at the one text drawn for row 2.
    def->drawCell(device, URect(0, 60, 200, 80), 0, 3);
    EXPECT_EQ(device.callsNamed("drawText").size(), 1u);

    list->selectRow(1);
    EXPECT_EQ(list->getSelectedIndex(), 1);
    // Only the drawing treats the separator specially; its text is still returned as stored, and a
    // row past the end gives null.
    EXPECT_STREQ(def->getRowText(1), "~-~");
    EXPECT_EQ(def->getRowText(3), nullptr);
}

TEST_F(StringListTest, ColumnZeroWidensToTheTextOnlyWithAHorizontalBar)
{
    const std::string wide(30, 'w');  // 300 pixels in the fixed measurer
    struct Case
    {
        uint32_t options;
        int32_t width;
    };
    // With the bar the column takes the widest text plus 6 pixels, 300 + 6 = 306. Without it the
    // width stays at 100 and the long text has no effect.
    for (const Case& c : {Case{UScrollView::kHorizontalBar, 306}, Case{0, 100}})
    {
        UStringList* list = make(c.options, 0, "Name");
        list->addString("short");
        // The wide text goes in through the sorted insert, so that path has to widen the column as
        // well as addString().
        list->addStringSorted(wide.c_str());
        EXPECT_EQ(list->getColumns()->findColumnByNumber(0)->getWidth(), c.width) << c.options;
        // The list keeps the frame it was given.
        EXPECT_EQ(list->getRect().bottom - list->getRect().top, 100);
    }
}

TEST_F(StringListTest, SetStringsKeepsCopiesOfTheElementsUnlessTheColumnWidensToTheTexts)
{
    CmRef<CmLinkedList> texts = CmRef<CmLinkedList>::adopt(new CmLinkedList);
    texts->setOwnership(1);
    texts->append(new CmStringWithId("first", 7));
    texts->append(new CmString("second"));
    texts->append(new UView(FTypes::Rect(0, 0, 1, 1)));  // no string: skipped
    const std::string wide(30, 'w');
    texts->append(new CmStringWithId(wide.c_str(), 9));
    struct Case
    {
        uint32_t options;
        bool copies;
        int32_t width;
    };
    // The two cases differ in what the rows hold. Without the bar the entries are copies that keep
    // their type and id; with it the texts still arrive, but the entries are no longer
    // CmStringWithId and carry no id.
    for (const Case& c : {Case{0, true, 100}, Case{UScrollView::kHorizontalBar, false, 306}})
    {
        SCOPED_TRACE(c.options);
        UStringList* list = make(c.options, 0, "Name");
        list->setStrings(*texts);
        EXPECT_EQ(rows(*list), (Rows{"first", "second", wide}));
        // Row 1 is left out because its source is a plain CmString without an id.
        for (int32_t row : {0, 2})
        {
            auto* entry = cmCast<CmStringWithId>(list->entryAt(row));
            EXPECT_EQ(entry != nullptr, c.copies) << row;
            if (entry)
            {
                EXPECT_EQ(entry->getId(), row == 0 ? 7 : 9);
            }
            // The skipped view shifts the numbering: row 2 comes from source element 3. In neither
            // case may the list share an object with the source.
            EXPECT_NE(static_cast<CmObject*>(list->entryAt(row)), texts->at(row == 0 ? 0 : 3)) << "a copy";
        }
        EXPECT_EQ(list->getColumns()->findColumnByNumber(0)->getWidth(), c.width);
    }
}

TEST_F(StringListTest, ASkinRowHeightBelowOnePixelScrollsByOnePixelRows)
{
    for (const int32_t metric : {0, -5})
    {
        // The metric is set before the list and the list box are made, so both are built under it.
        // Heights of 0 or less are raised to 1, and the scroll unit follows the row height.
        scheme.scheme->setMetric(UScheme::metricIndexFromName("listrowheight"), metric);
        UStringList* list = make(0);
        EXPECT_EQ(list->getRowHeight(), 1) << metric;
        EXPECT_EQ(list->getVerticalUnit(), 1) << metric;
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 3));
        UListBox* box = new UListBox(FTypes::Rect(0, 0, 120, 100), 0, nullptr, value.get());
        window->addChild(box);
        EXPECT_EQ(box->getMatrix()->getRowHeight(), 1) << metric;
    }
}

TEST_F(StringListTest, AListBoxShowsOneRowPerValueOfTheRange)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(3, 7));
    UListBox* box = new UListBox(FTypes::Rect(0, 0, 120, 100), 0, nullptr, value.get());
    window->addChild(box);
    UMatrixView* matrix = box->getMatrix();
    // The range 3 to 7 includes both ends: 7 - 3 + 1 = 5 rows. Row r stands for the value 3 + r,
    // so selecting row 2 sets 5 and the value 7 selects row 4.
    ASSERT_EQ(matrix->getRowCount(), 5);
    UMatrixDef* def = matrix->getDefinition();
    for (int32_t row = 0; row < 5; row++)
        EXPECT_EQ(std::string(def->getRowText(row)), std::to_string(3 + row));
    EXPECT_EQ(def->getRowText(5), nullptr);
    EXPECT_EQ(matrix->getFirstSelected(), 0);

    controltest::ValueRecorder recorder;
    value->setController(&recorder, 0, false);
    matrix->selectRow(2);
    EXPECT_EQ(value->getValue(), 5);
    EXPECT_EQ(recorder.announced, std::vector<int32_t>{5});

    // A change from elsewhere moves the selection once the deferred change
    // is delivered.
    value->setValueAndNotify(7);
    controller->flushEvents();
    EXPECT_EQ(matrix->getFirstSelected(), 4);
    EXPECT_FALSE(matrix->isRowSelected(2));
    // The recorder is destroyed before the value, as locals go in reverse order, so it is detached
    // while both still exist.
    value->setController(nullptr, 0, false);

    // A string-list value lists its strings.
    const char* const texts[] = {"red", "green", "blue", nullptr};
    // The null pointer ends the array and is no row of its own, so four elements give three rows.
    CmRef<UStringListValue> colours = CmRef<UStringListValue>::adopt(new UStringListValue(texts));
    UListBox* named = new UListBox(FTypes::Rect(0, 0, 120, 100), 0, "Colour", colours.get());
    window->addChild(named);
    EXPECT_EQ(named->getMatrix()->getRowCount(), 3);
    EXPECT_STREQ(named->getMatrix()->getDefinition()->getRowText(2), "blue");
}

TEST_F(StringListTest, AListBoxOverTheFull32BitRangeListsTheCappedCount)
{
    struct Case
    {
        int32_t minimum, maximum, value;
        int32_t rows, selected;
    };
    // The full range holds 2^32 values, more than an int32_t can count, so the rows stop at
    // kMaxEntries. The minimum is row 0; the value 0 would be row 2^31, beyond the cap, so nothing
    // is selected. From 0 upwards, 9999 still has its row. The range 5 to 4 is empty and has
    // neither rows nor a selection.
    const Case cases[] = {
        {INT32_MIN, INT32_MAX, INT32_MIN, UListBox::kMaxEntries, 0},
        {INT32_MIN, INT32_MAX, 0, UListBox::kMaxEntries, -1},
        {0, INT32_MAX, 9999, UListBox::kMaxEntries, 9999},
        {5, 4, 5, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(c.minimum, c.maximum));
        // The value is set before the box is made, so the selection checked below is the one the
        // box starts with.
        value->setValue(c.value);
        UListBox* box = new UListBox(FTypes::Rect(0, 0, 120, 100), 0, nullptr, value.get());
        window->addChild(box);
        EXPECT_EQ(box->getMatrix()->getRowCount(), c.rows);
        EXPECT_EQ(box->getMatrix()->getFirstSelected(), c.selected);
        window->removeAll();
    }
}

TEST_F(StringListTest, ThePanelAnswersItsResults)
{
    UStringListPanel panel;
    // Before open() there is no window to work on, so the calls report kNotInitialized; getCount()
    // returns a plain count and answers 0.
    EXPECT_EQ(panel.show(true), kNotInitialized);
    EXPECT_EQ(panel.addString("early"), kNotInitialized);
    EXPECT_EQ(panel.removeAll(), kNotInitialized);
    EXPECT_EQ(panel.getCount(), 0);

    ASSERT_EQ(panel.open("Log"), kResultOk);
    UDocWindow* opened = panel.getWindow();
    ASSERT_NE(opened, nullptr);
    // A second open() is no failure but does nothing: it answers kResultFalse, and the first
    // window stays in use.
    EXPECT_EQ(panel.open("Again"), kResultFalse);
    EXPECT_EQ(panel.getWindow(), opened);
    EXPECT_EQ(panel.addString("one"), kResultOk);
    EXPECT_EQ(panel.addString("two"), kResultOk);
    EXPECT_EQ(panel.getCount(), 2);
    EXPECT_EQ(panel.removeAll(), kResultOk);
    EXPECT_EQ(panel.getCount(), 0);
    EXPECT_EQ(panel.show(true), kResultOk);
    EXPECT_TRUE(opened->isShown());

    // Closed from outside: the panel forgets its window and can open again.
    opened->close();
    EXPECT_EQ(panel.getWindow(), nullptr);
    EXPECT_EQ(panel.addString("late"), kNotInitialized);
    ASSERT_EQ(panel.open("Log"), kResultOk);
    // Closes the second window before the panel goes out of scope.
    panel.getWindow()->close();
}

TEST_F(StringListTest, ThePanelIsAHostClassAndAnswersItsOwnIdentifier)
{
    // A component knows the panel by one identifier: it asks the host
    // classes for it and the panel for its interface under the same one.
    const FUID panelId(0xB7FB7C20, 0x9E0311D5, 0xBECC00A0, 0xC9A636BC);
    // The classes must be registered before they can be counted or found by identifier.
    FHostClasses::runRegistrations();
    EXPECT_EQ(FHostClasses::countClasses(panelId.getBytes()), 1);
    FUnknown* made = FHostClasses::findClass(panelId.getBytes());
    ASSERT_NE(made, nullptr);
    IStringListPanel* panel = nullptr;
    ASSERT_EQ(made->queryInterface(panelId, reinterpret_cast<void**>(&panel)), kResultOk);
    // The query gave the panel pointer a reference of its own, so the one from findClass() can go
    // while the panel stays alive until its own release at the end.
    made->release();
    EXPECT_EQ(panel->getCount(), 0);
    EXPECT_EQ(panel->open("Made"), kResultOk);
    EXPECT_EQ(panel->addString("x"), kResultOk);
    EXPECT_EQ(panel->getCount(), 1);
    // Released while hidden: its window closes with it.
    panel->release();
}
