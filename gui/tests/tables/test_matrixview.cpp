// The matrix view: the default column, the row height from the scheme, the
// selection rules of setRowCount, exclusive and definition-kept selections,
// the anchor row, the client rectangle of a short list and the drag image.

#include <gtest/gtest.h>

#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/scroll/uscale.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"
#include "gui/tests/tables/matrixtesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"

namespace
{

using tabletest::RecordingDef;

// Checks UMatrixView by direct calls, without a window or scripted input. A test builds a view
// over a RecordingDef, sets the row count, calls the view's methods and reads back geometry,
// selection and what the definition was told. Rows outside the count are refused, so the count is
// set before rows are selected. The def member refers to the definition of the view made last,
// while the CmRef returned by make() keeps its view alive for the test. Rectangles are turned into
// plain vectors so that a failed comparison prints the four edges.
std::vector<int32_t> edges(const FTypes::Rect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// scheme and measurer are members so that they exist before a test makes its first view and are
// still there when its local views are destroyed.
class MatrixViewTest : public ::testing::Test
{
protected:
    // A 300 x 200 view without bars or header over a recording definition.
    CmRef<UMatrixView> make(uint32_t options, UColumnList* columns = nullptr)
    {
        // A new definition for each view; earlier views keep theirs, but def no longer leads to
        // them.
        def = new RecordingDef;
        return CmRef<UMatrixView>::adopt(new UMatrixView(FTypes::Rect(0, 0, 300, 200), options, def, columns, 16));
    }
    std::vector<int32_t> selected(UMatrixView& view)
    {
        // isRowSelected is asked for each row rather than reading the view's own selection, which
        // stays empty when the definition keeps it.
        std::vector<int32_t> rows;
        for (int32_t row = 0; row < view.getRowCount(); row++)
            if (view.isRowSelected(row))
                rows.push_back(row);
        return rows;
    }

    tabletest::TableScheme scheme;
    texttest::FixedMeasurer measurer;
    RecordingDef* def = nullptr;
};

TEST_F(MatrixViewTest, WithoutAColumnListOneColumnReachesTheRightEdge)
{
    CmRef<UMatrixView> view = make(0);
    UColumnList* columns = view->getColumns();
    ASSERT_EQ(columns->getCount(), 1);
    // The stored width stays 100. The cell reaches 300 below only because the last column is
    // extended when it is laid out.
    EXPECT_EQ(columns->getColumn(0)->getWidth(), 100);
    EXPECT_EQ(columns->countVisible(), 1);
    EXPECT_TRUE(view->isLastColumnExtended());
    EXPECT_EQ(view->getDefinition(), def);
    EXPECT_EQ(def->getView(), view.get());
    EXPECT_EQ(view->getRowHeight(), 20);
    view->setRowCount(3);
    URect cell;
    ASSERT_TRUE(view->getCellRect(0, 1, cell));
    // Row 1 at 20 pixels a row runs from 20 to 40.
    EXPECT_EQ(edges(cell), edges(URect(0, 20, 300, 40)));

    // A short list leaves room below the rows down to a row above the
    // bottom.
    EXPECT_EQ(view->getMatrixClient()->getRect().bottom, 200 - 20);
    view->setRowCount(50);
    // 50 rows need 1000 pixels, more than the view has, so the client takes the height of its rows
    // and no free row is added.
    EXPECT_EQ(view->getMatrixClient()->getRect().bottom, 50 * 20);

    // Two columns without "extLastCol" end where their widths end.
    UColumnList* two = new UColumnList(0x3);
    two->addColumn(80, "a");
    two->addColumn(90, "b");
    CmRef<UMatrixView> wide = make(0, two);
    wide->setRowCount(2);
    EXPECT_FALSE(wide->isLastColumnExtended());
    ASSERT_TRUE(wide->getCellRect(1, 0, cell));
    // 80 + 90 = 170, well short of the view's 300 pixels.
    EXPECT_EQ(cell.right, 170);
    CmRef<UMatrixView> extended = make(UMatrixView::kExtendLastColumn, static_cast<UColumnList*>(two->clone()));
    // This view got a clone because the first one already owns the original list; each view needs
    // a list of its own.
    extended->setRowCount(2);
    ASSERT_TRUE(extended->getCellRect(1, 0, cell));
    EXPECT_EQ(cell.right, 300);
}

TEST_F(MatrixViewTest, ASkinRowHeightOfZeroStaysOnePixel)
{
    // Set before the view is made, because the view takes its row height from the scheme.
    scheme.scheme->setMetric(UScheme::metricIndexFromName("listrowheight"), 0);
    CmRef<UMatrixView> view = make(UMatrixView::kSelect);
    EXPECT_EQ(view->getRowHeight(), 1);
    view->setRowHeight(-4);
    EXPECT_EQ(view->getRowHeight(), 1);
    // At one pixel a row, position 42 must fall in row 42. A height of 0 would give the scale
    // nothing to divide positions by.
    view->setRowCount(500);
    // Starts at -1 so that a call that writes nothing cannot pass for a result.
    int32_t row = -1;
    view->getRowScale()->getRowAt(42, row);
    EXPECT_EQ(row, 42);
}

TEST_F(MatrixViewTest, RowCountChangesKeepTheSelectionRules)
{
    struct Step
    {
        int32_t count;
        int32_t select;  // selected before the change, -1 none
        std::vector<int32_t> expected;
    };
    struct Case
    {
        const char* what;
        uint32_t options;
        std::vector<Step> steps;
    };
    // The first case drops row 6 when the count falls to 3 and keeps row 0. In the exclusive case
    // the only selected row, 7, is lost at count 5, so the new last row 4 takes its place, and
    // later row 1. The plain list loses row 8 and does not get it back when it grows to 9.
    const Case cases[] = {
        {"selectAlways fills, shrinks and clears",
         UMatrixView::kSelectAlways,
         {{5, -1, {0}}, {8, -1, {0}}, {8, 6, {0, 6}}, {3, -1, {0}}, {0, -1, {}}}},
        {"selectAlways picks the new last row",
         UMatrixView::kSelectAlways | UMatrixView::kExclusive,
         {{10, -1, {0}}, {10, 7, {7}}, {5, -1, {4}}, {2, -1, {1}}}},
        {"plain lists only drop rows", 0, {{10, -1, {}}, {10, 8, {8}}, {5, -1, {}}, {9, -1, {}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UMatrixView> view = make(c.options);
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(step.count);
            // The selection is made under the old count, so a step shows what the change does to
            // it. A step that repeats the count shows that the selection is left alone.
            if (step.select >= 0)
                view->selectRow(step.select);
            view->setRowCount(step.count);
            EXPECT_EQ(view->getRowCount(), step.count);
            EXPECT_EQ(selected(*view), step.expected);
        }
    }
    CmRef<UMatrixView> view = make(0);
    // A negative count is taken as an empty table.
    view->setRowCount(-3);
    EXPECT_EQ(view->getRowCount(), 0);
}

TEST_F(MatrixViewTest, SelectionOperations)
{
    CmRef<UMatrixView> view = make(UMatrixView::kExclusive);
    view->setRowCount(6);
    view->selectRow(1);
    view->selectRow(3);
    EXPECT_EQ(selected(*view), (std::vector<int32_t>{3}));
    EXPECT_EQ(view->getSelectionAnchor(), 3);
    // Valid rows are 0 to 5. Both calls are ignored: the selection stays, and the definition is
    // not told of them.
    view->selectRow(6);
    view->selectRow(-1);
    EXPECT_EQ(selected(*view), (std::vector<int32_t>{3}));
    EXPECT_EQ(def->told, (std::vector<int32_t>{1, 3}));

    // deselectAll clears the anchor even without a selection.
    CmRef<UMatrixView> plain = make(0);
    plain->setRowCount(6);
    // Sets only the anchor and selects nothing, which is the state the next call has to clear.
    plain->setAnchorRow(4);
    plain->deselectAll();
    EXPECT_EQ(plain->getSelectionAnchor(), -1);
    plain->selectAll();
    EXPECT_EQ(selected(*plain).size(), 6u);
    EXPECT_EQ(plain->getFirstSelected(), 0);
    // With row 0 gone, the first selected row moves on to 1.
    plain->deselectRow(0);
    EXPECT_EQ(plain->getFirstSelected(), 1);

    // With the definition keeping the selection the view only tells it.
    CmRef<UMatrixView> kept = make(UMatrixView::kDefinitionSelection);
    // Has to be set before the row count, because setRowCount is what looks for the first selected
    // row and makes it the anchor.
    def->kept = {2};
    kept->setRowCount(5);
    EXPECT_EQ(kept->getSelectionAnchor(), 2) << "the first row the definition has selected";
    def->told.clear();
    kept->selectRow(4);
    EXPECT_EQ(def->told, (std::vector<int32_t>{4}));
    EXPECT_TRUE(kept->getSelection().isEmpty());
    // The definition was told of row 4 but still reports only row 2, and the view follows the
    // definition's answer.
    EXPECT_EQ(selected(*kept), (std::vector<int32_t>{2}));
    EXPECT_EQ(kept->getFirstSelected(), 2);
    // There is no image although row 2 counts as selected, as the view's own selection is empty.
    EXPECT_EQ(kept->createDragImage(), nullptr);
}

TEST_F(MatrixViewTest, DragImageHoldsAtMostTwentyRows)
{
    CmRef<UMatrixView> view = make(0);
    view->setRowCount(30);
    EXPECT_EQ(view->createDragImage(), nullptr) << "nothing selected";
    // Selects 25 rows, 2 to 26, five more than the image takes.
    for (int32_t row = 2; row < 27; row++)
        view->selectRow(row);
    // Drawing done before this point must not mix with the rows drawn for the image.
    def->drawn.clear();
    // The image comes with a reference that belongs to the caller, so it is adopted here.
    CmRef<UBitmap> image = CmRef<UBitmap>::adopt(view->createDragImage());
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(image->getHeight(), 20 * view->getRowHeight());
    EXPECT_EQ(image->getWidth(), view->getMatrixClient()->getWidth());
    std::vector<int32_t> expected;
    // The limit counts from the first selected row: 2 to 21 are drawn and 22 to 26 are left out.
    for (int32_t row = 2; row < 22; row++)
        expected.push_back(row);
    EXPECT_EQ(def->drawn, expected);
}

TEST_F(MatrixViewTest, HeaderAndNameOfASingleColumn)
{
    def = new RecordingDef;
    CmRef<UMatrixView> view =
        CmRef<UMatrixView>::adopt(new UMatrixView(FTypes::Rect(0, 0, 300, 200), UScrollView::kTitle, def, nullptr, 16));
    ASSERT_NE(view->getHeaderView(), nullptr);
    EXPECT_STREQ(view->getHeaderView()->getClassName(), "UColumnView");
    // Only kTitle was passed in, so the view itself has added this option.
    EXPECT_TRUE(view->getOptions() & UScrollView::kHeaderFollows);
    view->setName("Presets");
    EXPECT_STREQ(view->getColumns()->getColumn(0)->getTitle(), "Presets");
    // The client starts below the header and leaves a row free at the
    // bottom.
    EXPECT_EQ(view->getMatrixClient()->getRect().bottom, 200 - 16 - 20);

    // The definition reaches the cell view's colours.
    def->setColor(UMatrixClient::kSelectColor, UColor::UColorFromRGB24(0x123456));
    EXPECT_EQ(view->getMatrixClient()->getColor(UMatrixClient::kSelectColor).getRGB24(), 0x123456u);
    // The name is registered first, since setColorByName looks it up in the scheme.
    scheme.scheme->setSkinColor("tablefocus", UColor::UColorFromRGB24(0x00AA00));
    def->setColorByName(UMatrixClient::kFocusColor, "tablefocus");
    def->setColorByName(UMatrixClient::kTextColor, "nosuchcolor");
    EXPECT_EQ(def->getColor(UMatrixClient::kFocusColor).getRGB24(), 0x00AA00u);
    // A name the scheme does not know leaves the text colour equal to the scheme's "listfore".
    EXPECT_EQ(def->getColor(UMatrixClient::kTextColor).getRGB24(),
              scheme.scheme->getColor(UScheme::colorIndexFromName("listfore")).getRGB24());
    // A copy refers to the same view and reaches its colours, but the view
    // keeps its own definition.
    CmRef<UMatrixDef> copy = CmRef<UMatrixDef>::adopt(static_cast<UMatrixDef*>(def->UMatrixDef::clone()));
    EXPECT_EQ(copy->getView(), view.get());
    // The colour was set through def, so finding it through the copy shows that both go to the
    // view for it.
    EXPECT_EQ(copy->getColor(UMatrixClient::kSelectColor).getRGB24(), 0x123456u);
    EXPECT_EQ(view->getDefinition(), def);

    // Options 0x40000000 switch on the vertical lines.
    CmRef<UMatrixView> lines = make(UMatrixView::kFullVerticalLines);
    // The option passed in was kFullVerticalLines; the view has to add kVerticalLines to it.
    EXPECT_TRUE(lines->getOptions() & UMatrixView::kVerticalLines);
}

}  // namespace
