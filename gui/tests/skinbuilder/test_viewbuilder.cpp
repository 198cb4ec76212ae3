// The view builder's walk: loops, conditions, "set" words, sub-controllers,
// size-to-fit, template placement and instantiation into a target, the
// controller's vetoes and the class registries.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/description/uskinnodelists.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/skinbuilder/skinclassscope.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/views/uview.h"

namespace
{

// Records the (expanded) names of the "view" elements it is asked for and
// answers the condition words "show..." except those listed as false.
class RecordingController : public IController
{
public:
    UValue* getValue(const char*) override { return nullptr; }
    // The rfind call is a "starts with" test. A word such as "hidden" or "word" is therefore false
    // here, and can only hold through the wizard's own conditions.
    bool checkCondition(const char* word) override
    {
        return std::string(word).rfind("show", 0) == 0 && !falseWords.count(word);
    }
    // Any name other than "sub" gets null, which lets a test cover a controller element whose
    // sub-controller does not exist.
    IController* getSubController(const char* name) override { return std::string(name) == "sub" ? sub : nullptr; }
    // Returning null leaves the making of the view to the builder; the list then shows the order
    // of the walk without changing its result.
    UView* createView(FViewNode* node, UIDescription*) override
    {
        created.push_back(node->getName());
        return nullptr;
    }
    // A veto has to release the view it was given, because returning null leaves the builder
    // nothing to hold or free. Otherwise the same view is passed back.
    UView* viewCreated(UView* view, FViewNode* node) override
    {
        if (std::string(node->getTitle()) != "dropped")
            return view;
        view->release();
        return nullptr;
    }
    // Keeps a bare pointer without a reference, good for comparing only while the test holds the
    // root.
    void viewsCreated(UView* view, FViewNode*) override { finished = view; }

    std::vector<std::string> created;
    std::set<std::string> falseWords;
    IController* sub = nullptr;
    UView* finished = nullptr;
};

std::string skin(const std::string& templates)
{
    return "<skin><templates>" + templates + "</templates></skin>";
}

// A view without name text yields an empty string rather than being left out, so list positions
// match child positions.
std::vector<std::string> childTitles(UView* view)
{
    std::vector<std::string> titles;
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        titles.push_back(child->getName().text() ? child->getName().text() : "");
    return titles;
}

// Only the top edge is collected, which is enough to follow loop offsets that move the views
// downwards.
std::vector<int32_t> childTops(UView* view)
{
    std::vector<int32_t> tops;
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        tops.push_back(child->getRect().top);
    return tops;
}

}  // namespace

TEST(ViewBuilder, ForLoopsRunTheirPassesInOrderWithOffsetsAndConditions)
{
    struct Case
    {
        const char* loop;
        // Words the controller answers with false. With show2 refused, "failspace" still applies
        // the offset of the failed pass, so v3 lands at 45; "failskip" does not, so v3 moves up to
        // 25. With no style the first refusal ends the loop: refusing show3 also loses v4,
        // although show4 would hold.
        std::vector<std::string> falseWords;
        std::vector<std::string> names;
        // Starts at the element's own top of 5 and grows by the offset: 5, 25, 45, 65 for an
        // offset of 20. Without an offset all the passes lie on top of each other.
        std::vector<int32_t> tops;
    };
    // The expected passes match the inclusive span divided by the step, rounded down: 1 to 10 by 3
    // gives 10 / 3 = 3 passes, so v10 is not reached, while 3 to 3 gives one. The order of the
    // range sets the direction, so 10 to 1 counts down with a positive step. A step of zero or
    // below runs no pass at all, which also rules out an endless loop.
    const Case cases[] = {
        {"range=\"1,10\" step=\"3\"", {}, {"v1", "v4", "v7"}, {5, 5, 5}},
        {"range=\"10,1\" step=\"1\"",
         {},
         {"v10", "v9", "v8", "v7", "v6", "v5", "v4", "v3", "v2", "v1"},
         std::vector<int32_t>(10, 5)},
        {"range=\"1,4\" offset=\"0,20\"", {}, {"v1", "v2", "v3", "v4"}, {5, 25, 45, 65}},
        {"range=\"1,4\" offset=\"0,20\" condition=\"show$i\" style=\"failspace\"",
         {"show2"},
         {"v1", "v3", "v4"},
         {5, 45, 65}},
        {"range=\"1,4\" offset=\"0,20\" condition=\"show$i\" style=\"failskip\"",
         {"show2"},
         {"v1", "v3", "v4"},
         {5, 25, 45}},
        {"range=\"1,4\" offset=\"0,20\" condition=\"show$i\"", {"show3"}, {"v1", "v2"}, {5, 25}},
        {"range=\"3,3\"", {}, {"v3"}, {5}},
        {"range=\"1,4\" step=\"0\"", {}, {}, {}},
        {"range=\"1,4\" step=\"-2\"", {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loop);
        UIWizard wizard;
        // The variable is replaced both in the name of the view and in the condition word, so pass
        // 2 asks for "v2" and "show2".
        wizard.loadDescriptionText(skin(std::string("<template name=\"t\" size=\"0,0,200,400\">") +
                                        "<for variable=\"$i\" " + c.loop +
                                        "><view name=\"v$i\" size=\"0,5,10,10\"/></for></template>")
                                       .c_str());
        RecordingController controller;
        for (const std::string& word : c.falseWords)
            controller.falseWords.insert(word);
        // The caller owns the view that createViewByName returns; adopting it releases the whole
        // tree at the end of each case.
        CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName("t", &controller, nullptr));
        ASSERT_TRUE(root);
        // The template "t" itself is not in the list: createView was asked about the view elements
        // only.
        EXPECT_EQ(controller.created, c.names);
        EXPECT_EQ(childTops(root.get()), c.tops);
    }
}

