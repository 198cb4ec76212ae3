// Drops onto tree viewer rows and the "Edit" actions: where a drag lands,
// which structural edits run as one undoable command and which go through
// the tree at once, and the answers of the actions.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appframework/tests/viewers/treeviewertesthelpers.h"
#include "appframework/trees/gtreeselection.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/dataexchange/uclipboard.h"
#include "gui/dataexchange/udragpack.h"
#include "testsupport/tempfolder.h"

namespace
{

using treeviewertest::addFolder;
using treeviewertest::addLeaf;
using treeviewertest::TestInformer;

// Root
//   Kit (folder) -> Snare (leaf), Kick (leaf)
//   Pads (folder) -> Warm (leaf)
//   Bass (leaf)
class DropTest : public treeviewertest::TreeWindow
{
protected:
    void SetUp() override
    {
        TreeWindow::SetUp();
        tree = CmRef<GTree>::adopt(new GTree("Root"));
        informer = CmRef<TestInformer>::adopt(new TestInformer(tree.get(), GTreeViewerBase::kInformerClipboard));
        GTreeEntry* root = tree->getRoot();
        kit = addFolder(*tree, root, "Kit");
        snare = addLeaf(*tree, kit, "Snare");
        kick = addLeaf(*tree, kit, "Kick");
        pads = addFolder(*tree, root, "Pads");
        addLeaf(*tree, pads, "Warm");
        bass = addLeaf(*tree, root, "Bass");
        // Leaves inside closed folders have no row, and the drops below aim at rows, so all
        // folders are opened first.
        tree->expandAll(true);
        viewer = new GTreeViewer(FTypes::Rect(0, 0, 280, 180), informer.get(),
                                 GTreeViewerBase::kHiddenRoot | GTreeViewerBase::kMultipleSelection);
        window->addChild(viewer);
        // The processor is shared between tests. Emptying it last means that the undo history
        // holds only what the test itself does.
        processor()->clear();
    }
    void TearDown() override
    {
        // Recorded commands and clipboard contents outlive a test, so both are emptied while the
        // tree is still there.
        processor()->clear();
        UClipboard::get()->clear();
        informer = nullptr;
        tree = nullptr;
        TreeWindow::TearDown();
    }
    static GActionProcessor* processor() { return GActionProcessor::getDefaultProcessor(); }
    // Four pixels below the top edge, so the point falls inside the row and not on the border with
    // the one above.
    int32_t rowY(GTreeEntry* entry) { return viewer->getRowTop(viewer->getRowIndex(entry)) + 4; }
    // CanInterpret only asks whether the action applies, Interpret carries it out. The viewer's
    // answer comes back unchanged.
    int32_t act(const char* message, const char* name)
    {
        CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Edit", name));
        CmRef<FMessage> request = CmRef<FMessage>::adopt(new FMessage(message));
        request->setObject("Action", action.get(), 0);
        return viewer->handleMessage(request.get());
    }
    // The children's names, sorted: the order undo restores is the tree
    // commands' own.
    std::vector<std::string> children(GTreeEntry* entry)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < entry->countChildren(); ++i)
        {
            const char* name = tree->getEntryName(entry->childAt(i));
            // Entries without a name of their own, such as pasted objects, get a placeholder,
            // since a string can't be built from null.
            out.push_back(name ? name : "<object>");
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void select(std::initializer_list<GTreeEntry*> entries)
    {
        GTreeSelection* selection = viewer->getTreeSelection();
        selection->clear();
        for (GTreeEntry* entry : entries)
            selection->add(entry);
        // The first entry given also gets the focus, so the list must not be empty.
        viewer->setFocusEntry(*entries.begin());
    }

    CmRef<GTree> tree;
    CmRef<TestInformer> informer;
    GTreeViewer* viewer = nullptr;
    GTreeEntry* kit = nullptr;
    GTreeEntry* snare = nullptr;
    GTreeEntry* kick = nullptr;
    GTreeEntry* pads = nullptr;
    GTreeEntry* bass = nullptr;
};

}  // namespace

