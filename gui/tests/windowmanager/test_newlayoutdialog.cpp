// The name dialog of new layouts and workspaces: OK names the layout as
// typed, Cancel adds nothing.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/text/utextedit.h"
#include "gui/values/uvalue.h"
#include "gui/windowmanager/unewlayoutdialog.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windows/udesktop.h"

namespace
{

// Drives the modal name dialog without a user. A call to answer queues a callback on the platform
// clock; the manager call after it opens the dialog and returns once that callback has typed a
// name and pressed a button. So answer has to come before the call it serves.
class NewLayoutDialogTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        UWindowManager::deleteInstance();
        UScheme::setCurrentScheme(mainScheme.get());
    }
    void TearDown() override
    {
        // The manager goes before the base fixture takes down what it set up. The enabled flag is
        // static and outlives the instance, so it is put back by hand.
        UWindowManager::deleteInstance();
        UWindowManager::setEnabled(wasEnabled);
        DialogFixture::TearDown();
    }
    // While the dialog runs: the text goes into its field, then OK or Cancel.
    void answer(const char* text, bool accept)
    {
        // The time is now in milliseconds plus 50, late enough for the dialog to be the front
        // modal window.
        at(PlatformClock::nowNanos() / 1000000 + 50,
           [this, text, accept]
           {
               auto* dialog = cmCast<UNewLayoutDialog>(UDesktop::get()->getFrontModalWindow());
               ASSERT_NE(dialog, nullptr);
               labels.push_back(dialog->getNameField()->getName().text() ? dialog->getNameField()->getName().text()
                                                                         : "");
               dialog->getNameField()->getValue()->fromString(text);
               auto* button = cmCast<UControl>(UModalDialog::findControlByTag(dialog, accept ? 1 : -1));
               ASSERT_NE(button, nullptr);
               button->getValue()->setValueAndNotify(1);
           });
    }

    // Read while the fixture is constructed, before a test can enable the manager.
    bool wasEnabled = UWindowManager::isEnabled();
    std::vector<std::string> labels;
};

TEST_F(NewLayoutDialogTest, OkNamesTheWorkspaceAsTypedAndCancelAddsNothing)
{
    UWindowManager::enable();
    UWindowManager& manager = *UWindowManager::instance();
    manager.enableCommands();

    // Dots, slash and colon must survive: the name is not treated as a file name.
    answer("../Mix: 1", true);
    ASSERT_EQ(manager.newWorkspace(true), 0);
    EXPECT_STREQ(manager.getWorkspaceName(0), "../Mix: 1");

    answer("Never", false);
    EXPECT_EQ(manager.newWorkspace(true), -1);
    EXPECT_EQ(manager.getWorkspaceCount(), 1);

    answer("Arrange", true);
    // With the dialog the answer is 1 although the new layout sits at index 0, so it is not an
    // index.
    EXPECT_EQ(manager.captureNewLayout(true), 1);
    EXPECT_STREQ(manager.getLayoutName(0), "Arrange");
    EXPECT_EQ(labels, (std::vector<std::string>{"Workspace Name", "Workspace Name", "Layout Name"}));
}

}  // namespace
