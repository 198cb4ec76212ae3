// The matrix value a component gets from the host: made by class
// identifier, rows from the component's data source, the row count kept
// without a view and handed to the view, the cells drawn and edited by
// kind, and a plug-in table shown in a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"
#include "gui/plugviews/iplugmatrix.h"
#include "gui/plugviews/umatrixvalue.h"
#include "gui/plugviews/uplugcoldef.h"
#include "gui/plugviews/uplugmatrixdef.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/plugviews/matrixtesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using matrixtest::DataSource;

// A matrix view that counts redraws of every row.
class CountingMatrixView : public UMatrixView
{
public:
    using UMatrixView::UMatrixView;
    // Counts the calls with row -1, the request for all rows at once, and leaves single-row
    // redraws uncounted. The base class is still called, so the view behaves as a plain one.
    void redrawRow(int32_t row) override
    {
        if (row == -1)
            everyRow++;
        UMatrixView::redrawRow(row);
    }
    int32_t everyRow = 0;
};

// Each test gets a fresh value, made through the host class registry as a component would get it,
// with a data source and three columns already set. The tests reach it two ways: through the
// IMatrix interface a component sees, and through the UMatrixValue object behind it.
class MatrixValueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lookup below finds the class among the registered ones, so registration comes first.
        FHostClasses::runRegistrations();
        FUnknown* made = FHostClasses::findClass(kMatrixValueHostClassId.getBytes());
        ASSERT_NE(made, nullptr);
        void* face = nullptr;
        // The query hands out a reference of its own, so the one from findClass can go right
        // after. From then on matrix holds the fixture's single reference.
        ASSERT_EQ(made->queryInterface(IMatrix::iid, &face), kResultOk);
        matrix = static_cast<IMatrix*>(face);
        made->release();
        void* object = nullptr;
        // A query with a default FUID yields the object behind the interface, not an interface. No
        // reference is released for it, here or in TearDown.
        matrix->queryInterface(FUID(), &object);
        value = cmCast<UMatrixValue>(static_cast<CmObject*>(object));
        ASSERT_NE(value, nullptr);
        matrix->setDataSource(&source);
        // The order matters: the tests address these columns by index, 0 for the text, 1 for the
        // row number and 2 for the check mark.
        value->getDefinition()->addColumn("name", UPlugColDef::kText | UPlugColDef::kEditable, 0, nullptr);
        value->getDefinition()->addColumn("#", UPlugColDef::kRowNumber, 0, nullptr);
        value->getDefinition()->addColumn("on", UPlugColDef::kCheckMark | UPlugColDef::kEditable, 0, nullptr);
    }
    void TearDown() override
    {
        // SetUp may have stopped at an assertion before matrix was set, and TearDown runs even
        // then.
        if (matrix)
            matrix->release();
        // Read after the release, because the definition lets go of the source only when the value
        // goes. A count of 1 is the fixture's own hold on its member.
        EXPECT_EQ(source.count, 1) << "the definition let the source go";
    }
    // A view over the value's definition (the view takes a reference).
    CmRef<CountingMatrixView> attachView()
    {
        UPlugMatrixDef* definition = value->getDefinition();
        definition->addRef();
        UColumnList* columns = new UColumnList(0x3);
        // The view's columns follow the definition's columns in name and order, so an index means
        // the same column in both.
        columns->addColumn(120, "name");
        columns->addColumn(40, "#");
        columns->addColumn(40, "on");
        return CmRef<CountingMatrixView>::adopt(new CountingMatrixView(
            FTypes::Rect(0, 0, 300, 200), UMatrixView::kSelect | UMatrixView::kExclusive, definition, columns, 16));
    }

    tabletest::TableScheme scheme;
    texttest::FixedMeasurer measurer;
    DataSource source;
    // Owns the one reference to the value, released in TearDown.
    IMatrix* matrix = nullptr;
    // The same object as matrix, borrowed without a reference, so it is good only until TearDown.
    UMatrixValue* value = nullptr;
};

