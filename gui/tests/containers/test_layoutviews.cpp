// Align, alternate and extensible views: placement rules, the selected
// alternative, and an extension that shares or grows its window, with or
// without a separator.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/containers/ualignview.h"
#include "gui/containers/ualternateview.h"
#include "gui/containers/uextensibleview.h"
#include "gui/overlays/useparatorview.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/containers/containertesthelpers.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/values/numbers/uintvalue.h"

using containertest::RecordingController;

// A child of 30 by 10 goes into a view of 100 by 50, so each expected corner follows from the
// leftover space of 70 by 40. The child keeps its size throughout; only its position depends on
// the flags.
TEST(AlignView, PlacesTheFirstChildByItsAlignment)
{
    struct Case
    {
        int32_t alignment;
        int32_t left;
        int32_t top;
    };
    // Centring halves the leftover space, 70 / 2 = 35 and 40 / 2 = 20, and an edge takes all of
    // it, 70 and 40. The third row sets centre and edge on both axes and expects 35, 20, so
    // centring wins. Without flags the child stays at its own 3, 4.
    const Case cases[] = {
        {UAlignView::kHCenter | UAlignView::kBottom, 35, 40},
        {UAlignView::kVCenter | UAlignView::kRight, 70, 20},
        {UAlignView::kHCenter | UAlignView::kVCenter | UAlignView::kRight | UAlignView::kBottom, 35, 20},
        {0, 3, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        CmRef<UAlignView> view = CmRef<UAlignView>::adopt(new UAlignView(FTypes::Rect(0, 0, 100, 50), c.alignment));
        view->addChild(new UView(FTypes::Rect(3, 4, 33, 14)));
        UView* second = new UView(FTypes::Rect(1, 1, 5, 5));
        // Set before the child is added, so that the resize below has attachments to ignore. The
        // rectangle 1, 1, 5, 5 must survive the doubling of the view.
        second->setAttachment(UView::kAttachMask);
        view->addChild(second);
        EXPECT_EQ(viewtest::describe(view->getFirstChild()->getRect()),
                  viewtest::describe(URect(c.left, c.top, c.left + 30, c.top + 10)));
        // Resizing re-applies the rule and leaves the attachments alone.
        view->setRect(FTypes::Rect(0, 0, 200, 100), false);
        EXPECT_EQ(viewtest::describe(second->getRect()), viewtest::describe(URect(1, 1, 5, 5)));
        // Only the width is compared after the resize, which holds for every row wherever the rule
        // puts the child.
        EXPECT_EQ(view->getFirstChild()->getRect().right - view->getFirstChild()->getRect().left, 30);
    }
}

TEST(AlignView, SplitGivesTheSecondOfExactlyTwoChildrenTheRest)
{
    // One and three children bracket the single count at which the split applies.
    for (int32_t children : {1, 2, 3})
    {
        SCOPED_TRACE(children);
        CmRef<UAlignView> view =
            CmRef<UAlignView>::adopt(new UAlignView(FTypes::Rect(0, 0, 100, 50), UAlignView::kHAdjust));
        // The first child already has the full height of 50, so its expected rectangle is the same
        // for all three counts.
        view->addChild(new UView(FTypes::Rect(0, 0, 30, 50)));
        for (int32_t i = 1; i < children; ++i)
            view->addChild(new UView(FTypes::Rect(0, 0, 5, 5)));
        // With two children the second starts at the right edge of the first, 30, and runs to the
        // view's 100 by 50 corner. With three the last one keeps the 5 by 5 it was created with;
        // the middle child is not checked.
        const URect expected = children == 2 ? URect(30, 0, 100, 50) : URect(0, 0, 5, 5);
        // With one child the last child is also the first, which is checked below.
        if (children > 1)
        {
            EXPECT_EQ(viewtest::describe(view->getLastChild()->getRect()), viewtest::describe(expected));
        }
        EXPECT_EQ(viewtest::describe(view->getFirstChild()->getRect()), viewtest::describe(URect(0, 0, 30, 50)));
    }
}

// The selected position is the value minus the minimum: 1 with minimum 1 shows child 0, while 5
// with minimum 0 is past the three children and shows none.
TEST(AlternateView, ShowsTheChildTheValueSelectsCountedFromTheMinimum)
{
    struct Case
    {
        int32_t minimum;
        int32_t value;
        int32_t shown;  // -1: none
        URect frame;    // with resizeToChild
    };
    // The view keeps its corner at 10, 10 and takes the size of the shown child, so child 0 of 40
    // by 20 gives 50, 30 and child 2 of 60 by 40 gives 70, 50. With no child shown the frame
    // collapses to zero size.
    const Case cases[] = {
        {0, 0, 0, URect(10, 10, 50, 30)},
        {0, 2, 2, URect(10, 10, 70, 50)},
        {1, 1, 0, URect(10, 10, 50, 30)},
        {0, 5, -1, URect(10, 10, 10, 10)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minimum << "/" << c.value);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(c.minimum, 9));
        // No message loop runs here, so the notification has to reach the view within
        // setValueAndNotify, before the next line checks the result.
        value->setSyncNotify(true);
        CmRef<UAlternateView> view = CmRef<UAlternateView>::adopt(
            new UAlternateView(FTypes::Rect(10, 10, 110, 110), value.get(), UAlternateView::kResizeToChild));
        // Three different sizes, so that the final frame tells which child it was taken from.
        const int32_t sizes[][2] = {{40, 20}, {50, 30}, {60, 40}};
        for (auto [w, h] : sizes)
            view->addChild(new UView(FTypes::Rect(0, 0, w, h)));
        value->setValueAndNotify(c.value);
        int32_t index = 0;
        for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child), ++index)
        {
            EXPECT_EQ(child->isShown(), index == c.shown) << index;
            // A hidden child must be disabled as well as not shown. For value 5 that applies to
            // all three children.
            EXPECT_EQ(child->isDisabled(), index != c.shown) << index;
        }
        EXPECT_EQ(viewtest::describe(view->getRect()), viewtest::describe(c.frame));
    }
}

