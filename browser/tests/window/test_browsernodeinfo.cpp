// The node properties dialog's controller: the texts it shows for nodes in
// and outside archives, the skin conditions, the icon view and revealing a
// native file through the desktop's opener.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/tests/window/browserwindowtesthelpers.h"
#include "browser/window/browsernodeinfocontroller.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/links/openerrecorder.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "io/url/furl.h"

using namespace browserwindowtest;

namespace
{
// A node of given path (taken over, may be null), type name and info text.
class InfoTestNode : public BrowserNode
{
public:
    // Takes over the reference to nodePath. The type and info pointers are kept without copying,
    // so they must outlive the node; the tests pass string literals.
    InfoTestNode(const char* name, FPath* nodePath, const char* type, const char* info)
        : BrowserNode(nullptr, name), path(CmRef<FPath>::adopt(nodePath)), type(type), info(info)
    {
    }
    FPath* getPath() const override { return path.get(); }
    const char* getTypeName() override { return type; }
    // A null info means that the node has no text at all, while an empty string counts as an
    // answer and returns true.
    bool getInfoText(FString& out) override
    {
        if (!info)
            return false;
        out = info;
        return true;
    }

    CmRef<FPath> path;
    const char* type;
    const char* info;
};

// Turns a null text into "", since a std::string must not be built from a null pointer.
std::string infoValueText(BrowserNodeInfoController& info, const char* name)
{
    FString text;
    info.getTextByName(name, text);
    return text.text() ? text.text() : "";
}
}  // namespace

using BrowserNodeInfoTest = BrowserWindowFixture;

TEST_F(BrowserNodeInfoTest, TextsAndConditionsOfNodesInAndOutsideArchives)
{
    const struct
    {
        const char* name;
        // Each path is created in the table and taken over by the node made in the loop, so every
        // row must be used exactly once.
        FPath* path;
        const char* type;
        const char* info;
        const char* shownType;
        const char* shownInfo;
        bool hasPath;
        // Separate from hasPath: the archive row has a path but is no native file.
        bool native;
    } cases[] = {
        {"Folder", new FUrl("archive", "00112233445566778899AABBCCDDEEFF", 0, "/Folder", nullptr, nullptr), nullptr,
         nullptr, "Virtual Folder", "", true, false},
        {"Piano.wav", browsertest::nativePath(scratch.at("Piano.wav"), FPath::kFile), "Sample", "Piano.wav\n1.50 KB",
         "Sample", "1.50 KB", true, true},
        {"Other", nullptr, "", "three\nline\ntext", "Virtual Folder", "three line text", false, false},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.name);
        NodeRef<BrowserNode> node =
            NodeRef<BrowserNode>::adopt(new InfoTestNode(item.name, item.path, item.type, item.info));
        BrowserNodeInfoController info(node.get());
        EXPECT_EQ(infoValueText(info, "name"), item.name);
        EXPECT_EQ(infoValueText(info, "type"), item.shownType);
        EXPECT_EQ(infoValueText(info, "info"), item.shownInfo);
        EXPECT_EQ(info.checkCondition("hasPath"), item.hasPath);
        // The condition follows the text shown, so a node without info and one with nothing to
        // show are treated alike.
        EXPECT_EQ(info.checkCondition("hasInfo"), item.shownInfo[0] != '\0');
        EXPECT_EQ(info.checkCondition("isNativeFile"), item.native);
        EXPECT_FALSE(info.checkCondition("other"));
        EXPECT_FALSE(info.getValue("name")->isEnabled()) << "the texts are read-only";
    }
    // The loop's nodes are gone together with their paths, so the archive case needs a new node
    // and a new FUrl.
    NodeRef<BrowserNode> archived = NodeRef<BrowserNode>::adopt(new InfoTestNode(
        "Folder", new FUrl("archive", "00112233445566778899AABBCCDDEEFF", 0, "/Folder", nullptr, nullptr), nullptr,
        nullptr));
    BrowserNodeInfoController info(archived.get());
    EXPECT_NE(infoValueText(info, "path").find("00112233445566778899AABBCCDDEEFF"), std::string::npos);
}

