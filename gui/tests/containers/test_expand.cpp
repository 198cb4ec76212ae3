// Expand views: accordion groups and their modifier keys, and what happens
// to the expansion view on collapse.

#include <gtest/gtest.h>

#include "gui/containers/uexpandview.h"
#include "gui/containers/urackview.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/containers/containertesthelpers.h"
#include "platform/events/platforminput.h"

using containertest::RecordingController;

namespace
{
// Expands and collapses sections, alone or in a rack, and checks their state, height and expansion
// view. The scope class pretends that modifier keys are held by swapping the global input state,
// and puts the saved state back when it ends. Sections get a template name and the fixture's
// controller, which counts the messages they send; the skin text with that template is loaded
// first, in the fixture's constructor.
class ModifierScope
{
public:
    explicit ModifierScope(uint32_t modifiers) : saved(PlatformInput::get())
    {
        // Starts from the saved state so that nothing but the modifiers changes.
        PlatformInputState state = saved;
        state.modifiers = modifiers;
        PlatformInput::set(state);
    }
    ~ModifierScope() { PlatformInput::set(saved); }
    ModifierScope(const ModifierScope&) = delete;
    ModifierScope& operator=(const ModifierScope&) = delete;

private:
    PlatformInputState saved;
};

struct ExpandFixture : ::testing::Test
{
    ExpandFixture()
    {
        // The body is 50 high; with the 20 pixel section this gives the expanded height of 70
        // checked below.
        wizard.loadDescriptionText(containertest::skinWith("<template name=\"body\" size=\"0,0,100,50\"/>").c_str());
    }

    // Returns a bare pointer: the caller must adopt it or add it to a rack.
    UExpandView* newSection(int32_t options)
    {
        UExpandView* section = new UExpandView(FTypes::Rect(0, 0, 100, 20), options, "s");
        section->setTemplate("body", &controller);
        return section;
    }

    UIWizard wizard;
    RecordingController controller;
};

std::vector<bool> states(URackView& rack)
{
    std::vector<bool> out;
    for (int32_t i = 0; i < rack.getPanelCount(); ++i)
        out.push_back(rack.getPanel(i)->isExpanded());
    return out;
}
}  // namespace

TEST_F(ExpandFixture, TitleClicksFollowTheModifierKeys)
{
    struct Case
    {
        std::vector<bool> before;
        uint32_t modifiers;
        std::vector<bool> after;
    };
    const uint32_t option = UExpandView::kOptionKey;
    const uint32_t command = UExpandView::kCommandKey;
    // The click always lands on the middle panel. Without a key, opening it closes the others, but
    // closing it leaves them as they are. With the option key all panels take its new state:
    // {true, false, false} becomes all true. With the command key it alone changes, so {true,
    // false, true} also ends all true, but because its neighbours were open already.
    const Case cases[] = {
        {{true, false, true}, 0, {false, true, false}},     {{true, true, true}, 0, {true, false, true}},
        {{true, false, false}, option, {true, true, true}}, {{true, true, false}, option, {false, false, false}},
        {{true, false, true}, command, {true, true, true}}, {{false, true, false}, command, {false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "modifiers " << c.modifiers);
        CmRef<URackView> rack = CmRef<URackView>::adopt(new URackView(FTypes::Rect(0, 0, 100, 300)));
        for (size_t i = 0; i < c.before.size(); ++i)
        {
            UExpandView* section = newSection(UExpandView::kTitleExpand);
            rack->addChild(section);
            // Setting the state directly must not close the neighbours, otherwise a start such as
            // {true, true, true} could not be built.
            ASSERT_TRUE(section->setExpanded(c.before[i]));
        }
        // Takes effect after the panels are prepared, so the keys influence the click alone, and
        // ends with each pass of the loop.
        ModifierScope modifiers(c.modifiers);
        UExpandView* clicked = rack->getPanel(1);
        EXPECT_TRUE(clicked->onMouseDown(FTypes::Point(5, 5)));
        EXPECT_EQ(states(*rack), c.after);
    }
}

TEST_F(ExpandFixture, ClicksBelowTheTitleOrWithoutTitleExpandDoNotToggle)
{
    CmRef<UExpandView> plain = CmRef<UExpandView>::adopt(newSection(0));
    EXPECT_FALSE(plain->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_FALSE(plain->isExpanded());
    CmRef<UExpandView> titled = CmRef<UExpandView>::adopt(newSection(UExpandView::kTitleExpand));
    ASSERT_TRUE(titled->setExpanded(true));
    EXPECT_EQ(titled->getHeight(), 70);
    // The section is 20 high when closed, so y = 30 falls in the expanded body, not in the title.
    titled->onMouseDown(FTypes::Point(5, 30));
    EXPECT_TRUE(titled->isExpanded());
}

TEST_F(ExpandFixture, StaticExpandKeepsTheExpansionViewOtherwiseTheControllerResets)
{
    CmRef<UExpandView> kept = CmRef<UExpandView>::adopt(newSection(UExpandView::kStaticExpand));
    ASSERT_TRUE(kept->setExpanded(true));
    UView* first = kept->getExpansionView();
    ASSERT_TRUE(kept->setExpanded(false));
    EXPECT_EQ(kept->getHeight(), 20);
    EXPECT_TRUE(kept->containsView(first)) << "the detached expansion view still belongs to the section";
    ASSERT_TRUE(kept->setExpanded(true));
    // Getting the same pointer back shows that the view was reattached and not built anew.
    EXPECT_EQ(kept->getExpansionView(), first);
    EXPECT_EQ(controller.count("Reset State"), 0);

    CmRef<UExpandView> fresh = CmRef<UExpandView>::adopt(newSection(0));
    ASSERT_TRUE(fresh->setExpanded(true));
    ASSERT_TRUE(fresh->setExpanded(false));
    EXPECT_EQ(fresh->getExpansionView(), nullptr);
    // The controller is shared by all sections of the test; the static one added nothing, so the
    // single message comes from this collapse.
    EXPECT_EQ(controller.count("Reset State"), 1);
    ASSERT_TRUE(fresh->setExpanded(true));
    // Checks for any view at all; comparing with the earlier one would prove nothing, since a new
    // view may reuse its address.
    EXPECT_NE(fresh->getExpansionView(), nullptr);

    // A template that builds nothing leaves the section collapsed.
    CmRef<UExpandView> missing = CmRef<UExpandView>::adopt(new UExpandView(FTypes::Rect(0, 0, 100, 20), 0, "m"));
    // The loaded skin has no template of this name, so there is no view to expand to and
    // setExpanded must report failure.
    missing->setTemplate("nothing", &controller);
    EXPECT_FALSE(missing->setExpanded(true));
    EXPECT_FALSE(missing->isExpanded());
}
