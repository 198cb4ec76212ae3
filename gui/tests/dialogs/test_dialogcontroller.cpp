// Skin dialogs run through the dialog controller (button room, default
// button, title, sizing limits, closing), and the modeless dialog window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/dialogs/udialog.h"
#include "gui/dialogs/udialogcontroller.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/skinbuilder/skinclassscope.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace dialogtest;

// A text button whose value the controller gives (tagged 5 for "five").
UView* makeTagged(FViewNode* node, IController* controller)
{
    // The button works on the controller's own value, so the tag set on that value is how the
    // dialog finds this button.
    return new UTextButton(node->getRect(), 1, controller->getValue("five"), "Five");
}

// Gives the template's button its value and lets each test choose the tag of the default button.
class TestDialogController : public UDialogController
{
public:
    TestDialogController(const char* name, int32_t defaultTag) : UDialogController(name), defaultTag(defaultTag)
    {
        five->setTag(5);
    }
    UValue* findValue(const char* name, int32_t) override
    {
        return std::string(name ? name : "") == "five" ? five.get() : nullptr;
    }
    int32_t getDefaultButtonTag() override { return defaultTag; }

    int32_t defaultTag;
    CmRef<UIntValue> five = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
};

// Copied out while the dialog is up; by the time run() returns, the controller has no dialog any
// more.
struct Seen
{
    std::string title;
    int32_t width = 0;
    int32_t height = 0;
    int32_t children = 0;
    std::string defaultButton;
    int32_t widthAfterShrink = 0;
};

class DialogControllerTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // Help has to look available, or the "full" template would get no help button and its
        // child count would not be 4.
        UWindowHooks::get().showHelp = [](const char*) { return true; };
        // Registered before the description is loaded, because its templates name this class.
        ASSERT_TRUE(classes.addControlClass("dialogTagged", &makeTagged));
        const char* content = "<control class=\"dialogTagged\" size=\"10,10,90,30\"/>";
        // One template without buttons as the measure, one with three, one with Cancel alone, and
        // an empty one of 50 x 40 for the title and shrinking.
        UIWizard::getInstance()->loadDescriptionText(
            (std::string("<skin><templates>") + "<template name=\"plain\" size=\"0,0,200,100\">" + content +
             "</template><template name=\"full\" size=\"0,0,200,100\" buttons=\"ok cancel\" help=\"topic\">" + content +
             "</template><template name=\"cancelOnly\" size=\"0,0,200,100\" buttons=\"cancel\">" + content +
             "</template><template name=\"mappingDialog\" size=\"0,0,50,40\"/></templates></skin>")
                .c_str());
    }
    void TearDown() override
    {
        UIWizard::releaseInstance();
        DialogFixture::TearDown();
    }
    // Runs the controller; while it runs, notes what the dialog shows, tries
    // to shrink it to 10 x 10 and closes it.
    Seen run(UDialogController& dialogs, int32_t style, const char* title)
    {
        Seen seen;
        // Queued before run(), which does not return until the dialog closes; for the same reason
        // the action can capture by reference.
        at(PlatformClock::nowNanos() / 1000000 + 20,
           [&]
           {
               UModalDialog* dialog = dialogs.getDialog();
               ASSERT_NE(dialog, nullptr);
               seen.title = dialog->getName().text() ? dialog->getName().text() : "";
               seen.width = dialog->getWidth();
               seen.height = dialog->getHeight();
               for (UView* child = dialog->getFirstChild(); child; child = dialog->getNextSibling(child))
                   seen.children++;
               if (UControl* button = dialog->getDefaultButton())
                   seen.defaultButton = button->getName().text() ? button->getName().text() : "";
               if (snapshot)
               {
                   dialog->setDeferDrawing(false);
                   dialog->redraw();
               }
               // Comes last because it changes the size noted above. What is left of the width
               // afterwards tells whether the dialog kept a minimum.
               dialog->setSize(FTypes::Point(10, 10));
               seen.widthAfterShrink = dialog->getWidth();
               dialogs.closeDialog();
           });
        dialogs.run(style, title);
        return seen;
    }

    skintest::SkinClassScope classes;
    bool snapshot = false;
};