TEST(ViewBuilder, StructuralElementsSteerTheWalk)
{
    UIWizard wizard;
    // Set before the build, so that the later set element meets a word that is already true.
    wizard.addCondition("already");
    // Each title marks one branch of the walk. "c" and "d" depend on the same word, but only "c"
    // stands inside the set element that makes it true; "g" sits under a controller name that
    // resolves to null; "dropped" is made and then vetoed by viewCreated.
    wizard.loadDescriptionText(
        skin("<template name=\"t\" size=\"0,0,100,100\">"
             "<variant condition=\"showA\"><view title=\"a\" size=\"0,0,5,5\"/></variant>"
             "<variant condition=\"hidden\"><view title=\"b\" size=\"0,0,5,5\"/></variant>"
             "<set condition=\"word\"><variant condition=\"word\"><view title=\"c\" size=\"0,0,5,5\"/>"
             "</variant></set>"
             "<variant condition=\"word\"><view title=\"d\" size=\"0,0,5,5\"/></variant>"
             "<set condition=\"already\"><view title=\"e\" size=\"0,0,5,5\"/></set>"
             "<controller name=\"sub\"><view title=\"f\" size=\"0,0,5,5\"/></controller>"
             "<controller name=\"none\"><view title=\"g\" size=\"0,0,5,5\"/></controller>"
             "<view title=\"dropped\" size=\"0,0,5,5\"/>"
             "<view title=\"h\" size=\"0,0,5,5\"><view title=\"inner\" size=\"1,1,2,2\"/></view>"
             "</template>")
            .c_str());
    RecordingController controller;
    RecordingController sub;
    // The pointer is not owned, so the sub-controller has to live until the build is done.
    controller.sub = &sub;
    CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName("t", &controller, nullptr));
    ASSERT_TRUE(root);
    // "b", "d", "g" and "dropped" are missing, and the remaining views keep their order in the
    // description. Elements such as variant, set and controller add no view of their own, so their
    // content becomes direct children of the root.
    EXPECT_EQ(childTitles(root.get()), (std::vector<std::string>{"a", "c", "e", "f", "h"}));
    EXPECT_EQ(sub.created.size(), 1u) << "the sub-controller builds the content of its element";
    // The word held only while the content of its set element was walked.
    EXPECT_FALSE(wizard.hasCondition("word"));
    EXPECT_FALSE(wizard.hasCondition("already")) << "a set of a true word removes its single entry";
    // The last child is "h"; its nested view shows that the walk also descends into ordinary
    // views.
    EXPECT_EQ(root->getLastChild()->getChildCount(), 1);
    // viewsCreated reports the finished root, not the last nested view.
    EXPECT_EQ(controller.finished, root.get());
}