TEST_F(BrowserNodeInfoTest, ShowInExplorerRevealsOnlyNativeFilesAndTheIconViewIsMade)
{
    orvtest::TempFolder openerFolder("orv_nodeinfo_opener_");
    // Has to be in place before the first click, or a run of the opener would go unrecorded.
    orvtest::OpenerRecorder opener(openerFolder);

    NodeRef<BrowserNode> archived = NodeRef<BrowserNode>::adopt(new InfoTestNode(
        "Folder", new FUrl("archive", "00112233445566778899AABBCCDDEEFF", 0, "/Folder", nullptr, nullptr), nullptr,
        nullptr));
    {
        // This node has a path, but inside an archive, so the click must not start the opener.
        // Nothing is checked on the spot; a run caused here would upset the two checks after the
        // native file's click.
        BrowserNodeInfoController info(archived.get());
        info.getValue("showInExplorer")->setValueAndNotify(1);
    }
    NodeRef<BrowserNode> file = NodeRef<BrowserNode>::adopt(
        new InfoTestNode("Piano.wav", browsertest::nativePath(scratch.at("Piano.wav"), FPath::kFile), "Sample", ""));
    BrowserNodeInfoController info(file.get());
    info.getValue("showInExplorer")->setValueAndNotify(1);
    // The one run is the native file's: its folder is shown.
    EXPECT_EQ(opener.take(), scratch.path().string() + "\n");
    EXPECT_FALSE(opener.ran());

    FControlNode icon;
    icon.setName("icon");
    // The caller owns the view that createView returns, hence adopt. The name of the control node
    // decides: the same node renamed to "other" yields null.
    CmRef<UView> view = CmRef<UView>::adopt(info.createView(&icon, nullptr));
    EXPECT_NE(view.get(), nullptr);
    icon.setName("other");
    EXPECT_EQ(info.createView(&icon, nullptr), nullptr);
}

namespace
{
// The dialog run modally from a small skin on the manual clock.
class BrowserNodeInfoDialogTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        startuptables::acquireSkinBuilder();
        // currentWizard is shared by the whole program, so the earlier one is kept for TearDown to
        // put back.
        savedWizard = UIWizard::currentWizard;
        UIWizard::currentWizard = &wizard;
        wizard.loadDescriptionText("<skin><templates><template name=\"BrowserNodeInfoDialog\" title=\"Info\" "
                                   "size=\"0,0,240,80\"><text name=\"name\" size=\"40,10,190,16\"/>"
                                   "<text name=\"type\" size=\"40,30,190,16\"/>"
                                   "<control class=\"BrowserNodeInfoNone\" name=\"icon\" size=\"4,10,32,32\"/>"
                                   "</template></templates></skin>");
    }
    void TearDown() override
    {
        // Must happen before the fixture is destroyed: wizard is a member, and the shared pointer
        // would otherwise be left pointing at a dead object. The steps undo SetUp in reverse
        // order.
        UIWizard::currentWizard = savedWizard;
        startuptables::releaseSkinBuilder();
        DialogFixture::TearDown();
    }

    UIWizard wizard;
    UIWizard* savedWizard = nullptr;
};
}  // namespace

TEST_F(BrowserNodeInfoDialogTest, RunsTheSkinDialogBoundToTheNodesTexts)
{
    NodeRef<BrowserNode> node =
        NodeRef<BrowserNode>::adopt(new InfoTestNode("Grand", nullptr, "Program", "Grand\nPiano program"));
    BrowserNodeInfoController info(node.get());
    bool shown = false;
    // Scheduled before runDialog, because that call returns only once the dialog has closed, and
    // it is this callback that closes it.
    at(10,
       [&]
       {
           auto* dialog = cmCast<UModalDialog>(UDesktop::get()->getFrontModalWindow());
           ASSERT_NE(dialog, nullptr);
           shown = true;
           // The dialog's text views hold the controller's values.
           UValue* name = info.getValue("name");
           // incrementRefCount returns the new count, so subtracting 1 gives the holders before
           // the probe. With the controller and one text view the call returns 3 and holders is 2;
           // a value held by the controller alone would give 1 and fail.
           const int32_t holders = name->incrementRefCount() - 1;
           name->decrementRefCount();
           EXPECT_GT(holders, 1);
           dialog->close();
       });
    info.runDialog();
    // The checks inside the callback count only if it ran; without this line a dialog that never
    // came up would pass unnoticed.
    EXPECT_TRUE(shown);
}
