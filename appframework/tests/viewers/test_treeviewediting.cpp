// In-place editing of tree viewers: the tags of edit controls, the posted
// "ResetEditControl", committing a rename (sorted place, repaints, refused
// names) and an editor whose entry is reloaded away.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appframework/tests/viewers/treeviewertesthelpers.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/controls/ucontrol.h"
#include "gui/text/utextedit.h"
#include "gui/values/uvalue.h"
#include "testsupport/tempfolder.h"

namespace
{

using treeviewertest::addFolder;
using treeviewertest::addLeaf;
using treeviewertest::SpyOutline;
using treeviewertest::TestInformer;

// Gives 0 when the cast finds no UControl. The tag test expects tags from -1000 down to -9999, so
// 0 can't be mistaken for one of them.
int32_t tagOf(UView* control)
{
    UControl* asControl = cmCast<UControl>(control);
    return asControl ? asControl->getValue()->getTag() : 0;
}

// Each call makes a separate field with its own value, so a tag read from one control says nothing
// about the next. Callers pass the result straight to setEditControlAt and keep no reference.
UTextEdit* newField()
{
    return new UTextEdit(FTypes::Rect(0, 0, 80, 20), 3, "text", nullptr, 0);
}

// Two outlines show the same tree through the same informer. Edits are made in viewer, while other
// only counts its invalidations, which shows whether a commit reached the viewers that did not
// edit.
class TreeEditingTest : public treeviewertest::TreeWindow
{
protected:
    void SetUp() override
    {
        TreeWindow::SetUp();
        // The tree has to be sorted, because the rename test checks that a committed name moves
        // its entry, from the first place to the last for "Zulu".
        tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kSorted));
        informer = CmRef<TestInformer>::adopt(new TestInformer(tree.get()));
        GTreeEntry* root = tree->getRoot();
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            addLeaf(*tree, root, name);
        viewer = new SpyOutline(FTypes::Rect(0, 0, 280, 180), informer.get(), 0);
        other = new SpyOutline(FTypes::Rect(0, 0, 280, 180), informer.get(), 0);
        window->addChild(viewer);
        window->addChild(other);
    }
    void TearDown() override
    {
        // The informer was built on the raw tree pointer, so its reference is dropped before the
        // tree's, and the window goes down last.
        informer = nullptr;
        tree = nullptr;
        TreeWindow::TearDown();
    }
    // Searches the root's direct children by name on every call, because a rename or a sort
    // changes their positions. The first match wins, and null means that no child has the name.
    GTreeEntry* child(const char* name)
    {
        GTreeEntry* root = tree->getRoot();
        for (int32_t i = 0; i < root->countChildren(); ++i)
            if (std::string(tree->getEntryName(root->childAt(i))) == name)
                return root->childAt(i);
        return nullptr;
    }
    // Keeps the child order, so a comparison checks an entry's place as well as its name.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        GTreeEntry* root = tree->getRoot();
        for (int32_t i = 0; i < root->countChildren(); ++i)
            out.push_back(tree->getEntryName(root->childAt(i)));
        return out;
    }
    // Hands the message to the viewer directly, without the messenger's queue, so the handler's
    // answer can be returned and its effect checked at once.
    int32_t post(int32_t tag, bool canceled)
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("ResetEditControl"));
        message->setInt("Tag", tag);
        if (canceled)
            message->setInt("Canceled", 1);
        return viewer->handleMessage(message.get());
    }

    CmRef<GTree> tree;
    CmRef<TestInformer> informer;
    SpyOutline* viewer = nullptr;
    SpyOutline* other = nullptr;
};

}  // namespace

TEST_F(TreeEditingTest, EditControlTagsCountDownAndWrapAfterMinus9999)
{
    // The counter is the program's: other cases may have moved it on.
    const int32_t start = GTreeViewerBase::getNextEditTag();
    ASSERT_LE(start, GTreeViewerBase::kFirstEditTag);
    ASSERT_GT(start, GTreeViewerBase::kEndEditTag);
    std::vector<int32_t> tags;
    // The tags -1000 to -9999 are 9000 different values. One control more shows that the sequence
    // repeats.
    for (int32_t i = 0; i < 9001; ++i)
    {
        viewer->setEditControlAt(newField(), FTypes::Rect(0, 0, 80, 20), -1);
        tags.push_back(tagOf(viewer->getEditControl()));
    }
    EXPECT_EQ(tags[0], start);
    for (size_t i = 1; i < tags.size(); ++i)
        ASSERT_EQ(tags[i], tags[i - 1] == -9999 ? -1000 : tags[i - 1] - 1) << "after -9999 the tags start again";
    EXPECT_EQ(tags[9000], start) << "9000 tags, then the same again";
    // The last tag is left out because it repeats the first. With a start of -1000, counting it
    // would find -1000 twice.
    EXPECT_EQ(std::count(tags.begin(), tags.end() - 1, -1000), 1);
    EXPECT_EQ(std::count(tags.begin(), tags.end() - 1, -9999), 1);
    // After 9001 replacements the viewer has no child left, so each new control must have taken
    // the place of the one before it.
    viewer->setEditControl(nullptr);
    EXPECT_EQ(viewer->getChildCount(), 0);
}