TEST(ViewBuilder, ViewsWithoutSizeFitTheirChildrenAndTemplatesKeepTheirPosition)
{
    UIWizard wizard;
    // Sizes read as left, top, width, height. The children of "box" end at 5+30, 5+20 and at
    // 40+10, 10+30, so the box must reach 50 x 40, measured from its origin and not from the
    // leftmost child.
    wizard.loadDescriptionText(skin("<template name=\"placed\" size=\"10,10,0,0\">"
                                    "<view title=\"box\"><view size=\"5,5,30,20\"/><view size=\"40,10,10,30\"/></view>"
                                    "</template>"
                                    "<template name=\"origin\"><view size=\"5,5,30,20\"/></template>"
                                    "<template name=\"sized\" size=\"3,4,50,60\"><view size=\"5,5,30,20\"/></template>")
                                   .c_str());
    RecordingController controller;
    CmRef<UView> placed = CmRef<UView>::adopt(wizard.createViewByName("placed", &controller, nullptr));
    ASSERT_TRUE(placed);
    UView* box = placed->getFirstChild();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getWidth(), 50);
    EXPECT_EQ(box->getHeight(), 40);
    // Fitting changes only the extent: the position 10,10 survives although width and height were
    // given as zero.
    EXPECT_EQ(placed->getRect().left, 10);
    EXPECT_EQ(placed->getRect().top, 10);
    EXPECT_GT(placed->getWidth(), 0);

    CmRef<UView> origin = CmRef<UView>::adopt(wizard.createViewByName("origin", &controller, nullptr));
    ASSERT_TRUE(origin);
    // A template without any size stays at 0,0 and does not move to its child's corner at 5,5.
    EXPECT_EQ(origin->getRect().left, 0);
    EXPECT_EQ(origin->getRect().top, 0);

    CmRef<UView> sized = CmRef<UView>::adopt(wizard.createViewByName("sized", &controller, nullptr));
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->getRect().left, 3);
    EXPECT_EQ(sized->getRect().top, 4);
    // A stated size wins over the content: the child ends at 35,25, yet the view is not shrunk
    // around it.
    EXPECT_EQ(sized->getWidth(), 50);
    EXPECT_EQ(sized->getHeight(), 60);
    // The instance remembers the name it was built from.
    EXPECT_STREQ(cmCast<UBaseView>(sized.get())->getTemplateName(), "sized");

    // An unknown name gives null and not an empty view, so callers have to check the result.
    EXPECT_EQ(wizard.createViewByName("missing", &controller, nullptr), nullptr);
}

TEST(ViewBuilder, TemplatesNestByNameAndFillAnEmptiedTarget)
{
    UIWizard wizard;
    // The view element in "outer" carries the name of the first template, and that alone makes the
    // builder nest an instance of it there.
    wizard.loadDescriptionText(skin("<template name=\"inner\" style=\"panelstyle\" size=\"0,0,40,30\">"
                                    "<view title=\"x\" size=\"0,0,40,30\"/></template>"
                                    "<template name=\"outer\" title=\"Outer\" size=\"0,0,200,100\">"
                                    "<view name=\"inner\" size=\"10,20,0,0\"/></template>")
                                   .c_str());
    // Neither a controller nor a target is required; the description alone decides the tree.
    CmRef<UView> outer = CmRef<UView>::adopt(wizard.createViewByName("outer", nullptr, nullptr));
    ASSERT_TRUE(outer);
    UView* inner = outer->getFirstChild();
    ASSERT_NE(inner, nullptr);
    // The position comes from the element and the size from the template, since the element gives
    // 10,20 with a zero extent.
    EXPECT_EQ(inner->getRect().left, 10);
    EXPECT_EQ(inner->getRect().top, 20);
    EXPECT_EQ(inner->getWidth(), 40) << "an unsized element takes the instance's size";
    EXPECT_EQ(inner->getHeight(), 30);
    EXPECT_EQ(inner->getChildCount(), 1);

    CmRef<UBaseView> target = CmRef<UBaseView>::adopt(new UBaseView());
    // Two placeholder children that must be gone after the build, showing that a target is emptied
    // before it is filled.
    target->addChild(new UView(FTypes::Rect(0, 0, 1, 1)));
    target->addChild(new UView(FTypes::Rect(0, 0, 1, 1)));
    // With a target the same object comes back instead of a new view, so the result is not adopted
    // a second time.
    EXPECT_EQ(wizard.createViewByName("inner", nullptr, target.get()), target.get());
    EXPECT_EQ(childTitles(target.get()), (std::vector<std::string>{"x"}));
    EXPECT_EQ(target->getWidth(), 40);
    EXPECT_EQ(target->getWindowStyle(), 0xD2u) << "the template's window style, as a new base view takes it";
    EXPECT_EQ(cmCast<UBaseView>(inner)->getWindowStyle(), 0xD2u);
}

