// The walk's layout elements ("row", "col", "separated"), the
// steps every view element shares (the value looked up by its expanded
// name, the enclosing font, a control's background colour).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/overlays/useparatorview.h"
#include "gui/containers/urowcolumn.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/skinbuilder/buildertesthelpers.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/tests/skinbuilder/skinclassscope.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/uview.h"

namespace
{

// Values of 0..3.
class RangeController : public buildertest::ValueController
{
public:
    RangeController() : ValueController(3) {}
};

using LayoutElementTest = buildertest::SchemeBuildTest<RangeController>;

// Returns the child at the zero-based index, or null if the view is null or has too few children,
// so calls can be nested. With index 1 the loop takes one step from the first child and stops at
// the second.
UView* childAt(UView* view, int32_t index)
{
    UView* child = view ? view->getFirstChild() : nullptr;
    while (child && index-- > 0)
        child = view->getNextSibling(child);
    return child;
}

// Builder for a class that a test registers under a name of its own. It takes frame and title from
// the node and ignores the controller, so the label has no value.
UView* makeLabel(FViewNode* node, IController*)
{
    return new ULabel(node->getRect(), node->getTitle(), 0, 0);
}

// Passes no font and no value, so the test can look at the background that the shared steps give
// the display afterwards.
UView* makeDisplay(FViewNode* node, IController*)
{
    return new UTextDisplay(node->getRect(), 0, nullptr, node->getTitle(), 0);
}

}  // namespace

TEST_F(LayoutElementTest, RowsAndColumnsLineUpTheirChildrenAndKeepTheirMinimumSize)
{
    // The children's sizes start at 0,0 in both elements, so their final places come from the
    // layout and not from the markup.
    UView* view = build("<row title=\"r\" margin=\"2\" spacing=\"3\">"
                        "<view title=\"a\" size=\"0,0,20,10\"/><view title=\"b\" size=\"0,0,30,10\"/></row>"
                        "<col title=\"c\" width=\"100\" height=\"5\" margin=\"0\" spacing=\"4\">"
                        "<view size=\"0,0,20,10\"/><view size=\"0,0,20,15\"/></col>");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getChildCount(), 2);
    // The entries stand in the order of the elements above, since one index selects both the child
    // and its expectation.
    const struct
    {
        const char* name;
        bool horizontal;
        int32_t spacing;
    } expected[] = {{"r", true, 3}, {"c", false, 4}};
    for (int32_t index = 0; index < 2; ++index)
    {
        const auto& row = expected[index];
        SCOPED_TRACE(row.name);
        auto* rowColumn = cmCast<URowColumn>(childAt(view, index));
        ASSERT_NE(rowColumn, nullptr);
        EXPECT_STREQ(rowColumn->getName().text(), row.name);
        EXPECT_EQ(rowColumn->getLayouter().isHorizontal(), row.horizontal);
        EXPECT_EQ(rowColumn->getLayouter().getOptions() & 0x8, 0u) << "layout resumes after the build";
        ASSERT_EQ(rowColumn->getChildCount(), 2);
        URect first = childAt(rowColumn, 0)->getRect();
        URect second = childAt(rowColumn, 1)->getRect();
        // The gap is measured along the direction of the layout. In the row, "b" starts 3 pixels
        // right of the right edge of "a"; in the column the second view starts 4 pixels below the
        // first.
        if (row.horizontal)
            EXPECT_EQ(second.left, first.right + row.spacing);
        else
            EXPECT_EQ(second.top, first.bottom + row.spacing);
    }
    URect column = childAt(view, 1)->getRect();
    // The children are 20 pixels wide, so the 100 comes from the element.
    EXPECT_EQ(column.right - column.left, 100) << "widened to the element's width";
    // With no margin the content needs 10 + 4 + 15 = 29 pixels, which is more than the height of 5
    // asked for. The given size is thus a minimum and not a fixed size.
    EXPECT_EQ(column.bottom - column.top, 29) << "fitted around its content, above the element's height";
}

