// Align, alternate and extensible views: placement rules, the selected
// alternative, and an extension that shares or grows its window.

#include <gtest/gtest.h>

#include <algorithm>

#include "base/attributes/fattributes.h"
#include "gui/containers/ualignview.h"
#include "gui/containers/ualternateview.h"
#include "gui/containers/uextensibleview.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/containers/containertesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/values/numbers/uintvalue.h"

using containertest::RecordingController;

TEST(AlignView, PlacesTheFirstChildByItsAlignment)
{
    struct Case
    {
        int32_t alignment;
        int32_t left;
        int32_t top;
    };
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
        second->setAttachment(UView::kAttachMask);
        view->addChild(second);
        EXPECT_EQ(viewtest::describe(view->getFirstChild()->getRect()),
                  viewtest::describe(URect(c.left, c.top, c.left + 30, c.top + 10)));
        // Resizing re-applies the rule and leaves the attachments alone.
        view->setRect(FTypes::Rect(0, 0, 200, 100), false);
        EXPECT_EQ(viewtest::describe(second->getRect()), viewtest::describe(URect(1, 1, 5, 5)));
        EXPECT_EQ(view->getFirstChild()->getRect().right - view->getFirstChild()->getRect().left, 30);
    }
}

TEST(AlignView, SplitGivesTheSecondOfExactlyTwoChildrenTheRest)
{
    for (int32_t children : {1, 2, 3})
    {
        SCOPED_TRACE(children);
        CmRef<UAlignView> view =
            CmRef<UAlignView>::adopt(new UAlignView(FTypes::Rect(0, 0, 100, 50), UAlignView::kHAdjust));
        view->addChild(new UView(FTypes::Rect(0, 0, 30, 50)));
        for (int32_t i = 1; i < children; ++i)
            view->addChild(new UView(FTypes::Rect(0, 0, 5, 5)));
        const URect expected = children == 2 ? URect(30, 0, 100, 50) : URect(0, 0, 5, 5);
        if (children > 1)
        {
            EXPECT_EQ(viewtest::describe(view->getLastChild()->getRect()), viewtest::describe(expected));
        }
        EXPECT_EQ(viewtest::describe(view->getFirstChild()->getRect()), viewtest::describe(URect(0, 0, 30, 50)));
    }
}

TEST(AlternateView, ShowsTheChildTheValueSelectsCountedFromTheMinimum)
{
    struct Case
    {
        int32_t minimum;
        int32_t value;
        int32_t shown;  // -1: none
        URect frame;    // with resizeToChild
    };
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
        value->setSyncNotify(true);
        CmRef<UAlternateView> view = CmRef<UAlternateView>::adopt(
            new UAlternateView(FTypes::Rect(10, 10, 110, 110), value.get(), UAlternateView::kResizeToChild));
        const int32_t sizes[][2] = {{40, 20}, {50, 30}, {60, 40}};
        for (auto [w, h] : sizes)
            view->addChild(new UView(FTypes::Rect(0, 0, w, h)));
        value->setValueAndNotify(c.value);
        int32_t index = 0;
        for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child), ++index)
        {
            EXPECT_EQ(child->isShown(), index == c.shown) << index;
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
        value->setValueAndNotify(1);
        EXPECT_EQ(view->isDisabled(), options == 0);
    }
}

namespace
{
// A root whose height cannot pass a limit, as a window held by the screen.
class LimitedRoot : public viewtest::RecordingRoot
{
public:
    LimitedRoot(const FTypes::Rect& rect, int32_t maxHeight) : RecordingRoot(rect), maxHeight(maxHeight) {}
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
    ExtensibleFixture()
    {
        value->setSyncNotify(true);
        wizard.loadDescriptionText(containertest::skinWith("<template name=\"wide\" size=\"0,0,250,30\"/>"
                                                           "<template name=\"low\" size=\"0,0,30,40\"/>")
                                       .c_str());
    }
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 3));
    UIWizard wizard;
    RecordingController controller;
};
}  // namespace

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

    value->setValueAndNotify(3);
    EXPECT_EQ(view->getChildCount(), 2) << "already extended";
    value->setValueAndNotify(0);
    EXPECT_EQ(view->findExtensionView(), nullptr);
    EXPECT_EQ(viewtest::describe(view->getBaseView()->getRect()), viewtest::describe(URect(0, 0, 200, 100)));
    EXPECT_EQ(controller.count("Reset State"), 1);
}

TEST_F(ExtensibleFixture, ResizeGrowsEveryAncestorByWhatTheWindowAllows)
{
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
        value->setValueAndNotify(1);
        EXPECT_EQ(root->getHeight(), 200 + growth);
        EXPECT_EQ(viewtest::describe(panel->getRect()), viewtest::describe(URect(10, 10, 210, 160 + growth)));
        EXPECT_EQ(viewtest::describe(view->getRect()), viewtest::describe(URect(5, 5, 105, 105 + growth)));
        EXPECT_EQ(view->getParent(), panel);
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
    extension->setRect(FTypes::Rect(120, 0, 200, 100), false);
    view->getBaseView()->setRect(FTypes::Rect(0, 0, 120, 100), false);
    FAttributes saved;
    EXPECT_TRUE(view->writeToAttributes(saved));

    extension->setRect(FTypes::Rect(10, 0, 200, 100), false);
    view->getBaseView()->setRect(FTypes::Rect(0, 0, 10, 100), false);
    EXPECT_TRUE(view->readFromAttributes(saved));
    EXPECT_EQ(viewtest::describe(extension->getRect()), viewtest::describe(URect(120, 0, 200, 100)));
    EXPECT_EQ(viewtest::describe(view->getBaseView()->getRect()), viewtest::describe(URect(0, 0, 120, 100)));

    FAttributes outside;
    URect huge(-50, -50, 5000, 5000);
    outside.storeObject("BaseViewRect", &huge);
    outside.storeObject("ExtendedViewRect", &huge);
    EXPECT_TRUE(view->readFromAttributes(outside));
    EXPECT_EQ(viewtest::describe(extension->getRect()), viewtest::describe(URect(0, 0, 200, 100)));

    FAttributes half;
    half.storeObject("BaseViewRect", &huge);
    EXPECT_FALSE(view->readFromAttributes(half));
}