TEST_F(MatrixValueTest, WithoutAViewKeepsTheRowCountOnly)
{
    // Three rows give the value the range 0 to 2, the last row's index. The value reads 0 while
    // the selected row reads -1, because selection needs a view.
    matrix->setRowCount(3);
    EXPECT_EQ(matrix->getRowCount(), 3);
    EXPECT_EQ(value->getMax(), 2);
    EXPECT_EQ(value->getMin(), 0);
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(matrix->getSelectedRow(), -1);
    EXPECT_FALSE(matrix->isRowSelected(0));
    // With no view to act on, selecting and editing are accepted and change nothing.
    matrix->selectRow(1);
    matrix->editCell("name", 0);
    EXPECT_EQ(matrix->getSelectedRow(), -1);

    // The view gets the kept count when it attaches; then the view counts.
    CmRef<CountingMatrixView> view = attachView();
    EXPECT_EQ(view->getRowCount(), 3);
    // Selection now works in both directions: selecting row 2 moves the value to 2, and setting
    // the value to 0 selects row 0. The view is exclusive, so row 2 loses its selection.
    matrix->selectRow(2);
    EXPECT_EQ(matrix->getSelectedRow(), 2);
    EXPECT_EQ(value->getValue(), 2);
    value->setValue(0);
    EXPECT_TRUE(matrix->isRowSelected(0));
    EXPECT_FALSE(matrix->isRowSelected(2));

    matrix->setRowCount(3);
    EXPECT_EQ(view->everyRow, 1) << "the same count redraws every row";
    // A new count takes another path than an equal one: the view learns of 5 rows without a
    // redrawRow(-1), so the counter stays at 1.
    matrix->setRowCount(5);
    EXPECT_EQ(view->getRowCount(), 5);
    EXPECT_EQ(view->everyRow, 1);
    // Passing -1 names no single row and leaves nothing selected.
    matrix->deselectRow(-1);
    EXPECT_EQ(matrix->getSelectedRow(), -1);
}

// A copy shares the definition with a reference of its own; when the copy
// goes, the original still owns the definition and a selected row still
// reaches the original's controller.
TEST_F(MatrixValueTest, ACopyGoingLeavesTheOriginalBoundToItsController)
{
    // Records who sent each update, so the test can tell the original from the copy by address.
    struct Controller : CmObject
    {
        void update(CmObject* subject, int32_t) override { told.push_back(subject); }
        std::vector<CmObject*> told;
    } controller;
    value->setController(&controller, 3, false);
    UPlugMatrixDef* definition = value->getDefinition();
    {
        // clone returns a reference the caller owns. Adopting it in this inner block makes the
        // copy go at the closing brace, before the checks below.
        CmRef<UMatrixValue> copy = CmRef<UMatrixValue>::adopt(cmCast<UMatrixValue>(value->clone()));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getDefinition(), definition);
    }
    // The definition points back to one value. This must still be the original, or a selected row
    // would be reported to an object that is gone.
    EXPECT_EQ(definition->getValue(), value);
    // Called directly, without a view, to follow just the path from definition to value to
    // controller. One update with the original as its subject is expected.
    definition->onRowSelected(0);
    EXPECT_EQ(controller.told, (std::vector<CmObject*>{value}));
    // The controller lives on the stack and the value lives until TearDown, so the link is cut
    // here.
    value->setController(nullptr, 0, false);
}

TEST_F(MatrixValueTest, DrawsEachCellKindFromTheSource)
{
    UPlugMatrixDef* definition = value->getDefinition();
    RecordingDrawDevice device;
    const URect cell(0, 0, 40, 20);
    const struct
    {
        int32_t column;
        int32_t row;
        // The expected return value, not whether something appears: the row number draws its text
        // and still answers false.
        bool drawn;
        const char* text;  // null: no text drawn
    } cases[] = {
        {0, 1, true, "Upright"}, {1, 0, false, "1"},      // the row number shows row + 1
        {2, 0, true, nullptr},   {2, 1, true, nullptr},   // a clear check mark draws nothing yet answers true
        {0, 9, false, nullptr},  {7, 0, false, nullptr},  // no such row, no such column
    };
    for (const auto& row : cases)
    {
        // The device collects calls across cells, so it is emptied to keep each cell's text apart.
        device.clearCalls();
        EXPECT_EQ(definition->drawCellContent(device, cell, row.column, row.row), row.drawn)
            << row.column << "," << row.row;
        // The texts of all calls are joined, so a calls-without-text cell compares equal to an
        // empty string.
        std::string drawnText;
        for (const auto& call : device.getCalls())
            drawnText += call.text;
        EXPECT_EQ(drawnText, row.text ? row.text : "") << row.column << "," << row.row;
    }
    // The clear mark of row 1 is drawn first as a baseline. Comparing call counts, and not exact
    // calls, keeps the check independent of what both states draw alike.
    device.clearCalls();
    definition->drawCellContent(device, cell, 2, 1);
    const size_t clearMark = device.getCalls().size();
    device.clearCalls();
    definition->drawCellContent(device, cell, 2, 0);
    EXPECT_GT(device.getCalls().size(), clearMark) << "a set check mark draws";

    // A set cross box is crossed in named colour 18 (Blue), not in the
    // scheme's colour of that index.
    definition->addColumn("cross", UPlugColDef::kCrossBox, 0, nullptr);
    // The cross is drawn only for a set flag, so the checks below would mean nothing if row 0 were
    // clear. The new column has index 3, after the three from SetUp.
    ASSERT_EQ(source.flags[0], 1);
    device.clearCalls();
    EXPECT_TRUE(definition->drawCellContent(device, cell, 3, 0));
    EXPECT_FALSE(device.callsNamed("lineTo").empty());
    // The device keeps the pen after the cell is drawn, so the colour can be read here.
    EXPECT_TRUE(device.getPen().getColor().equals(UColor::UColorNamed(18)));
}