TEST_F(DropTest, ADragOverARefusingRowLandsOnTheNearestAcceptingRowAbove)
{
    CmRef<CmString> payload = CmRef<CmString>::adopt(new CmString("sample"));
    CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(new UDragPack(payload.get(), window, 0));
    // Both leaves of Kit refuse. A drag over Kick therefore passes Snare as well and lands on Kit,
    // two rows up.
    informer->refused = {kick, snare};
    const struct
    {
        const char* what;
        uint32_t extra;
        GTreeEntry* over;
        GTreeEntry* target;
        bool accepted;
    } cases[] = {
        {"refusing leaf: the folder above", 0, kick, kit, true},
        {"accepting folder itself", 0, pads, pads, true},
        {"row under the pointer only", GTreeViewerBase::kDropOnRowOnly, kick, nullptr, false},
        {"row only, accepting", GTreeViewerBase::kDropOnRowOnly, pads, pads, true},
    };
    const uint32_t options = viewer->getOptions();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The row-only option switches that upward search off: over Kick there is then no target
        // at all, while Pads still accepts for itself.
        viewer->setOptions(options | c.extra);
        EXPECT_EQ(viewer->acceptsDrop(FTypes::Point(40, rowY(c.over)), pack.get()), c.accepted);
        EXPECT_EQ(informer->getDropTarget(), c.target);
        // Leaving clears the target, so a case can't pass on the strength of the one before it.
        viewer->onDragLeave(FTypes::Point(40, rowY(c.over)), pack.get());
        EXPECT_EQ(informer->getDropTarget(), nullptr);
    }
    viewer->setOptions(options);

    // Below all rows the candidate is the root; the answer says whether it
    // became the target.
    const int32_t below = viewer->getRowTop(viewer->countRows() + 2);
    EXPECT_TRUE(viewer->acceptsDrop(FTypes::Point(40, below), pack.get()));
    EXPECT_EQ(informer->getDropTarget(), tree->getRoot());
    // Nothing lies above the root, so once it refuses too the drop is turned down and no target is
    // left.
    informer->refused.insert(tree->getRoot());
    EXPECT_FALSE(viewer->acceptsDrop(FTypes::Point(40, below), pack.get()));
    EXPECT_EQ(informer->getDropTarget(), nullptr);
}

TEST_F(DropTest, DeletePasteAndMoveInACommandBuiltFolderAreEachOneUndoStep)
{
    const std::vector<std::string> before = children(kit);

    // Delete two entries: one macro, one undo.
    select({snare, kick});
    EXPECT_EQ(act("CanInterpret", "Delete"), 1);
    EXPECT_EQ(act("Interpret", "Delete"), 1);
    EXPECT_TRUE(children(kit).empty());
    // A single undo has to bring back both entries; with one command for each, only one would
    // return.
    processor()->undo();
    EXPECT_EQ(children(kit), before);

    // Paste two clipboard objects onto the folder.
    CmRef<CmString> one = CmRef<CmString>::adopt(new CmString("one"));
    CmRef<CmString> two = CmRef<CmString>::adopt(new CmString("two"));
    UClipboard::get()->clear();
    UClipboard::get()->add(one.get());
    UClipboard::get()->add(two.get());
    select({kit});
    EXPECT_EQ(act("CanInterpret", "Paste"), 1);
    EXPECT_EQ(act("Interpret", "Paste"), 1);
    // The two leaves of Kit plus the two pasted strings.
    EXPECT_EQ(kit->countChildren(), 4);
    processor()->undo();
    EXPECT_EQ(children(kit), before);

    // Drag both leaves of Kit onto Pads: one macro "Move".
    GTreeEntry* snareEntry = kit->childAt(0);
    GTreeEntry* kickEntry = kit->childAt(1);
    select({snareEntry, kickEntry});
    // The pack carries no payload and names the viewer itself as its source, so what moves is the
    // viewer's current selection.
    CmRef<UDragPack> own = CmRef<UDragPack>::adopt(new UDragPack(nullptr, viewer, 0));
    // The drag has to be accepted first, since this is the step that sets the target on the
    // informer.
    ASSERT_TRUE(viewer->acceptsDrop(FTypes::Point(40, rowY(pads)), own.get()));
    EXPECT_EQ(viewer->dropOnTarget(FTypes::Point(40, rowY(pads)), own.get()), 1);
    EXPECT_TRUE(children(kit).empty());
    // Warm was there before and the two leaves join it; the undo takes the count back to 1.
    EXPECT_EQ(pads->countChildren(), 3);
    processor()->undo();
    EXPECT_EQ(children(kit), before);
    EXPECT_EQ(pads->countChildren(), 1);
}

