// The skin builder makes the container classes for the "align" and
// "alternative" elements and the "ExpansionBox" control class.

#include <gtest/gtest.h>

#include "base/object/cmcast.h"
#include "gui/containers/containerclasses.h"
#include "gui/containers/ualignview.h"
#include "gui/containers/ualternateview.h"
#include "gui/containers/uexpansionbox.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/containers/containertesthelpers.h"
#include "gui/values/numbers/uintvalue.h"

namespace
{
// Builds one template with an align, an alternative and an expansion box element, then checks the
// class, placement and state of each resulting view. The controller answers the name "page" with
// its own value and any other name with null, which is how the alternative finds the value that
// picks its shown child.
class ValueController : public containertest::RecordingController
{
public:
    UValue* getValue(const char* name) override { return std::string(name) == "page" ? page.get() : nullptr; }
    CmRef<UIntValue> page = CmRef<UIntValue>::adopt(new UIntValue(0, 2));
};
}  // namespace

TEST(ContainerBuilder, AlignAlternativeAndExpansionBoxElementsBuildTheirClasses)
{
    // Comes before any view is built, since the builder has to know these classes when it meets
    // their elements.
    ASSERT_TRUE(registerContainerClasses());
    UIWizard wizard;
    wizard.loadDescriptionText(
        containertest::skinWith("<template name=\"t\" size=\"0,0,300,200\">"
                                "<align style=\"hcenter bottom\" size=\"0,0,100,50\"><view size=\"0,0,30,10\"/></align>"
                                "<alternative name=\"page\" style=\"resizeToChild\" size=\"0,60,100,50\">"
                                "<view size=\"0,0,40,20\"/><view size=\"0,0,60,30\"/></alternative>"
                                "<control class=\"ExpansionBox\" name=\"page\" boxStyle=\"plus\" size=\"0,120,9,9\"/>"
                                "</template>")
            .c_str());
    ValueController controller;
    // Set before the views are made, so the alternative must come up with its second child shown,
    // without any change message.
    controller.page->setValue(1);
    CmRef<UView> built = CmRef<UView>::adopt(wizard.createViewByName("t", &controller, nullptr));
    ASSERT_TRUE(built);
    ASSERT_EQ(built->getChildCount(), 3);

    UAlignView* align = cmCast<UAlignView>(built->getFirstChild());
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->getAlignment(), UAlignView::kHCenter | UAlignView::kBottom);
    // The child is 30 by 10 in a 100 by 50 view: centred, its left is (100 - 30) / 2 = 35, and at
    // the bottom its top is 50 - 10 = 40.
    EXPECT_EQ(align->getFirstChild()->getRect().left, 35);
    EXPECT_EQ(align->getFirstChild()->getRect().top, 40);

    UAlternateView* alternative = cmCast<UAlternateView>(built->getNextSibling(align));
    ASSERT_NE(alternative, nullptr);
    EXPECT_EQ(alternative->getValue(), controller.page.get());
    EXPECT_FALSE(alternative->getFirstChild()->isShown());
    EXPECT_TRUE(alternative->getLastChild()->isShown());
    // With resizeToChild the view takes the width of the shown second child, 60, in place of the
    // 100 in the template.
    EXPECT_EQ(alternative->getWidth(), 60);

    UExpansionBox* box = cmCast<UExpansionBox>(built->getLastChild());
    ASSERT_NE(box, nullptr);
    // The page value is 1 here, yet the box still shows no minus.
    EXPECT_FALSE(box->showsMinus()) << "\"plus\" fixes the sign";
}