// A skin is outside input: a template that reaches itself, directly or
// through others, builds nothing for the view that would repeat it (as for a
// template that does not exist), and so does a chain past the nesting bound;
// the rest of the template builds. A chain as deep as the product's deepest
// (four templates) builds whole.
TEST(ViewBuilder, TemplatesThatReachThemselvesOrNestTooDeeplyBuildNothingForThatView)
{
    // Template "name" holds a view naming "next" (none when empty) and then a
    // view titled "after".
    auto templ = [](const std::string& name, const std::string& next)
    {
        // With an empty "next" the template has no nested view and one child fewer, which is how
        // the last link of a chain differs from the others.
        std::string view = next.empty() ? "" : "<view name=\"" + next + "\"/>";
        return "<template name=\"" + name + "\">" + view + "<view title=\"after\" size=\"0,0,5,5\"/></template>";
    };
    // chain(3) gives t1 naming t2, t2 naming t3, and t3 naming nothing.
    auto chain = [&](int32_t length)
    {
        std::string text;
        for (int32_t i = 1; i <= length; ++i)
            text += templ("t" + std::to_string(i), i < length ? "t" + std::to_string(i + 1) : "");
        return text;
    };
    struct Case
    {
        const char* what;
        std::string templates;
        // Children of each nested instance, outermost first.
        std::vector<int32_t> childCounts;
    };
    // Each level up to the bound has two children, the nested instance and "after". The last
    // permitted level has only "after", because the instance it asks for is refused.
    std::vector<int32_t> boundCounts(UIWizard::kMaxTemplateDepth, 2);
    boundCounts.back() = 1;
    // In the mutual case t1 holds t2 and "after", but t2's request for t1 is refused, which gives
    // 2 and 1. The chain of four also ends in 1, there because t4 names no further template.
    const Case cases[] = {
        {"a template holding a view named after itself", templ("t1", "t1"), {1}},
        {"two templates naming each other", templ("t1", "t2") + templ("t2", "t1"), {2, 1}},
        {"ordinary nesting as deep as the product's", chain(4), {2, 2, 2, 1}},
        {"a chain past the bound", chain(UIWizard::kMaxTemplateDepth + 8), boundCounts},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UIWizard wizard;
        wizard.loadDescriptionText(skin(c.templates).c_str());
        CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName("t1", nullptr, nullptr));
        ASSERT_TRUE(root);
        std::vector<int32_t> counts;
        // The nested instance comes before "after", so following first children goes down the
        // chain. The walk ends where the first child is "after", a plain view that fails the cast.
        for (UView* level = root.get(); cmCast<UBaseView>(level); level = level->getFirstChild())
        {
            counts.push_back(level->getChildCount());
            EXPECT_EQ(childTitles(level).back(), "after") << "the views after a refused one still build";
        }
        EXPECT_EQ(counts, c.childCounts);
    }
}

namespace
{
// The fixed name ignores the node's title, so a child called "registered" can only have come
// through this function.
UView* makeMarkedView(FViewNode* node, IController*)
{
    return new UView(node->getRect(), "registered");
}
}  // namespace