// The plain template gives the bare size; the others add one row of buttons, which costs a button
// height and two margins however many buttons there are. For the width, three buttons need three
// button widths and four margins.
TEST_F(DialogControllerTest, TheTemplateButtonsMakeRoomAndTheDefaultButtonFollowsTheTag)
{
    TestDialogController plainDialog("plain", 1);
    const Seen plain = run(plainDialog, 0, "t");
    EXPECT_EQ(plain.children, 1);
    EXPECT_EQ(plain.defaultButton, "");

    struct Case
    {
        const char* name;
        int32_t defaultTag;
        // Counts the buttons the row has room for, while children counts the dialog's child views:
        // "full" has the content and three buttons, "cancelOnly" has room for one button but just
        // the content as a child.
        int32_t buttons;
        int32_t children;
        const char* defaultButton;
    };
    const Case cases[] = {
        {"full", 1, 3, 4, "OK"},         {"full", 5, 3, 4, "Five"},   {"full", -1, 3, 4, "OK"},
        {"cancelOnly", 5, 1, 1, "Five"}, {"cancelOnly", 1, 1, 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.defaultTag));
        TestDialogController dialogs(c.name, c.defaultTag);
        const Seen seen = run(dialogs, 0, "t");
        EXPECT_GE(seen.width, c.buttons * kButtonWidth + (c.buttons + 1) * kMargin);
        EXPECT_GE(seen.width, plain.width);
        EXPECT_EQ(seen.height, plain.height + kButtonHeight + 2 * kMargin);
        EXPECT_EQ(seen.children, c.children);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
        EXPECT_EQ(dialogs.getDialog(), nullptr);
        // Closing again with no dialog left must do nothing.
        dialogs.closeDialog();
    }
}

TEST_F(DialogControllerTest, ASkinDialogWithOkCancelAndHelpIsWrittenToAPng)
{
    FixtureFonts fonts;
    snapshot = true;
    TestDialogController dialogs("full", 1);
    EXPECT_EQ(run(dialogs, 0, "Skin").children, 4);
}

// Without a title the template's name is used. For the sizable dialog, the request for 10 x 10
// must stop at 50 or more, the template's width.
TEST_F(DialogControllerTest, TheTitleDefaultsToTheNameAndASizableDialogKeepsItsContent)
{
    TestDialogController dialogs("mappingDialog", 1);
    EXPECT_EQ(run(dialogs, 0, nullptr).title, "mappingDialog");
    EXPECT_EQ(run(dialogs, 0, "Given").title, "Given");
    EXPECT_GE(run(dialogs, UDialogController::kSizable, "s").widthAfterShrink, 50);

    // No name means no template, so run() returns by itself and no close has to be queued.
    TestDialogController unnamed(nullptr, 1);
    unnamed.run(0, nullptr);
    EXPECT_EQ(unnamed.getDialog(), nullptr);
}

// Answers 1 to every message and counts them.
class OwnerWindow : public UDocWindow
{
public:
    OwnerWindow() : UDocWindow(FTypes::Rect(0, 30, 500, 400), 0, "owner") {}
    int32_t handleMessage(FMessage* message) override
    {
        names.push_back(message->getName() ? message->getName() : "");
        return 1;
    }
    std::vector<std::string> names;
};

// For a command it does not know, the dialog answers what its owner answers, but a context menu
// request ends with the dialog. The owner's list therefore holds one name after two messages.
TEST_F(DialogControllerTest, AModelessDialogPassesUnknownMessagesButNotContextMenuToItsOwner)
{
    OwnerWindow* owner = new OwnerWindow;
    UDialog* dialog = new UDialog(FTypes::Rect(50, 50, 250, 150), 0, "modeless");
    EXPECT_TRUE(dialog->getStyle() & UDialog::kDialogBit);
    EXPECT_EQ(UScheme::getCurrentScheme(), dialogScheme.get());
    EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), dialog);
    owner->addChildWindow(dialog);

    FMessage unknown("SomeCommand");
    EXPECT_EQ(dialog->handleMessage(&unknown), 1);
    FMessage context("ContextMenu");
    dialog->handleMessage(&context);
    EXPECT_EQ(owner->names, (std::vector<std::string>{"SomeCommand"}));
    // The dialog is the owner's child window and is not disposed on its own.
    owner->dispose();
}

}  // namespace