TEST(AlternateView, ADisabledValueDisablesTheViewUnlessAlwaysActive)
{
    for (int32_t options : {0, UAlternateView::kAlwaysActive})
    {
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
        value->setSyncNotify(true);
        CmRef<UAlternateView> view =
            CmRef<UAlternateView>::adopt(new UAlternateView(FTypes::Rect(0, 0, 10, 10), value.get(), options));
        value->setEnabled(false);
        // The value is disabled first and a change is sent afterwards, so the view has had a
        // notification from the disabled value by the time its state is read.
        value->setValueAndNotify(1);
        EXPECT_EQ(view->isDisabled(), options == 0);
    }
}

namespace
{
// Adds nothing to ControlWindow, which supplies the window and controller; the subclass only gives
// these tests a suite name of their own.
class AlternateViewFocus : public controltest::ControlWindow
{
};
}  // namespace

// Both passes hide page 0 and activate the window again. The pass with the focus beside the view
// is the control: it shows that the focus is dropped because its page was hidden, not because of
// the activation.
TEST_F(AlternateViewFocus, HidingThePageWithTheFocusLeavesNoKeyViewInItAfterTheWindowIsActivatedAgain)
{
    struct Case
    {
        const char* what;
        bool focusInPage;
    };
    for (const Case& c : {Case{"focus in the hidden page", true}, Case{"focus beside the view", false}})
    {
        SCOPED_TRACE(c.what);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
        value->setSyncNotify(true);
        // Held as a plain pointer, because the window outlives the loop body and the view has to
        // be taken out and released by hand at the end of each pass.
        auto* view = new UAlternateView(FTypes::Rect(0, 0, 100, 60), value.get(), 0);
        window->addChild(view);
        UView* pages[2] = {};
        UView* fields[2] = {};
        for (int32_t index = 0; index < 2; index++)
        {
            pages[index] = new UView(FTypes::Rect(0, 0, 100, 60));
            fields[index] = new UView(FTypes::Rect(10, 10, 60, 30));
            fields[index]->setWantsFocus(true);
            pages[index]->addChild(fields[index]);
            view->addChild(pages[index]);
        }
        auto* beside = new UView(FTypes::Rect(0, 70, 50, 90));
        beside->setWantsFocus(true);
        window->addChild(beside);
        UView* focused = c.focusInPage ? fields[0] : beside;
        controller->setFocusView(focused);
        // Focus view and key view must both be set at this point, otherwise the null checks
        // further down would pass without proving anything.
        ASSERT_EQ(controller->getFocusView(), focused);
        ASSERT_EQ(window->getKeyView(), focused);

        // Value 1 hides page 0 together with its field. Activation comes second, since a key view
        // still remembered by the window could then bring the focus back into the hidden page.
        value->setValueAndNotify(1);
        controller->activateWindow(window);
        if (c.focusInPage)
        {
            EXPECT_EQ(controller->getFocusView(), nullptr);
            EXPECT_EQ(window->getKeyView(), nullptr);
        }
        else
        {
            EXPECT_EQ(controller->getFocusView(), beside);
            EXPECT_EQ(window->getKeyView(), beside);
        }
        // Focus and key view are cleared while the views still exist, so that neither controller
        // nor window is left pointing at a view released below. The window is reused by the next
        // pass.
        controller->setFocusView(UController::kNoFocus);
        window->setKeyView(nullptr);
        window->removeChild(view);
        window->removeChild(beside);
        view->release();
        beside->release();
    }
}

