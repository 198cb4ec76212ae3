// The desktop as components see it: the IDesktop2 face through the host
// class and queryInterface, the front windows, and the value of the control
// under the mouse with the texts it is named by.

#include <gtest/gtest.h>

#include <string>

#include "base/hostclasses/fhostclasses.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "base/text/ftypesstringresult.h"
#include "gui/controls/ucontrol.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/values/interfaces/ivalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/idesktop.h"
#include "gui/windows/iwindow.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/upanel.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformscreens.h"

namespace
{

// A control that may be read-only.
class TestControl : public UControl
{
public:
    TestControl(const FTypes::Rect& frame, const char* name, UValue* value, bool adjustable)
        : UControl(frame, name, value), adjustable(adjustable)
    {
    }
    // The only difference between the read-only control and the others, so it alone decides
    // whether the desktop may hand out the value.
    bool isValuePickable() override { return adjustable; }

private:
    bool adjustable;
};

// A value's controller that names its value when asked.
class NamingController : public CmObject
{
public:
    // Fills in the text and answers 1 for the name request; for any other message 0 says it was
    // not handled.
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("Get Value Name"))
            return 0;
        message->setString("String", "Cutoff");
        return 1;
    }
};

// Sets the displays before making the controller, so the desktop starts on a 1024 x 768 screen,
// and runs the host class registrations that the lookup by identifier depends on.
class DesktopInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        FHostClasses::runRegistrations();
    }
    void TearDown() override
    {
        // The desktop goes away with the controller, so the windows are closed first. There is no
        // null check, so each test must end with a desktop in place.
        UDesktop::get()->closeAllWindows();
        delete controller;
    }
    PlatformScreens::Scope screens;
    PlatformInput::Scope input;
    UController* controller = nullptr;
};

}  // namespace

TEST_F(DesktopInterfaceTest, BothIdentifiersAndTheHostClassGiveOneUncountedFace)
{
    UDesktop* desktop = UDesktop::get();
    IDesktop2* face = desktop->getDesktopFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(FHostClasses::findClass(IDesktop2::iid.getBytes()), face);
    // Taken before the queries, as the reference for the check that none of them adds to the
    // count.
    const int32_t references = desktop->getRefCount();
    for (const FUID* iid : {&IDesktop::iid, &IDesktop2::iid})
    {
        void* asked = nullptr;
        EXPECT_EQ(desktop->queryInterface(*iid, &asked), kResultOk);
        EXPECT_EQ(asked, static_cast<void*>(face));
        // Cleared so that the second query has to fill it in itself and cannot pass on the first
        // one's result.
        asked = nullptr;
        EXPECT_EQ(face->queryInterface(*iid, &asked), kResultOk);
        EXPECT_EQ(asked, static_cast<void*>(face));
    }
    // Both calls answer a constant 1, so a caller's addRef and release pairs do no harm but do not
    // keep the desktop alive either.
    EXPECT_EQ(face->addRef(), 1);
    EXPECT_EQ(face->release(), 1);
    EXPECT_EQ(desktop->getRefCount(), references) << "the face counts nothing";

    // Deleting the controller takes the desktop with it, so the face pointer must not be used
    // after this line.
    delete controller;
    controller = nullptr;
    EXPECT_EQ(FHostClasses::findClass(IDesktop2::iid.getBytes()), nullptr) << "no desktop";
    // TearDown asks the desktop to close its windows, so there has to be one again.
    controller = new UController;
}

TEST_F(DesktopInterfaceTest, FrontWindowsOfTheDocumentAndPanelPlanes)
{
    IDesktop2* face = UDesktop::get()->getDesktopFace();
    // With both planes empty the answers are null.
    EXPECT_EQ(face->getFrontDocumentWindow(), nullptr);
    EXPECT_EQ(face->getFrontPanelWindow(), nullptr);
    auto* back = new UDocWindow(FTypes::Rect(100, 100, 300, 300), 0, "back");
    back->show();
    // Shown after the other document, so it stands in front of it. None of these windows is
    // deleted here; TearDown closes them.
    auto* front = new UDocWindow(FTypes::Rect(150, 150, 350, 350), 0, "front");
    front->show();
    auto* panel = new UPanel(FTypes::Rect(500, 100, 600, 200), 0, "panel");
    panel->show();
    // Cast to IWindow so that the comparison is made on the same base as the one the face returns.
    EXPECT_EQ(face->getFrontDocumentWindow(), static_cast<IWindow*>(front));
    // The panel was shown last of all and still does not count as the front document; each call
    // looks at its own plane.
    EXPECT_EQ(face->getFrontPanelWindow(), static_cast<IWindow*>(panel));
}