TEST_F(DropTest, ActionAnswersAndTheSelectionAfterDeletingTheLastRows)
{
    const struct
    {
        const char* what;
        uint32_t options;
        int32_t informerFlags;
        bool selectSomething;
        const char* name;
        // The two answers are listed apart because they can differ. Select None with nothing
        // selected is not on offer and answers 0, yet running it still answers 1.
        int32_t query;
        // A -1 is not the same as 0: Copy gives -1 when the informer lacks the flag, but 0 when it
        // has the flag and nothing is selected.
        int32_t interpret;
    } cases[] = {
        {"Select All without multi-select", 0, 0x8, true, "Select All", 0, 0},
        {"Select All with multi-select", GTreeViewerBase::kMultipleSelection, 0x8, true, "Select All", 1, 2},
        {"Select None with a selection", 0, 0x8, true, "Select None", 1, 1},
        {"Select None without one", 0, 0x8, false, "Select None", 0, 1},
        {"Copy without the clipboard flag", 0, 0, true, "Copy", -1, -1},
        {"Copy of an empty selection", 0, 0x8, false, "Copy", 0, 0},
        {"Open without focus", 0, 0x8, false, "Open", 0, 0},
        {"Open with cells not clicked", 0, 0x8 | 0x4, true, "Open", 0, 0},
        {"unknown name", 0, 0x8, true, "Frobnicate", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        viewer->setOptions(uint32_t(GTreeViewer::kShowLeaves) | GTreeViewerBase::kHiddenRoot | c.options);
        informer->setFlags(c.informerFlags);
        // Selection and focus are cleared separately, as Copy looks at the one and Open at the
        // other.
        viewer->getTreeSelection()->clear();
        viewer->setFocusEntry(nullptr);
        if (c.selectSomething)
            select({bass});
        EXPECT_EQ(act("CanInterpret", c.name), c.query);
        // Selected afresh, so that the action runs from the same state the query saw.
        if (c.selectSomething)
            select({bass});
        EXPECT_EQ(act("Interpret", c.name), c.interpret);
    }

    // Deleting the last two rows selects the new last row.
    viewer->setOptions(uint32_t(GTreeViewer::kShowLeaves) | GTreeViewerBase::kHiddenRoot |
                       GTreeViewerBase::kMultipleSelection);
    informer->setFlags(0x8);
    GTreeEntry* warm = pads->firstChild();
    // The rows are Kit, Snare, Kick, Pads, Warm, Bass. Without the last two, four are left and
    // Pads, at index 3, becomes the last.
    select({warm, bass});
    EXPECT_EQ(act("Interpret", "Delete"), 1);
    ASSERT_EQ(viewer->getTreeSelection()->getEntries().getCount(), 1);
    ASSERT_NE(viewer->getFocusEntry(), nullptr);
    EXPECT_EQ(std::string(tree->getEntryName(viewer->getFocusEntry())), "Pads");
    EXPECT_EQ(viewer->getFocusEntry(), pads);
    EXPECT_EQ(viewer->getRowIndex(pads), viewer->countRows() - 1);
}

TEST_F(DropTest, PastingOntoAnInformerLoadedFolderInsertsWithoutACommand)
{
    orvtest::TempFolder folder("orv_paste_");
    ASSERT_TRUE(folder.isValid());
    std::filesystem::create_directory(folder.at("Sets"));
    std::ofstream(folder.at("Sets/One.fxp")) << "1";
    CmRef<GTree> files = treeviewertest::makeFolderTree(folder.path().string(), "Library");
    CmRef<treeviewertest::FolderInformer> lister =
        CmRef<treeviewertest::FolderInformer>::adopt(new treeviewertest::FolderInformer(files.get()));
    lister->setFlags(GTreeViewerBase::kInformerClipboard);
    GTreeViewer* outline = new GTreeViewer(FTypes::Rect(0, 0, 280, 180), lister.get(), 0);
    window->addChild(outline);
    GTreeEntry* sets = files->getRoot()->firstChild();
    ASSERT_NE(sets, nullptr);
    // Opening the folder makes the informer load its children. The flag checked next marks the
    // folder as loaded, which is the state this test is about.
    files->setExpanded(sets, true);
    ASSERT_TRUE(sets->hasFlag(GTreeEntry::kLoaded));
    outline->selectEntry(sets, false, false);

    // Only an item for Two.fxp is made, not the file, so the paste is judged by the tree alone.
    CmRef<treeviewertest::FolderItem> pasted = CmRef<treeviewertest::FolderItem>::adopt(
        new treeviewertest::FolderItem(folder.at("Sets/Two.fxp"), "Two.fxp", false));
    UClipboard::get()->clear();
    UClipboard::get()->add(pasted.get());
    const int32_t before = sets->countChildren();
    // Built by hand, because act() would send the message to the fixture's own viewer instead of
    // this outline.
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Edit", "Paste"));
    CmRef<FMessage> request = CmRef<FMessage>::adopt(new FMessage("Interpret"));
    request->setObject("Action", action.get(), 0);
    EXPECT_EQ(outline->handleMessage(request.get()), 1);
    EXPECT_EQ(sets->countChildren(), before + 1);
    // SetUp emptied the history, so null here means that the paste added nothing to it.
    EXPECT_EQ(processor()->getUndoAction(), nullptr) << "no command was recorded";
    // The outline must go before the test ends, since the informer and tree it shows are local and
    // are released before TearDown runs. Taking it out of the window leaves its reference to the
    // test.
    window->removeChild(outline);
    outline->release();
}
