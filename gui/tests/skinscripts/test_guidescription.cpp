// The skin service offered to components: created by either class
// identifier, the wizard behind the all-zero query, templates built against
// the component's controller (missing ones answer 1 and null), windows it
// opened followed until they close, plug-in views over built views, and a
// component's view drawn with its parameters as values.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/hostclasses/fhostclasses.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/ucrossbox.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/geometry/upoint.h"
#include "gui/skin/description/uidescription.h"
#include "gui/plugviews/uhostplugview.h"
#include "gui/plugviews/upluginvalue.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skinscripts/uguidescription.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/plugviews/plugintesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/windows/uwindow.h"
#include "platform/windows/platformwindow.h"

namespace
{

using plugintest::FakeComponent;
using plugintest::FakeParameter;

// The checkboxes carry the names of the component's two parameters, which is how they are tied
// together. The title differs from the template's name, so a test can tell which of the two a
// window uses.
constexpr const char* kSkin = "<skin><templates>"
                              "<template name=\"strip\" title=\"Channel Strip\" size=\"0,0,160,60\">"
                              "<checkbox name=\"mute\" style=\"cross\" size=\"10,10,13,13\"/>"
                              "<checkbox name=\"solo\" style=\"cross\" size=\"40,10,13,13\"/>"
                              "</template></templates></skin>";

// Supplies a window and a fake component with two parameters. The tests make the service
// themselves, so it's gone before TearDown releases the component.
class GuiDescriptionTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        // The service is looked up by its class identifier, so the registrations have to run
        // before the first lookup.
        FHostClasses::runRegistrations();
        component = new FakeComponent;
        component->addParameter("mute", new FakeParameter(1, 0, 1));
        component->addParameter("solo", new FakeParameter(0, 0, 1));
    }
    void TearDown() override
    {
        component->release();
        ControlWindow::TearDown();
    }
    // A new service made through the host classes.
    CmRef<UGuiDescription> make(const FUID& classId)
    {
        // The factory answers the IGuiDescription2 face with the caller's
        // reference (the all-zero query answers the wizard).
        FUnknown* made = FHostClasses::findClass(classId.getBytes());
        // The pointer has to go back through the IGuiDescription2 face it was made from before it
        // can become the class; the cast then adjusts the address properly. A lookup that finds
        // nothing gives an empty reference, which the tests check for.
        return CmRef<UGuiDescription>::adopt(made ? static_cast<UGuiDescription*>(static_cast<IGuiDescription2*>(made))
                                                  : nullptr);
    }
    // Names the face through which the component becomes an FUnknown, so the service is handed its
    // controller side.
    FUnknown* controllerObject() { return static_cast<IPlugController*>(component); }

    FakeComponent* component = nullptr;
};

TEST_F(GuiDescriptionTest, IsMadeUnderBothIdentifiersAndHandsOutItsWizardUncounted)
{
    for (const FUID* id : {&kGuiDescriptionClassId, &kGuiDescription2ClassId})
    {
        EXPECT_EQ(FHostClasses::countClasses(id->getBytes()), 1);
        FUnknown* made = FHostClasses::findClass(id->getBytes());
        ASSERT_NE(made, nullptr);
        void* face = nullptr;
        // This query adds a reference. With the one that came with the object that makes the two
        // counted below, and both are released at the end of the round.
        ASSERT_EQ(made->queryInterface(*id, &face), kResultOk);
        auto* service = static_cast<IGuiDescription2*>(face);
        void* wizard = nullptr;
        // Unlike the query above, this one leaves the reference count of what it hands out at 1.
        // The caller must not release the wizard, which belongs to the service.
        ASSERT_EQ(service->queryInterface(FUID(), &wizard), kResultOk);
        auto* own = static_cast<UGuiDescription*>(service);
        EXPECT_EQ(wizard, own->getWizard());
        EXPECT_EQ(own->getWizard()->getRefCount(), 1) << "no reference added";
        EXPECT_NE(UIWizard::currentWizard, own->getWizard()) << "a private wizard";
        EXPECT_EQ(own->getRefCount(), 2);
        service->release();
        made->release();
    }
}