TEST_F(MatrixValueTest, EditsCellsInPlaceAndTogglesFlags)
{
    matrix->setRowCount(3);
    CmRef<CountingMatrixView> view = attachView();
    UPlugMatrixDef* definition = value->getDefinition();

    // An unknown column edits column 0: the text editor opens over the cell.
    matrix->editCell("nothing", 1);
    ASSERT_NE(view->getEditView(), nullptr);
    // The editor is a control with a value of its own, and the test types by setting that value's
    // text.
    auto* edited = cmCast<UControl>(view->getEditView());
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(edited->getValue(), nullptr);
    // The text goes straight through to the source, with no closing of the editor. The log entry
    // reads as row 1, column "name", new text.
    edited->getValue()->fromString("Celesta");
    EXPECT_EQ(source.written, (std::vector<std::string>{"1 name Celesta"}));

    EXPECT_TRUE(definition->activateCell(URect(0, 0, 40, 20), 2, 1, false));
    EXPECT_EQ(source.flags[1], 1) << "an editable flag toggles";
    EXPECT_FALSE(definition->activateCell(URect(0, 0, 40, 20), 1, 1, false)) << "row numbers are not edited";
    // With the columns replaced, "on" moves from index 2 to index 0, which is why the call below
    // names column 0.
    definition->removeAllColumns();
    definition->addColumn("on", UPlugColDef::kCheckMark | UPlugColDef::kEditable | UPlugColDef::kDoubleClickEdits, 0,
                          nullptr);
    EXPECT_FALSE(definition->activateCell(URect(0, 0, 40, 20), 0, 1, false)) << "a single click is not enough";
    // The flag is still 1 from the toggle above, so the refused click wrote nothing.
    EXPECT_EQ(source.flags[1], 1);
}

class PlugMatrixSnapshotTest : public controltest::ControlWindow
{
};

TEST_F(PlugMatrixSnapshotTest, APluginTableIsShownInAWindow)
{
    tabletest::TableScheme scheme;
    DataSource source;
    auto value = CmRef<UMatrixValue>::adopt(new UMatrixValue);
    value->setDataSource(&source);
    UPlugMatrixDef* definition = value->getDefinition();
    definition->addColumn("#", UPlugColDef::kRowNumber, 0, nullptr);
    definition->addColumn("name", UPlugColDef::kText, 0, nullptr);
    definition->addColumn("on", UPlugColDef::kCrossBox, 0, nullptr);
    value->setRowCount(3);
    // The view takes over one reference to the definition while the value keeps its own.
    definition->addRef();
    UColumnList* columns = new UColumnList(0x3);
    columns->addColumn(30, "#");
    columns->addColumn(150, "name");
    columns->addColumn(40, "on");
    auto* view = new UMatrixView(FTypes::Rect(10, 10, 280, 180), UMatrixView::kSelect | UMatrixView::kHorizontalLines,
                                 definition, columns, 16);
    window->addChild(view);
    // Selected before the redraw, so the window draws a table with a selected row in it.
    value->selectRow(1);
    EXPECT_EQ(value->getSelectedRow(), 1);
    window->redraw();
    // The view in the fixture's window has its own reference to the definition and outlives this
    // function's locals. The local source is therefore taken out before it goes.
    value->setDataSource(nullptr);
}

}  // namespace