TEST_F(LayoutElementTest, SeparatedBuildsIntoTheEnclosingViewWithASplitterBetweenNeighbours)
{
    UView* view = build("<view title=\"before\" size=\"0,0,10,10\"/>"
                        "<separated style=\"vertical|keep-tl\" min-topleft=\"12\" min-bottomright=\"7\">"
                        "<view title=\"x\" size=\"0,20,10,10\"/><view title=\"y\" size=\"0,40,10,10\"/>"
                        "<view title=\"z\" size=\"0,60,10,10\"/></separated>"
                        "<separated><view title=\"alone\" size=\"0,80,10,10\"/></separated>");
    ASSERT_NE(view, nullptr);
    // The built children first, then one splitter per pair of neighbours;
    // the view before the element and a lone child get none.
    ASSERT_EQ(view->getChildCount(), 7);
    EXPECT_STREQ(childAt(view, 1)->getName().text(), "x");
    EXPECT_STREQ(childAt(view, 2)->getName().text(), "y");
    EXPECT_STREQ(childAt(view, 3)->getName().text(), "z");
    EXPECT_STREQ(childAt(view, 6)->getName().text(), "alone");
    // Three children give two pairs. Their splitters follow z at the indexes 4 and 5, and y
    // belongs to both: as the second view of one and the first view of the other.
    const struct
    {
        int32_t index;
        const char* first;
        const char* second;
    } pairs[] = {{4, "x", "y"}, {5, "y", "z"}};
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair.index);
        auto* separator = cmCast<USeparatorView>(childAt(view, pair.index));
        ASSERT_NE(separator, nullptr);
        EXPECT_STREQ(separator->getFirstView(0)->getName().text(), pair.first);
        EXPECT_STREQ(separator->getSecondView(0)->getName().text(), pair.second);
        // The mask limits the check to the low byte, so higher option bits may be set. "vertical"
        // gives the stacked bit and "keep-tl" the one that keeps the first view.
        EXPECT_EQ(separator->getOptions() & 0xFF, USeparatorView::kStacked | USeparatorView::kKeepFirst);
        // "min-topleft" limits the first view of a pair and "min-bottomright" the second, and both
        // splitters get the same limits.
        EXPECT_EQ(separator->getFirstLimit(), 12);
        EXPECT_EQ(separator->getSecondLimit(), 7);
    }
}

TEST_F(LayoutElementTest, EveryElementSharesValueLookupFontsAndBackground)
{
    // The two classes must be registered before build, which looks up the names in the "class"
    // attributes.
    skintest::SkinClassScope classes;
    ASSERT_TRUE(classes.addControlClass("layoutTestLabel", &makeLabel));
    ASSERT_TRUE(classes.addControlClass("layoutTestDisplay", &makeDisplay));
    // The loop yields two check boxes, "opt1" and "opt2", so with the button, the label and the
    // display the view has five children.
    UView* view = build("<for variable=\"$i\" range=\"1,2\"><checkbox name=\"opt$i\" title=\"O\" size=\"0,0,40,15\"/>"
                        "</for><button name=\"glob|int|0|5|4\" title=\"G\" size=\"0,0,40,18\"/>"
                        "<font name=\"label\" style=\"bold\"><control class=\"layoutTestLabel\" title=\"L\" "
                        "size=\"0,0,40,15\"/></font>"
                        "<control class=\"layoutTestDisplay\" title=\"D\" bgcolor=\"#00FF00\" size=\"0,0,40,15\"/>");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getChildCount(), 5);

    // The names are expanded before the lookup; a GUI value comes first.
    EXPECT_EQ(cmCast<UControl>(childAt(view, 0))->getValue(), controller.values["opt1"].get());
    EXPECT_EQ(cmCast<UControl>(childAt(view, 1))->getValue(), controller.values["opt2"].get());
    UValue* guiValue = cmCast<UControl>(childAt(view, 2))->getValue();
    ASSERT_NE(guiValue, nullptr);
    // The last number of the name is the value's start. 4 lies outside the 0..3 of this
    // controller's values, so it cannot have come from one of them.
    EXPECT_EQ(guiValue->getIntValue(), 4);
    // Uses count because operator[] would insert the very entry whose absence is checked.
    EXPECT_EQ(controller.values.count("glob|int|0|5|4"), 0u);

    auto* label = cmCast<ULabel>(childAt(view, 3));
    ASSERT_NE(label, nullptr);
    // The font element names "label" but gives no size, so the size comes from the scheme's font
    // of that name.
    EXPECT_EQ(label->getFont().getSize(), scheme->getFont(UScheme::kFontLabel)->getSize());
    EXPECT_EQ(label->getFont().getStyle(), UFont::kBold) << "the font element's style over the scheme's font";

    auto* display = cmCast<UTextDisplay>(childAt(view, 4));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getBackground()->getColor().getRGB24(), 0x00FF00u);
}