TEST_F(DesktopInterfaceTest, TheValueUnderTheMouseAndTheTextsThatNameIt)
{
    auto* window = new UDocWindow(FTypes::Rect(100, 100, 500, 300), 0, "doc");
    window->show();
    // Declared before the value it controls, so it is destroyed after it.
    CmRef<NamingController> namer = CmRef<NamingController>::adopt(new NamingController);
    CmRef<UIntValue> volume = CmRef<UIntValue>::adopt(new UIntValue(0, 127));
    volume->setValue(7);
    CmRef<UIntValue> cutoff = CmRef<UIntValue>::adopt(new UIntValue(0, 127));
    cutoff->setValue(64);
    cutoff->setController(namer.get(), 1, false);
    CmRef<UIntValue> pan = CmRef<UIntValue>::adopt(new UIntValue(-64, 63));
    pan->setValue(0);
    // The controls stand in a row with gaps of 10 between them, so the pointer is over one at a
    // time.
    auto* named = new TestControl(FTypes::Rect(10, 10, 60, 40), "Volume", volume.get(), true);
    auto* unnamed = new TestControl(FTypes::Rect(70, 10, 120, 40), nullptr, cutoff.get(), true);
    auto* tipped = new TestControl(FTypes::Rect(130, 10, 180, 40), nullptr, pan.get(), true);
    tipped->setTooltip("Pan");
    // Shares the volume value with the first control, so a failed lookup here cannot be blamed on
    // a missing value.
    auto* readOnly = new TestControl(FTypes::Rect(190, 10, 240, 40), "Meter", volume.get(), false);
    auto* plain = new UView(FTypes::Rect(250, 10, 300, 40));
    for (UView* view : {static_cast<UView*>(named), static_cast<UView*>(unnamed), static_cast<UView*>(tipped),
                        static_cast<UView*>(readOnly), plain})
        window->addChild(view);

    // The text and the value are checked only when the answer is 0.
    struct Case
    {
        const char* what;
        UView* view;
        int32_t answer;  // 0 found, 1 none
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"a named control", named, 0, "Volume", 7},
        {"named by its value's controller", unnamed, 0, "Cutoff", 64},
        {"named by its tool tip", tipped, 0, "Pan", 0},
        {"a read-only control", readOnly, 1, "", 0},
        {"no control", plain, 1, "", 0},
    };
    IDesktop2* face = UDesktop::get()->getDesktopFace();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        pointerOver(test.view);
        // A marker the desktop must leave as it is when it finds nothing.
        int marker = 0;
        // An address that is neither null nor a real value. It is compared only, never called
        // through, and shows whether the desktop wrote to the pointer.
        IValue* const untouched = reinterpret_cast<IValue*>(&marker);
        IValue* value = untouched;
        CmRef<FTypes::StringResult> text = CmRef<FTypes::StringResult>::adopt(new FTypes::StringResult);
        EXPECT_EQ(face->findValueUnderMouse(&value, text.get()), test.answer);
        IValue* plainValue = face->getValueUnderMouse();
        // Nothing was found, so the pointer keeps its marker, the plain call gives null, and there
        // is nothing to release.
        if (test.answer != 0)
        {
            EXPECT_EQ(value, untouched);
            EXPECT_EQ(plainValue, nullptr);
            continue;
        }
        // A missing text is turned into "", since EXPECT_STREQ treats null and an empty string as
        // different.
        EXPECT_STREQ(text->getText().text() ? text->getText().text() : "", test.text);
        ASSERT_NE(value, nullptr);
        ASSERT_NE(plainValue, nullptr);
        EXPECT_EQ(value->getIntValue(), test.value);
        // A guard of its own each time, which follows the value.
        EXPECT_NE(value, plainValue);
        // Written through one guard and read through the other: for the first control 7 becomes 8
        // in both, so they share one value rather than hold copies.
        value->setValueAndNotify(test.value + 1);
        EXPECT_EQ(plainValue->getIntValue(), test.value + 1);
        // Each call handed out a reference of its own, so both are given back.
        value->release();
        plainValue->release();
    }
    // Without a text receiver or a value pointer the answer stays.
    pointerOver(named);
    // Both receivers are optional: over the named control the answer is still 0, found.
    EXPECT_EQ(face->findValueUnderMouse(nullptr, nullptr), 0);
}
