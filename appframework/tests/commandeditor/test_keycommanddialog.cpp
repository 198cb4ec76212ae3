// The editor opened as the skin dialog through the command manager: a key
// typed into the key input and assigned shows in the command tree's "Keys"
// cell, "ok" closes the dialog and writes "Key Commands", and the window is
// kept as a picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appframework/commandeditor/gcommandeditcontroller.h"
#include "appframework/commandeditor/gcommandinformer.h"
#include "appframework/commandeditor/ukeycodeedit.h"
#include "appframework/commands/gcommandmanager.h"
#include "appframework/tests/commandeditor/commandeditortesthelpers.h"
#include "appframework/tests/commands/keycommandtesthelpers.h"
#include "base/object/cmcast.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using namespace commandeditortest;

class KeyCommandDialogTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        UIWizard::getInstance()->loadDescriptionText(skinFixture().c_str());
    }
    void TearDown() override
    {
        UIWizard::releaseInstance();
        DialogFixture::TearDown();
    }

    ScratchFolders folders;
    FilledManager filled;
    FakeViewer viewer;
};

TEST_F(KeyCommandDialogTest, TheManagerOpensTheSkinEditorWhoseOkSavesTheAssignedKey)
{
    std::string title;
    std::string keysCell;
    std::string typed;
    bool picture = false;
    at(PlatformClock::nowNanos() / 1000000 + 20,
       [&]
       {
           UModalDialog* dialog = cmCast<UModalDialog>(UDesktop::get()->getFrontModalWindow());
           ASSERT_NE(dialog, nullptr);
           title = dialog->getName().text() ? dialog->getName().text() : "";
           ASSERT_NE(dialog->getController(), nullptr);
           GCommandEditController* edit = cmCast<GCommandEditController>(dialog->getController()->getObject());
           ASSERT_NE(edit, nullptr);
           edit->attachCommandViewer(&viewer);
           viewer.selectEntry(commandEntry(*edit, "Edit", "Redo"));
           ASSERT_NE(edit->getKeyInput(), nullptr);
           edit->getKeyInput()->onKeyDown(UKeyCode('y', 0, UKeyCode::kCommand));
           FString shown;
           edit->getKeyInput()->getDisplayText(shown);
           typed = shown.text() ? shown.text() : "";
           edit->getValues().getValue("assignKeyCommand")->setValueAndNotify(1);

           RecordingDrawDevice device;
           edit->getCommandInformer()->drawCell(commandEntry(*edit, "Edit", "Redo"), &device,
                                                FTypes::Rect(150, 0, 270, 16), 1, 0);
           for (const RecordingDrawDevice::Call& call : device.callsNamed("drawText"))
               keysCell += call.text;

           dialog->setDeferDrawing(false);
           dialog->redraw();
           std::filesystem::create_directories("snapshots");
           picture = dialog->getNativeWindow()->writePng("snapshots/keycommandeditor.png");

           edit->getValues().getValue("ok")->setValueAndNotify(1);
       });
    EXPECT_EQ(GCommandManager::openKeyCommandEditor(&filled.manager, 0), 0);
    EXPECT_EQ(title, "Key Commands");
    EXPECT_FALSE(typed.empty());
    EXPECT_EQ(keysCell, typed);
    EXPECT_EQ(keysOf("Edit", "Redo"), std::vector<std::string>{typed});
    EXPECT_TRUE(picture);
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);

    // "ok" wrote the settings file with the new binding.
    const std::string saved = readBytes(folders.prefs("Key Commands.xml"));
    EXPECT_NE(saved.find("Command+Y"), std::string::npos);
}

TEST_F(KeyCommandDialogTest, NothingOpensForAReservedCallOrWithoutTheTemplate)
{
    EXPECT_EQ(GCommandManager::openKeyCommandEditor(&filled.manager, 1), 0);
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);
    UIWizard::releaseInstance();
    UIWizard::getInstance()->loadDescriptionText(
        "<skin><templates><template name=\"Other\" size=\"0,0,10,10\"/></templates></skin>");
    EXPECT_EQ(GCommandManager::openKeyCommandEditor(&filled.manager, 0), 0);
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);
}

}  // namespace
