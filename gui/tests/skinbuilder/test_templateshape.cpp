// A template's window shape (from "shape" or its background's transparent
// colour) reaches the window its view is shown in.

#include <gtest/gtest.h>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/windows/uwindowshape.h"

namespace
{

// The wizard is the program's shared one while the test runs.
class TemplateShapeTest : public controltest::ControlWindow
{
protected:
    // The base fixture comes first, as it sets up the window. The previous shared wizard is
    // remembered so that TearDown can put it back for later tests.
    void SetUp() override
    {
        ControlWindow::SetUp();
        saved = UIWizard::sharedWizard;
        UIWizard::sharedWizard = &wizard;
    }
    void TearDown() override
    {
        // The window and the views embedded in it go while the shared pointer still leads to this
        // fixture's wizard; only then is the old pointer restored.
        ControlWindow::TearDown();
        UIWizard::sharedWizard = saved;
    }

    UIWizard wizard;
    UIWizard* saved = nullptr;
};

}  // namespace

TEST_F(TemplateShapeTest, ABackgroundsTransparentColourShapesTheWindowShowingTheTemplate)
{
    // The two templates differ only in the mask colour of their background bitmap. Both have an
    // empty size, so it has to come from the bitmap.
    wizard.loadDescriptionText("<skin><resources><bitmap name=\"bg\" path=\"bg.png\" mask=\"#FF00FF\"/>"
                               "<bitmap name=\"plain\" path=\"plain.png\"/></resources><templates>"
                               "<template name=\"masked\" background=\"bg\" size=\"0,0,0,0\"/>"
                               "<template name=\"unmasked\" background=\"plain\" size=\"0,0,0,0\"/>"
                               "</templates></skin>");
    UIDescription* description = wizard.peekDescription();
    for (const char* name : {"bg", "plain"})
    {
        CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(30, 20), 32));
        // Done before any view is created, because size and shape are both derived from the
        // background.
        description->replaceNodeBitmap(description->findBitmapNode(name), bitmap.get());
    }

    CmRef<UView> unmasked = CmRef<UView>::adopt(wizard.createViewByName("unmasked", nullptr, nullptr));
    ASSERT_NE(unmasked, nullptr);
    EXPECT_EQ(dynamic_cast<FTemplateNode*>(description->findTemplate("unmasked"))->getWindowShape(), nullptr);

    UView* masked = wizard.createViewByName("masked", nullptr, nullptr);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->getWidth(), 30) << "the background gives the size";
    IWindowShape* shape = dynamic_cast<FTemplateNode*>(description->findTemplate("masked"))->getWindowShape();
    EXPECT_NE(dynamic_cast<UWindowShape*>(shape), nullptr);
    // Building the view leaves the window's shape alone; it changes only with the embedding on the
    // next line.
    EXPECT_EQ(window->getShape(), nullptr);
    UIWizard::embedInFrame(masked, window, 0);
    // The same object the template node holds, not merely an equal shape.
    EXPECT_EQ(window->getShape(), shape);
}