namespace
{
// A root whose height cannot pass a limit, as a window held by the screen.
class LimitedRoot : public viewtest::RecordingRoot
{
public:
    // The starting rectangle is passed on unlimited. A setRect call made inside the base
    // constructor would not reach the override below either, as the derived part does not exist
    // yet.
    LimitedRoot(const FTypes::Rect& rect, int32_t maxHeight) : RecordingRoot(rect), maxHeight(maxHeight) {}
    // The limit is measured from the frame's own top, and smaller frames pass unchanged. With a
    // limit of 225, a request for 0, 0, 300, 240 is stored with bottom 225.
    bool setRect(const FTypes::Rect& frame, bool redraw) override
    {
        FTypes::Rect limited(frame);
        limited.bottom = std::min(limited.bottom, limited.top + maxHeight);
        return RecordingRoot::setRect(limited, redraw);
    }
    int32_t maxHeight;
};

struct ExtensibleFixture : ::testing::Test
{
    // Runs after the member initialisers, so value and wizard are ready. Each template has one
    // size that matters: "wide" is 250 across and does not fit a view of 200, "low" is 40 high and
    // sets the growth.
    ExtensibleFixture()
    {
        value->setSyncNotify(true);
        wizard.loadDescriptionText(containertest::skinWith("<template name=\"wide\" size=\"0,0,250,30\"/>"
                                                           "<template name=\"low\" size=\"0,0,30,40\"/>")
                                       .c_str());
    }
    // Members are destroyed after the test body has ended, so a view held by a local reference
    // there lets go before the value and the controller disappear.
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 3));
    UIWizard wizard;
    RecordingController controller;
};
}  // namespace

// The template asks for 250 of 200 pixels, so the extension is cut to 200 - 10 = 190 and the base
// keeps the strip from 190 to 200. Both take the full height of 100, whatever the template's 30
// says.
TEST_F(ExtensibleFixture, WithoutResizeTheExtensionLeavesTenPixelsOfTheBase)
{
    CmRef<UExtensibleView> view = CmRef<UExtensibleView>::adopt(
        new UExtensibleView(FTypes::Rect(0, 0, 200, 100), value.get(), UExtensibleView::kLeft,
                            new UView(FTypes::Rect()), &controller, "wide"));
    value->setValueAndNotify(2);
    UView* extension = view->findExtensionView();
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(viewtest::describe(extension->getRect()), viewtest::describe(URect(0, 0, 190, 100)));
    EXPECT_EQ(viewtest::describe(view->getBaseView()->getRect()), viewtest::describe(URect(190, 0, 200, 100)));
    EXPECT_EQ(controller.count("View Added"), 1);

    // Going from 2 to 3 is a change between two open values, so no second extension may be added:
    // base and extension make two children.
    value->setValueAndNotify(3);
    EXPECT_EQ(view->getChildCount(), 2) << "already extended";
    value->setValueAndNotify(0);
    EXPECT_EQ(view->findExtensionView(), nullptr);
    EXPECT_EQ(viewtest::describe(view->getBaseView()->getRect()), viewtest::describe(URect(0, 0, 200, 100)));
    EXPECT_EQ(controller.count("Reset State"), 1);
}

