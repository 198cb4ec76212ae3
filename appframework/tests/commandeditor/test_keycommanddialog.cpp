// The editor opened as the skin dialog through the command manager: a key
// typed into the key input and assigned shows in the "Keys" cell the
// command tree view paints, the storage filter changes the tree view's
// columns and lines, "ok" closes the dialog and writes "Key Commands", and
// the window matches its committed picture (snapshots/keycommandeditor.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "appframework/commandeditor/gcommandeditcontroller.h"
#include "appframework/commandeditor/gcommandeditor.h"
#include "appframework/commandeditor/gcommandinformer.h"
#include "appframework/commandeditor/gcommandtreeviewadapter.h"
#include "appframework/commandeditor/ukeycodeedit.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "appframework/tests/commandeditor/commandeditortesthelpers.h"
#include "gui/tests/commands/keycommandtesthelpers.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

using namespace commandeditortest;

std::string textOrEmpty(const FString& text)
{
    return text.text() ? text.text() : "";
}

// The texts the viewer paints on the row of the named entry, right of the
// name, joined.
std::string rowTextsRightOf(GTreeViewer* viewer, const char* name)
{
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    viewer->setDrawDevice(device.get());
    viewer->draw(viewer->getClientRect());
    viewer->setDrawDevice(nullptr);
    const std::vector<RecordingDrawDevice::Call> texts = device->callsNamed("drawText");
    const auto named = std::find_if(texts.begin(), texts.end(),
                                    [&](const RecordingDrawDevice::Call& call) { return call.text == name; });
    if (named == texts.end())
        return "<no row " + std::string(name) + ">";
    std::string joined;
    for (const RecordingDrawDevice::Call& call : texts)
        if (call.arguments[0] > named->arguments[0] &&
            std::abs(call.arguments[1] - named->arguments[1]) < GTreeViewerBase::kRowHeight / 2)
            joined += call.text;
    return joined;
}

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
};

TEST_F(KeyCommandDialogTest, TheManagerOpensTheSkinEditorWhoseOkSavesTheAssignedKey)
{
    std::string title;
    std::string macroTitle;
    std::string selected;
    std::string keysCell;
    std::string typed;
    uint32_t viewerOptions = 0;
    uint32_t filteredOptions = 0;
    uint32_t unfilteredOptions = 0;
    int32_t filteredColumns = -1;
    int32_t unfilteredColumns = -1;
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
           // The skin's tree views are the editor's viewers.
           GCommandTreeViewAdapter* commands = edit->getCommandTreeView();
           ASSERT_NE(commands, nullptr);
           ASSERT_NE(edit->getMacroTreeView(), nullptr);
           GTreeViewer* viewer = commands->getTreeViewer();
           ASSERT_NE(viewer, nullptr);
           ASSERT_EQ(commands->getTreeView()->getWindow(), dialog);
           macroTitle = textOrEmpty(edit->getMacroTreeView()->getTreeView()->getName());
           viewerOptions = viewer->getOptions();
           edit->selectCommand("Edit", "Redo");
           ASSERT_EQ(viewer->getFocusEntry(), commandEntry(*edit, "Edit", "Redo"));
           ASSERT_NE(edit->getSelectedCommand(), nullptr);
           selected = textOrEmpty(edit->getSelectedCommand()->getTitle());

           ASSERT_NE(edit->getKeyInput(), nullptr);
           edit->getKeyInput()->onKeyDown(UKeyCode('y', 0, UKeyCode::kCommand));
           FString shown;
           edit->getKeyInput()->getDisplayText(shown);
           typed = shown.text() ? shown.text() : "";
           edit->getValues().getValue("assignKeyCommand")->setValueAndNotify(1);

           // The "Keys" cell as the tree viewer paints it: the texts on the
           // row of "Redo", right of its name.
           keysCell = rowTextsRightOf(viewer, "Redo");

           // The storage filter gives the tree view the "Store" column and
           // the line options, and takes them back.
           edit->getValues().getValue("storageFilter")->setValueAndNotify(1);
           filteredColumns = viewer->getColumns() ? viewer->getColumns()->getCount() : 0;
           filteredOptions = viewer->getOptions();
           edit->getValues().getValue("storageFilter")->setValueAndNotify(0);
           unfilteredColumns = viewer->getColumns() ? viewer->getColumns()->getCount() : 0;
           unfilteredOptions = viewer->getOptions();

           dialog->setDeferDrawing(false);
           dialog->redraw();
           picture = testsupport::matchesSnapshot("keycommandeditor", [&](const char* path)
                                                  { return dialog->getNativeWindow()->writePng(path); });

           edit->getValues().getValue("ok")->setValueAndNotify(1);
       });
    EXPECT_EQ(GCommandManager::openKeyCommandEditor(&filled.manager, 0), 0);
    EXPECT_EQ(title, "Key Commands");
    EXPECT_EQ(macroTitle, "Macros");
    EXPECT_EQ(selected, "Redo");
    // Root row hidden, no column or row lines until the filter is on.
    EXPECT_TRUE(viewerOptions & GTreeViewerBase::kHiddenRoot);
    EXPECT_FALSE(viewerOptions & (GTreeViewerBase::kColumnLines | GTreeViewerBase::kRowLines));
    EXPECT_FALSE(typed.empty());
    EXPECT_EQ(keysCell, typed);
    EXPECT_EQ(filteredColumns, 3);
    EXPECT_EQ(filteredOptions & 0xC0u, 0xC0u);
    EXPECT_EQ(unfilteredColumns, 2);
    EXPECT_EQ(unfilteredOptions & 0xC0u, 0u);
    EXPECT_EQ(keysOf("Edit", "Redo"), std::vector<std::string>{typed});
    EXPECT_TRUE(picture);
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);

    // "ok" wrote the settings file with the new binding.
    const std::string saved = readBytes(folders.prefs("Key Commands.xml"));
    EXPECT_NE(saved.find("Command+Y"), std::string::npos);
}

TEST_F(KeyCommandDialogTest, NothingOpensForAReservedCallAndWithoutTheTemplateTheCodeBuiltEditorRuns)
{
    EXPECT_EQ(GCommandManager::openKeyCommandEditor(&filled.manager, 1), 0);
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);
    UIWizard::releaseInstance();
    UIWizard::getInstance()->loadDescriptionText(
        "<skin><templates><template name=\"Other\" size=\"0,0,10,10\"/></templates></skin>");
    bool codeBuilt = false;
    at(PlatformClock::nowNanos() / 1000000 + 20,
       [&]
       {
           GCommandEditor* editor = cmCast<GCommandEditor>(UDesktop::get()->getFrontModalWindow());
           ASSERT_NE(editor, nullptr);
           codeBuilt = true;
           editor->onKeyDown(UKeyCode(27, UModalDialog::kEscapeKey, 0));
       });
    EXPECT_EQ(GCommandManager::openKeyCommandEditor(&filled.manager, 0), 0);
    EXPECT_TRUE(codeBuilt);
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);
    // The code-built editor disposes of itself through a posted message.
    FMessenger::getGlobal()->dispatchPosted();
}

}  // namespace
