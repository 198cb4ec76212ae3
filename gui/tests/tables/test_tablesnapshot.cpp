// A shown table of 1,000 rows with a sortable, resizable header, stripes,
// grid lines and a selection, rendered through the window's cairo surface:
// the row backgrounds by pixel, a row redrawn on its own keeps its stripe,
// the focus outline's colours.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ucolumnview.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/tables/matrixtesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "platform/windows/platformwindow.h"

namespace
{

using tabletest::RecordingDef;

class TableSnapshotTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        shown = new UDocWindow(FTypes::Rect(100, 100, 600, 500), 0, "table");
        shown->show();
        shown->setDeferDrawing(false);
    }
    void TearDown() override
    {
        shown->dispose();
        ControlWindow::TearDown();
    }

    UMatrixView* make(uint32_t options, uint32_t style, int32_t rows)
    {
        def = new RecordingDef;
        UColumnList* columns = new UColumnList(0x1B);
        columns->addColumn(150, "Name");
        columns->addColumn(100, "Size");
        columns->addColumn(120, "Kind");
        columns->setSortingColumn(0);
        UMatrixView* view = new UMatrixView(FTypes::Rect(10, 10, 460, 380), options, def, columns, 16, style);
        shown->addChild(view);
        view->setRowCount(rows);
        return view;
    }
    // The window pixel (0xRRGGBB) under a point of the cell view.
    uint32_t pixel(UMatrixClient* client, int32_t x, int32_t y)
    {
        FTypes::Point point(x, y);
        client->localToWindow(point);
        cairo_surface_t* surface = shown->getNativeWindow()->getSurface();
        cairo_surface_flush(surface);
        const uint8_t* row = cairo_image_surface_get_data(surface) + point.y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[point.x] & 0xFFFFFF;
    }
    // Colours pass the window's colour space: allow a step per channel.
    static bool near(uint32_t a, uint32_t b)
    {
        for (int32_t shift = 0; shift < 24; shift += 8)
        {
            const int32_t x = int32_t(a >> shift & 0xFF);
            const int32_t y = int32_t(b >> shift & 0xFF);
            if (x - y > 2 || y - x > 2)
                return false;
        }
        return true;
    }
    uint32_t schemeColor(const char* name)
    {
        return scheme.scheme->getColor(UScheme::colorIndexFromName(name)).getRGB24();
    }

    tabletest::TableScheme scheme;
    UDocWindow* shown = nullptr;
    RecordingDef* def = nullptr;
};

TEST_F(TableSnapshotTest, ThousandRowsWithHeaderStripesAndSelection)
{
    UMatrixView* view = make(UScrollView::kTitle | UScrollView::kVerticalBar | UScrollView::kBorder |
                                 UMatrixView::kSelect | UMatrixView::kHorizontalLines | UMatrixView::kVerticalLines,
                             UMatrixView::kStripes, 1000);
    for (int32_t row = 4; row <= 6; row++)
        view->selectRow(row);
    view->getColumns()->setColumnWidth(1, 130);
    def->drawn.clear();
    shown->invalidate();
    shown->redraw();

    UMatrixClient* client = view->getMatrixClient();
    EXPECT_EQ(view->getRowCount(), 1000);
    EXPECT_EQ(client->getRect().bottom - client->getRect().top, 1000 * 20);
    ASSERT_NE(cmCast<UColumnView>(view->getHeaderView()), nullptr);
    // Only the rows in view were drawn.
    EXPECT_LT(def->drawn.size(), 3u * 30u);

    const int32_t x = 145;  // right of the text in the first column
    EXPECT_PRED2(near, pixel(client, x, 1 * 20 + 10), schemeColor("framebottom")) << "odd rows are striped";
    EXPECT_PRED2(near, pixel(client, x, 2 * 20 + 10), schemeColor("listback"));
    EXPECT_PRED2(near, pixel(client, x, 5 * 20 + 10), schemeColor("listselect"));

    // A row drawn on its own keeps its stripe.
    view->redrawRow(3);
    EXPECT_PRED2(near, pixel(client, x, 3 * 20 + 10), schemeColor("framebottom"));
    view->deselectRow(5);
    EXPECT_PRED2(near, pixel(client, x, 5 * 20 + 10), schemeColor("framebottom"));
}

// With the raised grid a row's top line is drawn first and a selected
// row's fill covers it; the bottom line stays out of the row, drawn or
// redrawn on its own.
TEST_F(TableSnapshotTest, ASelectedRowCoversTheRaisedGridsTopLineButNotItsBottomLine)
{
    UMatrixView* view = make(UMatrixView::kSelect | UMatrixView::kHorizontalLines | UMatrixView::kRaisedGrid, 0, 10);
    view->selectRow(5);
    shown->invalidate();
    shown->redraw();
    UMatrixClient* client = view->getMatrixClient();
    const int32_t x = 145;
    for (bool redrawnAlone : {false, true})
    {
        SCOPED_TRACE(redrawnAlone ? "row redrawn alone" : "whole table drawn");
        if (redrawnAlone)
            view->redrawRow(5);
        EXPECT_PRED2(near, pixel(client, x, 5 * 20), schemeColor("listselect")) << std::hex << pixel(client, x, 100);
        EXPECT_PRED2(near, pixel(client, x, 5 * 20 + 19), schemeColor("frametop"));
        EXPECT_PRED2(near, pixel(client, x, 2 * 20), schemeColor("framebottom")) << "an unselected row shows it";
    }
}

TEST_F(TableSnapshotTest, FocusOutlineShowsOnlyWithFocusOrOption)
{
    struct Case
    {
        uint32_t options;
        bool green;
    };
    const Case cases[] = {
        {UMatrixView::kCellFocus, false},
        {UMatrixView::kCellFocus | UMatrixView::kFocusAlways, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        UMatrixView* view = make(c.options, 0, 5);
        UMatrixClient* client = view->getMatrixClient();
        shown->invalidate();
        shown->redraw();
        EXPECT_EQ(near(pixel(client, 0, 10), 0x00FF00), c.green) << std::hex << pixel(client, 0, 10);
        shown->removeChild(view);
        view->release();
    }
}

}  // namespace