TEST_F(ExtensibleFixture, ResizeGrowsEveryAncestorByWhatTheWindowAllows)
{
    // The view wants the template's 40 pixels more. A limit of 1000 allows them all, while 225
    // leaves the root of 200 only 25, and every ancestor must then settle for 25 too.
    for (auto [limit, growth] : {std::pair{1000, 40}, std::pair{225, 25}})
    {
        SCOPED_TRACE(limit);
        CmRef<LimitedRoot> root = CmRef<LimitedRoot>::adopt(new LimitedRoot(FTypes::Rect(0, 0, 300, 200), limit));
        UView* panel = new UView(FTypes::Rect(10, 10, 210, 160));
        root->addChild(panel);
        UExtensibleView* view =
            new UExtensibleView(FTypes::Rect(5, 5, 105, 105), value.get(),
                                UExtensibleView::kBottom | UExtensibleView::kResize, new UView, &controller, "low");
        panel->addChild(view);
        // Opened only after the view sits in the tree, because the parents have to be there to
        // grow with it.
        value->setValueAndNotify(1);
        EXPECT_EQ(root->getHeight(), 200 + growth);
        EXPECT_EQ(viewtest::describe(panel->getRect()), viewtest::describe(URect(10, 10, 210, 160 + growth)));
        EXPECT_EQ(viewtest::describe(view->getRect()), viewtest::describe(URect(5, 5, 105, 105 + growth)));
        EXPECT_EQ(view->getParent(), panel);
        // The fixture's value is shared by both passes, and the next view has to start closed.
        value->setValueAndNotify(0);
    }
}

TEST_F(ExtensibleFixture, SplitStateRoundTripsAndIsClampedToTheView)
{
    CmRef<UExtensibleView> view = CmRef<UExtensibleView>::adopt(
        new UExtensibleView(FTypes::Rect(0, 0, 200, 100), value.get(), UExtensibleView::kRight,
                            new UView(FTypes::Rect()), &controller, "wide"));
    value->setValueAndNotify(1);
    UView* extension = view->findExtensionView();
    ASSERT_NE(extension, nullptr);
    // Extension and base are moved together to meet at 120, a split that the state has to carry.
    extension->setRect(FTypes::Rect(120, 0, 200, 100), false);
    view->getBaseView()->setRect(FTypes::Rect(0, 0, 120, 100), false);
    FAttributes saved;
    EXPECT_TRUE(view->writeToAttributes(saved));

    // A different split, meeting at 10, so that reading the saved state has something to change
    // back.
    extension->setRect(FTypes::Rect(10, 0, 200, 100), false);
    view->getBaseView()->setRect(FTypes::Rect(0, 0, 10, 100), false);
    EXPECT_TRUE(view->readFromAttributes(saved));
    EXPECT_EQ(viewtest::describe(extension->getRect()), viewtest::describe(URect(120, 0, 200, 100)));
    EXPECT_EQ(viewtest::describe(view->getBaseView()->getRect()), viewtest::describe(URect(0, 0, 120, 100)));

    FAttributes outside;
    // Reaches past the 200 by 100 view on all four sides, so that each edge of the result shows
    // the clamping.
    URect huge(-50, -50, 5000, 5000);
    outside.storeObject("BaseViewRect", &huge);
    outside.storeObject("ExtendedViewRect", &huge);
    EXPECT_TRUE(view->readFromAttributes(outside));
    EXPECT_EQ(viewtest::describe(extension->getRect()), viewtest::describe(URect(0, 0, 200, 100)));

    // One of the two rectangles is not enough: reading reports failure when the extension's is
    // missing.
    FAttributes half;
    half.storeObject("BaseViewRect", &huge);
    EXPECT_FALSE(view->readFromAttributes(half));
}

