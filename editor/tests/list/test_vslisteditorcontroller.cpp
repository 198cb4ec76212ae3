// The list page over an engine with its 128 program slots, its list view
// placed in a frame of a fake host window: the view made once, the two-way
// sync of the view's scroll and zoom with the navigation without a loop
// back, and the update codes that redraw and scroll the list.

#include <gtest/gtest.h>

#include "base/object/cmref.h"
#include "editor/base/vsnavigation.h"
#include "editor/list/vslisteditorcontroller.h"
#include "editor/list/vslistview.h"
#include "editor/main/vexoraeditor.h"
#include "editor/tests/pages/zonepagefixtures.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "gui/values/uvalue.h"
#include "plugin/tests/adapters/framewindowtest.h"

namespace
{

class ListPageSampler : public samplertest::EngineSampler
{
public:
    ListPageSampler() { createEngine(); }
};

// Counts what reaches the page: the view's changes and the navigation's.
class CountingListPage : public VsListEditorController
{
public:
    using VsListEditorController::VsListEditorController;
    void update(CmObject* subject, int32_t message) override
    {
        if (subject == static_cast<CmObject*>(getNavigation()))
            ++navigationCalls;
        VsListEditorController::update(subject, message);
    }
    void valueChanged(CControl* control) override
    {
        ++viewCalls;
        VsListEditorController::valueChanged(control);
    }
    int32_t navigationCalls = 0;
    int32_t viewCalls = 0;
};

class ListPageTest : public plugviewtest::FrameWindowTest
{
protected:
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        editor = new VexoraEditor(&sampler);
        sampler.editorInterface = editor;
        page = CmRef<CountingListPage>::adopt(new CountingListPage(editor));
        view = static_cast<VsListView*>(zonepagetest::makePageView(*page, frame, "listView", 10, 20, 200, 120));
    }
    void TearDown() override
    {
        dropView();
        page = CmRef<CountingListPage>();
        sampler.editorInterface = nullptr;
        editor->release();
        FrameWindowTest::TearDown();
    }
    void dropView()
    {
        if (view && frame->removeChild(view))
            view->release();
        view = nullptr;
    }
    NavigationState area()
    {
        NavigationState state;
        page->getNavigation()->getVisibleArea(state);
        return state;
    }
    UValue* navigationValue(const char* name) { return page->getNavigation()->getValues().getValue(name); }

    ListPageSampler sampler;
    VexoraEditor* editor = nullptr;
    CmRef<CountingListPage> page;
    VsListView* view = nullptr;
};

TEST_F(ListPageTest, TheViewIsMadeOnceAndStartsAtTheNavigation)
{
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(page->getListView(), view);
    EXPECT_EQ(view->getSampler(), &sampler);
    EXPECT_EQ(view->getScrollOffset(), 0.0);
    EXPECT_EQ(view->getRowZoom(), 0.5);
    const NavigationState start = area();
    EXPECT_EQ(start.positionY, 0.0);
    EXPECT_EQ(start.zoomY, 0.5);
    EXPECT_EQ(page->getNavigation()->zoomUnitY, 0.25);
    // The scroll bar's page is the view's share of the rows.
    EXPECT_GT(view->getVisibleFraction(), 0.0);
    EXPECT_LT(view->getVisibleFraction(), 1.0);

    EXPECT_EQ(zonepagetest::makePageView(*page, frame, "listView", 0, 0, 50, 50), nullptr) << "only one list view";
    EXPECT_EQ(zonepagetest::makePageView(*page, frame, "other", 0, 0, 50, 50), nullptr);
    EXPECT_EQ(page->getListView(), view);
    EXPECT_EQ(page->getSubController("navigation"), &page->getNavigation()->getValues());
    EXPECT_EQ(page->getSubController("listView"), nullptr);

    // A copy shares the navigation.
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(page->clone());
    auto* copied = static_cast<VsListEditorController*>(copy.get());
    EXPECT_EQ(copied->getNavigation(), page->getNavigation());
    EXPECT_EQ(copied->getListView(), view);

    // The view going away is forgotten by both; a later request makes a new one.
    dropView();
    EXPECT_EQ(page->getListView(), nullptr);
    EXPECT_EQ(copied->getListView(), nullptr);
    page->update(editor, IVsEditor::kCurrentProgramChanged);
    view = static_cast<VsListView*>(zonepagetest::makePageView(*page, frame, "listView", 10, 20, 200, 120));
    EXPECT_NE(view, nullptr);
}

TEST_F(ListPageTest, WheelAndScrollBarFollowEachOtherWithoutLoopingBack)
{
    // The wheel moves the view, which moves the scroll bar only.
    page->navigationCalls = page->viewCalls = 0;
    ASSERT_TRUE(view->onWheel(-20.0f));
    EXPECT_EQ(page->viewCalls, 1);
    EXPECT_EQ(page->navigationCalls, 0) << "the navigation does not call back into the view";
    EXPECT_NEAR(area().positionY, view->getScrollOffset(), 1.0 / VsNavigation::kDefaultScrollRange);
    EXPECT_NEAR(view->getScrollOffset(), 0.2, 1e-9);

    // The scroll bar moves the view, which does not report back.
    page->navigationCalls = page->viewCalls = 0;
    UValue* scroll = navigationValue("nY");
    ASSERT_NE(scroll, nullptr);
    scroll->setNormalized(0.75f);
    scroll->notifyController();
    EXPECT_EQ(page->navigationCalls, 1);
    EXPECT_EQ(page->viewCalls, 0) << "the view does not call back into the navigation";
    EXPECT_NEAR(view->getScrollOffset(), area().positionY, 1e-6);
    EXPECT_GT(view->getScrollOffset(), 0.5);

    // So does the zoom control, with the row zoom.
    UValue* zoom = navigationValue("yZ");
    zoom->setNormalized(1.0f);
    zoom->notifyController();
    EXPECT_EQ(view->getRowZoom(), 1.0);
    EXPECT_EQ(page->viewCalls, 0);
}

TEST_F(ListPageTest, ProgramChangesScrollToTheProgramAndZoneChangesOnlyRedraw)
{
    VstSamplerPatch* far = sampler.getProgramPatch(100);
    ASSERT_NE(far, nullptr);

    // A top-level program far down the list is scrolled to (the engine
    // reports the change), and the scroll bar follows within one of its
    // steps.
    sampler.setCurrentProgramPatch(far);
    EXPECT_GT(view->getScrollOffset(), 0.5);
    EXPECT_NEAR(area().positionY, view->getScrollOffset(), 1.0 / VsNavigation::kDefaultScrollRange);
    const int32_t first = view->computeFirstRow();
    bool shown = false;
    for (int32_t row = first; row < first + view->getVisibleRows(); ++row)
        shown |= view->rowToItem(row).patch == far;
    EXPECT_TRUE(shown);

    // Back to the top by the scroll bar.
    UValue* scroll = navigationValue("nY");
    scroll->setNormalized(0.0f);
    scroll->notifyController();
    ASSERT_EQ(view->getScrollOffset(), 0.0);

    // The engine keeps no folder as its current program (it makes the
    // folder's program current), so a program change always names a
    // top-level program here; one whose rows show already is not scrolled to.
    sampler.setCurrentProgramPatch(sampler.getProgramPatch(1));
    EXPECT_EQ(view->getScrollOffset(), 0.0);

    // Zone changes only redraw.
    for (int32_t code : {IVsEditor::kSelectedZoneChanged, IVsEditor::kZoneSelectionBitChanged})
    {
        page->update(editor, code);
        EXPECT_EQ(view->getScrollOffset(), 0.0) << code;
    }
}

}  // namespace