TEST_F(GuiDescriptionTest, BuildsTemplatesAgainstTheComponentsController)
{
    auto service = make(kGuiDescription2ClassId);
    ASSERT_NE(service, nullptr);
    CmObject notAPath;
    EXPECT_EQ(service->loadSkin(&notAPath), kInvalidArgument);
    EXPECT_EQ(service->loadDescriptionText(kSkin), kResultOk);

    // Starts as a pointer that is neither null nor usable, so the check after the call proves that
    // a failing createView sets it to null instead of leaving it alone.
    UView* view = reinterpret_cast<UView*>(1);
    EXPECT_EQ(service->createView("missing", controllerObject(), &view), kResultFalse);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(service->createView("strip", controllerObject(), nullptr), kResultFalse) << "nowhere to put it";
    ASSERT_EQ(service->createView("strip", controllerObject(), &view), kResultOk);
    // Children stand in the order of the template, so the first one is "mute". Its value is a
    // UPluginValue, which shows that the control was tied to the component's parameter when it was
    // built.
    auto* mute = cmCast<UCrossBox>(view->getFirstChild());
    ASSERT_NE(mute, nullptr);
    EXPECT_NE(cmCast<UPluginValue>(mute->getValue()), nullptr);
    // createView hands its caller a reference.
    view->release();

    IPlugView2* plugView = nullptr;
    ASSERT_EQ(service->createPlugView("strip", controllerObject(), &plugView), kResultOk);
    auto* host = static_cast<UHostPlugView*>(plugView);
    ASSERT_NE(host->getView(), nullptr);
    EXPECT_NE(cmCast<UCrossBox>(host->getView()->getFirstChild()), nullptr);
    // The view belongs to the plug-in view here, so releasing the host is enough; the view isn't
    // released separately.
    host->release();
    EXPECT_EQ(service->createPlugView("missing", controllerObject(), &plugView), kResultFalse);
    // The variable still held the address of the view released above, so null can come just from
    // the failing call.
    EXPECT_EQ(plugView, nullptr);

    // Bitmaps of the loaded skin, without a reference.
    service->loadDescriptionText("<skin><resources><bitmap name=\"face\" path=\"face.png\"/></resources></skin>");
    UIDescription* description = service->getWizard()->getDescription();
    auto face = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(3, 3), 32));
    // The bitmap is put into the node directly, so the test doesn't need an image file under the
    // path in the skin.
    description->replaceNodeBitmap(description->findBitmapNode("face"), face.get());
    UBitmap* bitmap = nullptr;
    EXPECT_EQ(service->getBitmap("face", &bitmap), kResultOk);
    EXPECT_EQ(bitmap, face.get());
    EXPECT_EQ(service->getBitmap("none", &bitmap), kResultFalse);
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(GuiDescriptionTest, FollowsItsWindowsAndClosesOnlyThoseStillOpen)
{
    // Declared outside the block because the windows are examined after the service has gone. The
    // test owns a reference to both and releases them at the end.
    IWindow* first = nullptr;
    IWindow* second = nullptr;
    UWindow* kept = nullptr;
    {
        auto service = make(kGuiDescriptionClassId);
        service->loadDescriptionText(kSkin);
        ASSERT_EQ(service->openWindow("strip", controllerObject(), &first), kResultOk);
        ASSERT_EQ(service->openPanel("strip", controllerObject(), &second), kResultOk);
        // A missing template opens nothing and isn't counted, which keeps the count below at two.
        EXPECT_EQ(service->openWindow("missing", controllerObject(), nullptr), kResultFalse);
        EXPECT_EQ(service->getOpenWindowCount(), 2);
        // The title is the template's; the template's name keeps the
        // window's state apart from other windows of the controller's class.
        EXPECT_STREQ(first->getTitle(), "Channel Strip");
        auto* content = cmCast<UBaseView>(static_cast<UWindow*>(first)->getFirstChild());
        ASSERT_NE(content, nullptr);
        EXPECT_STREQ(content->getStorageName(), "strip");

        // The service notices the closing by itself and drops the window from its count, from two
        // to one. The test's own reference keeps the closed window alive.
        EXPECT_TRUE(first->closeWindow()) << "the user closes it";
        EXPECT_EQ(service->getOpenWindowCount(), 1);
        // Another name for the second window, without a reference of its own, so it's not released
        // separately.
        kept = static_cast<UWindow*>(second);
        EXPECT_TRUE(kept->isVisible());
    }
    EXPECT_FALSE(kept->isVisible()) << "the service closed the window still open";
    first->release();
    second->release();
}

TEST_F(GuiDescriptionTest, AComponentsViewWithItsParametersAsValues)
{
    // Declared first so that it lives until the drawing at the end of the test is over.
    tabletest::TableScheme scheme;
    auto service = make(kGuiDescription2ClassId);
    service->loadDescriptionText(kSkin);
    IPlugView2* plugView = nullptr;
    ASSERT_EQ(service->createPlugView("strip", controllerObject(), &plugView), kResultOk);
    auto* host = static_cast<UHostPlugView*>(plugView);
    // Takes the view out of its host, so that releasing the host on the next line doesn't take the
    // view along.
    UView* view = host->takeView();
    host->release();
    // The view needs a place in a window before the redraw can reach it.
    UIWizard::embedInFrame(view, window, 0);
    window->redraw();
}

}  // namespace