TEST_F(ExtensibleFixture, ASeparatorLiesBetweenBaseAndExtensionInReadingOrder)
{
    // Resolves the name "grow" in the templates to the fixture's value, which is how a view built
    // by the wizard comes to be opened from here. Other names give null.
    struct ValueController : RecordingController
    {
        UValue* getValue(const char* name) override { return std::string(name) == "grow" ? value : nullptr; }
        UValue* value = nullptr;
    } named;
    named.value = value.get();
    // In all four rows the side that keeps its edge is the base: where the extension comes first
    // the base is the second view, and the other way round.
    const struct
    {
        const char* side;
        bool extensionFirst;
        int32_t code;  // stacked or not, and the side that keeps its edge
    } sides[] = {
        {"left", true, USeparatorView::kKeepSecond},
        {"right", false, USeparatorView::kKeepFirst},
        {"top", true, USeparatorView::kStacked | USeparatorView::kKeepSecond},
        {"bottom", false, USeparatorView::kStacked | USeparatorView::kKeepFirst},
    };
    // The words are appended to the style string. "inv" adds an option, while "full-sep" removes
    // the thin one.
    const struct
    {
        const char* words;
        int32_t options;
    } kinds[] = {
        {"", USeparatorView::kLive | USeparatorView::kThin},
        {"|inv", USeparatorView::kLive | USeparatorView::kThin | USeparatorView::kFirstTakesGrowth},
        {"|full-sep", USeparatorView::kLive},
    };
    std::string templates = "<template name=\"base\" size=\"0,0,200,100\"><view size=\"0,0,200,100\"/></template>"
                            "<template name=\"part\" size=\"0,0,50,30\"/>";
    // Four sides times three kinds give twelve templates, named by side and words, such as
    // "left|inv". The lookup below builds the same name again.
    for (const auto& side : sides)
        for (const auto& kind : kinds)
            templates += std::string("<template name=\"") + side.side + kind.words + "\" size=\"0,0,200,100\">" +
                         "<extensible name=\"grow\" base=\"base\" extension=\"part\" size=\"0,0,200,100\" " +
                         "style=\"" + side.side + "|separator" + kind.words + "\"/></template>";
    wizard.loadDescriptionText(containertest::skinWith(templates).c_str());

    for (const auto& side : sides)
        for (const auto& kind : kinds)
        {
            const std::string name = std::string(side.side) + kind.words;
            SCOPED_TRACE(name);
            CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName(name.c_str(), &named, nullptr));
            ASSERT_TRUE(root);
            auto* view = cmCast<UExtensibleView>(root->getFirstChild());
            ASSERT_NE(view, nullptr);
            // Remembered before opening, to prove at the end that closing leaves this same view
            // and not a new one.
            UView* base = view->getBaseView();
            value->setValueAndNotify(1);
            // Base, extension and separator. The separator is expected as the last child, and the
            // cast below relies on that.
            ASSERT_EQ(view->getChildCount(), 3);
            UView* extension = view->findExtensionView();
            auto* separator = cmCast<USeparatorView>(view->getLastChild());
            ASSERT_NE(extension, nullptr);
            ASSERT_NE(separator, nullptr);
            EXPECT_EQ(separator->getOptions(), kind.options | side.code);
            UView* first = side.extensionFirst ? extension : base;
            UView* second = side.extensionFirst ? base : extension;
            EXPECT_EQ(separator->getFirstView(0), first);
            EXPECT_EQ(separator->getSecondView(0), second);
            const URect& bar = separator->getRect();
            // The first view must end where the bar starts and the bar must end where the second
            // view starts, without gap or overlap. The extra parentheses keep the commas inside
            // the braces from splitting the macro's arguments.
            if (separator->isStacked())
                EXPECT_EQ((std::vector<int32_t>{first->getRect().bottom, bar.bottom}),
                          (std::vector<int32_t>{bar.top, second->getRect().top}));
            else
                EXPECT_EQ((std::vector<int32_t>{first->getRect().right, bar.right}),
                          (std::vector<int32_t>{bar.left, second->getRect().left}));
            // A bar of no thickness would pass the edge comparison above, so its size is checked
            // separately.
            EXPECT_GT(bar.right - bar.left, 0);
            EXPECT_GT(bar.bottom - bar.top, 0);

            // Closing has to remove the separator along with the extension. It also puts the
            // shared value back to 0 for the next of the twelve passes.
            value->setValueAndNotify(0);
            EXPECT_EQ(view->getChildCount(), 1);
            EXPECT_EQ(view->getFirstChild(), base);
            EXPECT_EQ(viewtest::describe(base->getRect()), viewtest::describe(URect(0, 0, 200, 100)));
        }
}