TEST(ViewBuilder, RegisteredClassesBuildControlAndViewElements)
{
    {
        // The inner block ends the life of the scope object, so that the checks after it see the
        // registries without its classes.
        skintest::SkinClassScope classes;
        ASSERT_TRUE(classes.addViewClass("builderTestView", &makeMarkedView));
        ASSERT_TRUE(classes.addControlClass("builderTestControl", &makeMarkedView));
        // View and control classes are kept apart: a name added to one registry does not show up
        // in the other.
        EXPECT_FALSE(UIWizard::isControlClassRegistered("builderTestView"));

        UIWizard wizard;
        wizard.loadDescriptionText(skin("<template name=\"t\" size=\"0,0,100,100\">"
                                        "<view name=\"builderTestView\" size=\"1,2,3,4\"/>"
                                        "<control class=\"builderTestControl\" size=\"1,2,3,4\"/>"
                                        "<control class=\"unknownClass\" size=\"1,2,3,4\"/>"
                                        "<view name=\"plain\" title=\"fallback\" size=\"1,2,3,4\"/>"
                                        "</template>")
                                       .c_str());
        CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName("t", nullptr, nullptr));
        ASSERT_TRUE(root);
        // Four elements give three children. The control of an unknown class builds nothing, while
        // a view whose name is not registered falls back to a plain view with its title.
        EXPECT_EQ(childTitles(root.get()), (std::vector<std::string>{"registered", "registered", "fallback"}));
    }
    // The scope took its classes back.
    EXPECT_FALSE(UIWizard::isViewClassRegistered("builderTestView"));
    EXPECT_FALSE(UIWizard::isControlClassRegistered("builderTestControl"));
}

namespace
{
// One line per view, depth first: class, name and frame.
void describeTree(UView* view, int depth, std::vector<std::string>& lines)
{
    // Prints edges, not sizes: the last two numbers are right and bottom. A view without a name
    // leaves two spaces in a row, as in "UView  200,120,230,145", and each level indents by two.
    const URect& r = view->getRect();
    lines.push_back(std::string(size_t(depth) * 2, ' ') + view->getClassName() + " " +
                    (view->getName().text() ? view->getName().text() : "") + " " + std::to_string(r.left) + "," +
                    std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        describeTree(child, depth + 1, lines);
}

// Returns text, not views, so the tree can be released here and two builds compared later. If
// "main" cannot be built the list is empty.
std::vector<std::string> buildFixture(UIWizard& wizard)
{
    std::vector<std::string> lines;
    CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName("main", nullptr, nullptr));
    if (root)
        describeTree(root.get(), 0, lines);
    return lines;
}
}  // namespace

TEST(ViewBuilder, TheFixtureSkinBuildsTheSameTreeFromXmlAndFromItsCompiledLists)
{
    // "align" and "alternative" build plain views here, whether or not a
    // start-up registered the container classes before.
    skintest::SkinClassScope classes;
    // Has to precede both builds, as each looks the class up when it meets the control.
    ASSERT_TRUE(classes.addControlClass("builderFixtureControl", &makeMarkedView));
    classes.hideViewClass("align");
    classes.hideViewClass("alternative");
    UIWizard fromXml;
    fromXml.loadDescriptionText(skinload::readFixture("builder/skin.xml").c_str());
    // The description is dereferenced further down when it is written, so a failed load must stop
    // the test here.
    ASSERT_NE(fromXml.peekDescription(), nullptr);
    const std::vector<std::string> expected = buildFixture(fromXml);
    // An unsized view fits its content once built (the template instance
    // "row" shrinks to its cell; "fitted" grows from its origin).
    const std::vector<std::string> shape = {
        "UBaseView Main 10,10,310,210",  "  UView box 5,5,105,55",
        "    UView inner 2,2,12,12",     "  UBaseView  5,60,25,80",
        "    UView cell 0,0,20,20",      "  UView registered 120,5,160,45",
        "  UView aligned 120,60,170,90", "  UView alternating 180,60,230,90",
        "  UView fitted 0,0,230,145",    "    UView  200,120,230,145",
        "  UView looped 250,5,260,15",   "  UView looped 250,35,260,45",
    };
    // Checking against a fixed list first keeps the later comparison meaningful: two empty or
    // equally wrong trees would also match each other.
    EXPECT_EQ(expected, shape);

    FMemoryStream stream;
    ASSERT_TRUE(USkinNodeLists::writeDescription(stream, *fromXml.peekDescription(), "en"));
    // Back to the start; reading would otherwise begin behind the data just written.
    stream.seek(0, 0);
    // Read with the same language, "en", that the lists were written with.
    CmRef<UIDescription> compiled = CmRef<UIDescription>::adopt(USkinNodeLists::readDescription(stream, "en", false));
    ASSERT_TRUE(compiled);
    UIWizard fromCompiled;
    // A second wizard takes only the compiled description, so nothing loaded from the XML can help
    // its build.
    fromCompiled.setDescription(compiled.get());
    EXPECT_EQ(buildFixture(fromCompiled), expected);
}