TEST_F(TreeEditingTest, StaleResetLeavesTheNewControlOpenAndACurrentOneCloses)
{
    viewer->setEditControlAt(newField(), FTypes::Rect(0, 0, 80, 20), -1);
    // The tag is read now because the next setEditControlAt replaces this control while its reset
    // is still waiting in the queue.
    const int32_t first = tagOf(viewer->getEditControl());
    // A change of the control posts its own reset; it is delivered later.
    viewer->update(viewer->getEditControl(), 1);
    viewer->setEditControlAt(newField(), FTypes::Rect(0, 0, 80, 20), -1);
    UView* second = viewer->getEditControl();
    const int32_t secondTag = tagOf(second);
    // The tag is all that tells a late reset from a current one, so the rest of the test needs two
    // different tags.
    ASSERT_NE(secondTag, first);

    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(viewer->getEditControl(), second) << "the stale reset changes nothing";
    // The old tag is sent once more by hand. The viewer answers 1 although it ignores the message,
    // so the answer doesn't tell whether a control was closed.
    EXPECT_EQ(post(first, false), 1);
    EXPECT_EQ(viewer->getEditControl(), second);

    // The current tag closes it; without a control the answer is still 1.
    EXPECT_EQ(post(secondTag, false), 1);
    EXPECT_EQ(viewer->getEditControl(), nullptr);
    EXPECT_EQ(post(secondTag, false), 1);
}

TEST_F(TreeEditingTest, RenameCommitsIntoSortedPlaceAndRepaintsEveryViewer)
{
    const struct
    {
        const char* what;
        const char* typed;
        std::vector<std::string> after;
        bool othersRepaint;
    } cases[] = {
        {"moves to its sorted place", "Zulu", {"Beta", "Gamma", "Zulu"}, true},
        {"same name changes nothing", "Alpha", {"Alpha", "Beta", "Gamma"}, false},
        {"empty text changes nothing", "", {"Alpha", "Beta", "Gamma"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Looked up again in each case, which also proves that the case before put the name
        // "Alpha" back.
        GTreeEntry* entry = child("Alpha");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(viewer->renameEntry(entry));
        EXPECT_EQ(viewer->getEditRow(), GTreeViewerBase::kRenameEditRow);
        UTextEdit* field = cmCast<UTextEdit>(viewer->getEditControl());
        ASSERT_NE(field, nullptr);
        EXPECT_GE(field->getRect().right - field->getRect().left, GTreeViewerBase::kRenameMinWidth);
        // Opening the editor may itself invalidate, so the counters start from zero here and show
        // the effect of the commit alone.
        viewer->invalidations = 0;
        other->invalidations = 0;
        // The typed text reaches the value; the value tells its controller.
        field->getValue()->fromString(c.typed);
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(other->invalidations > 0, c.othersRepaint);
        // The edit row leaves kRenameEditRow even when the text was refused, so every outcome ends
        // the rename.
        EXPECT_EQ(viewer->getEditRow(), GTreeViewerBase::kInformerEditRow);
        // The editor is closed before the entry's name is restored beneath it.
        viewer->setEditControl(nullptr);
        if (GTreeEntry* renamed = child("Zulu"))
            renamed->setName("Alpha");
        // Setting the name back leaves the order to this sort: after "Zulu" the children would
        // stand as Beta, Gamma, Alpha, while the next case expects Alpha first.
        tree->getRoot()->sortChildren(tree.get());
    }
}

TEST_F(TreeEditingTest, ReloadingTheEditedEntrysFolderClosesTheEditorWithoutCommit)
{
    orvtest::TempFolder folder("orv_rename_");
    ASSERT_TRUE(folder.isValid());
    std::filesystem::create_directory(folder.at("Sounds"));
    std::ofstream(folder.at("Sounds/Grand.wav")) << "x";
    std::ofstream(folder.at("Sounds/Upright.wav")) << "y";

    CmRef<GTree> files = treeviewertest::makeFolderTree(folder.path().string(), "Library");
    CmRef<treeviewertest::FolderInformer> lister =
        CmRef<treeviewertest::FolderInformer>::adopt(new treeviewertest::FolderInformer(files.get()));
    GTreeViewer* outline = new GTreeViewer(FTypes::Rect(0, 0, 280, 180), lister.get(), 0);
    window->addChild(outline);
    GTreeEntry* sounds = files->getRoot()->firstChild();
    ASSERT_NE(sounds, nullptr);
    // The folder is expanded and the data size updated first, so that its file is a row of the
    // outline when the rename starts.
    files->setExpanded(sounds, true);
    outline->updateDataSize(true, true);
    GTreeEntry* grand = sounds->firstChild();
    ASSERT_NE(grand, nullptr);
    ASSERT_TRUE(outline->renameEntry(grand));
    UTextEdit* field = cmCast<UTextEdit>(outline->getEditControl());
    ASSERT_NE(field, nullptr);
    // The extra reference keeps the field alive after the viewer lets go of it, so closing the
    // editor doesn't destroy it in the middle of the test.
    CmRef<UTextEdit> held = CmRef<UTextEdit>::retain(field);
    // Puts a new name in the field without committing it. This is the text that must not reach the
    // entry.
    field->setText("Concert.wav");

    // The informer reloads the folder: the old children are freed while
    // the editor is open.
    lister->entryChanged(sounds, true, true);
    EXPECT_EQ(outline->getEditControl(), nullptr);
    // Delivers what was posted while the editor closed, so a late commit would show in the name
    // check below.
    FMessenger::getGlobal()->dispatchPosted();
    ASSERT_GT(sounds->countChildren(), 0);
    // The child is fetched again through sounds, which survives the reload. The pointer grand
    // refers to a freed entry by now.
    EXPECT_EQ(std::string(files->getEntryName(sounds->firstChild())), "Grand.wav") << "nothing was committed";
    // The outline is removed and released while lister and files, which it works on, are still
    // held by the test.
    window->removeChild(outline);
    outline->release();
}
