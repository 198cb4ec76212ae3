// The row scale: row tops and rows at positions with and without exception
// entries, inserting and removing rows, heights kept positive, the square-law
// zoom of the scale and of the zoom value, and the edit-bracket forwarding.

#include <gtest/gtest.h>

#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/scroll/uscale.h"
#include "gui/scroll/uzoomvalue.h"
#include "gui/values/numbers/uintvalue.h"

namespace
{

using Entries = std::vector<UScale::Entry>;

// Entries must come in ascending row order: insertRow moves the entries of later rows down by one,
// so inserting {1, 5} after {2, 7} would leave the second at row 3. The ASSERT ends only this
// helper; the calling test runs on after a failure.
void fill(UScale& scale, const Entries& entries)
{
    for (const UScale::Entry& entry : entries)
        scale.insertRow(entry.row, entry.height);
    ASSERT_EQ(scale.getEntries(), entries);
}

// An entry's height is the space just above its row, that is, the height of the row before it.
// With {3, 50} and the default of 20, rows 0 and 1 are 20 high and row 2 runs from 40 to 90, so
// row 3 starts at 90. With {1, 5} and {2, 7} the tops are 0, 5, 12, and then 32 by the default
// again.
TEST(Scale, RowTopsAndRowsAtPositions)
{
    struct Case
    {
        Entries entries;
        std::vector<int32_t> tops;  // of rows 0, 1, ...
        int32_t position;
        int32_t row;
        // What getRowAt returns: true if the row found is the one whose height an entry sets.
        // Position 45 lies in row 2, just before entry 3; position 95 lies in row 3, which has the
        // default height.
        bool beforeAnEntry;
    };
    const Case cases[] = {
        {{}, {0, 20, 40, 60, 80, 100}, 99, 4, false},    {{}, {0, 20, 40, 60, 80, 100}, 100, 5, false},
        {{{3, 50}}, {0, 20, 40, 90, 110}, 45, 2, true},  {{{3, 50}}, {0, 20, 40, 90, 110}, 95, 3, false},
        {{{1, 5}, {2, 7}}, {0, 5, 12, 32}, 11, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "entries " << c.entries.size() << " position " << c.position);
        UScale scale;
        fill(scale, c.entries);
        for (size_t row = 0; row < c.tops.size(); ++row)
        {
            int32_t top = -1;
            EXPECT_TRUE(scale.getPosition(int32_t(row), top));
            EXPECT_EQ(top, c.tops[row]) << "row " << row;
            // A row owns its top pixel but not its bottom one, so looking up a row's top must give
            // that row and not the one above. In the same way position 99 is still row 4 and 100
            // is already row 5.
            int32_t back = -1;
            scale.getRowAt(top, back);
            EXPECT_EQ(back, int32_t(row)) << "the row at the top of row " << row;
        }
        int32_t row = -1;
        EXPECT_EQ(scale.getRowAt(c.position, row), c.beforeAnEntry);
        EXPECT_EQ(row, c.row);
    }
}

TEST(Scale, InsertAndRemoveRowsShiftTheEntries)
{
    UScale scale;
    fill(scale, {{3, 30}, {7, 10}});
    // Row 3 already has an entry, so only its height is replaced and entry 7 stays where it is.
    // Inserting at 5, which has none, adds an entry and moves 7 to 8.
    scale.insertRow(3, 50);
    EXPECT_EQ(scale.getEntries(), (Entries{{3, 50}, {7, 10}}));
    scale.insertRow(5, 40);
    EXPECT_EQ(scale.getEntries(), (Entries{{3, 50}, {5, 40}, {8, 10}}));
    scale.removeRow(5);
    EXPECT_EQ(scale.getEntries(), (Entries{{3, 50}, {7, 10}}));

    // Removing a row without an entry of its own keeps the next row's height.
    UScale other;
    fill(other, {{3, 50}, {5, 40}});
    other.removeRow(4);
    EXPECT_EQ(other.getEntries(), (Entries{{3, 50}, {4, 40}}));
    // Row 1 lies above both entries, so both move up by one with their heights unchanged.
    other.removeRow(1);
    EXPECT_EQ(other.getEntries(), (Entries{{2, 50}, {3, 40}}));
}

// Heights of 0 and below are raised to 1, for the default and for entries alike. Each row is then
// one pixel high, which is why position 10 falls in row 10.
TEST(Scale, HeightsFromSkinsStayPositive)
{
    UScale scale;
    scale.setDefaultHeight(0);
    EXPECT_EQ(scale.getDefaultHeight(), 1);
    scale.insertRow(2, -4);
    EXPECT_EQ(scale.getExceptionHeight(0), 1);
    int32_t row = -1;
    scale.getRowAt(10, row);
    EXPECT_EQ(row, 10);
    // The argument is an index into the entries, not a row; an index past the end gives 0.
    EXPECT_EQ(scale.getExceptionHeight(5), 0);
}

// The zoom value runs from 0 to 10000 and the zoom is min + (max - min) * (value / 10000)^2. In
// the range 0 to 1, a zoom of 0.25 gives 5000 and a value of 2500 gives 0.0625.
TEST(Scale, ZoomFollowsTheSquareLawBothWays)
{
    UScale scale(1.0, 0.0, 1.0);
    UIntValue* zoomValue = scale.getZoomValue();
    EXPECT_EQ(zoomValue->getValue(), 10000);
    scale.setZoom(0.25);
    EXPECT_EQ(zoomValue->getValue(), 5000);
    scale.setZoom(3.0);
    EXPECT_DOUBLE_EQ(scale.getZoom(), 1.0);

    zoomValue->setValueAndNotify(2500);
    EXPECT_NEAR(scale.getZoom(), 0.0625, 1e-6);

    // A reversed range and the range already in force both return false and change nothing.
    EXPECT_FALSE(scale.setZoomRange(2, 1));
    EXPECT_FALSE(scale.setZoomRange(0, 1));
    EXPECT_DOUBLE_EQ(scale.getZoomMax(), 1.0);
    scale.setZoom(1.0);
    // A wider range keeps the zoom and recomputes the value: 1 out of 4 has the root 0.5, hence
    // 5000.
    EXPECT_TRUE(scale.setZoomRange(0, 4));
    EXPECT_DOUBLE_EQ(scale.getZoom(), 1.0);
    EXPECT_EQ(zoomValue->getValue(), 5000);
    EXPECT_EQ(scale.zoomPixels(int32_t(10)), 10);

    UZoomValue value(0.0, 4.0);
    value.setValue(5000);
    EXPECT_DOUBLE_EQ(value.getZoom(), 1.0);
    value.setZoom(0.25);
    EXPECT_EQ(value.getValue(), 2500);
    // The zoom of 0.25 is below the new minimum, so it is raised to 1, which is value 0. The empty
    // range 3 to 3 is then ignored and the minimum stays 1.
    value.setZoomRange(1.0, 4.0);
    EXPECT_DOUBLE_EQ(value.getZoom(), 1.0);
    EXPECT_EQ(value.getValue(), 0);
    value.setZoomRange(3.0, 3.0);
    EXPECT_DOUBLE_EQ(value.getZoomMin(), 1.0);
}

// Notes the name of each message and the scale it carries, so that a test can check both order and
// sender.
class EditReceiver : public CmObject
{
public:
    int32_t handleMessage(FMessage* message) override
    {
        names.push_back(message->getName());
        scale = message->getObject("Scale");
        return 1;
    }
    std::vector<std::string> names;
    CmObject* scale = nullptr;
};

TEST(Scale, ForwardsOnlyTheZoomValuesEditBrackets)
{
    UScale scale;
    EditReceiver receiver;
    UIntValue* zoomValue = scale.getZoomValue();
    scale.setZoomEditReported(true);
    EXPECT_TRUE(scale.isZoomEditReported());

    zoomValue->beginEdit();  // no receiver yet
    zoomValue->endEdit();
    EXPECT_TRUE(receiver.names.empty());

    scale.setEditReceiver(&receiver);
    zoomValue->beginEdit();
    zoomValue->endEdit();
    EXPECT_EQ(receiver.names, (std::vector<std::string>{"BeginEdit", "EndEdit"}));
    EXPECT_EQ(receiver.scale, &scale);

    // This message has the right name but another value as its "Value", so the scale must tell its
    // own brackets by the object and not by the name. It returns 0 and the receiver still holds
    // two names.
    CmRef<UIntValue> other = CmRef<UIntValue>::adopt(new UIntValue(0, 10));
    CmRef<FMessage> foreign = CmRef<FMessage>::adopt(new FMessage("BeginEdit"));
    foreign->setObject("Value", other.get(), 0);
    EXPECT_EQ(scale.handleMessage(foreign.get()), 0);
    EXPECT_EQ(receiver.names.size(), 2u);
}

}  // namespace
