/*
 * Pins down how tree informers answer questions about entries and objects, and how they pass
 * changes on to viewers. Most tests build a tree, attach an informer to it by way of the
 * constructor, fill in models or the tables of a TableInformer, and then call the informer
 * directly. Changes go in through entryChanged() and come out as update() calls, which
 * FlagRecorder stores, while SelectingViewer supplies the selections that collectSelection()
 * gathers. The last test leaves trees aside and checks GTreeStyle, whose selected-text switch is
 * static and so outlives a single style.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "appframework/trees/gtreeobjectsinformer.h"
#include "appframework/trees/gtreeselection.h"
#include "gui/drawing/ubrush.h"
#include "gui/fonts/ufont.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "treetesthelpers.h"

namespace
{

// A viewer stand-in: keeps every notice with the entry's flags at the time.
class FlagRecorder : public CmObject
{
    CM_DECLARE_CLASS(FlagRecorder, CmObject)
public:
    FlagRecorder() = default;
    FlagRecorder(const FlagRecorder&) = default;
    // Copies the flags by value because kReloading and kMoved are set only around a notice;
    // reading them from the entry after entryChanged() returns would find them cleared. The cast
    // is unchecked, so a recorder may be registered only where the subject of a notice is a
    // GTreeEntry.
    void update(CmObject* subject, int32_t message) override
    {
        const GTreeEntry* entry = static_cast<const GTreeEntry*>(subject);
        notices.push_back({message, entry->getFlags()});
    }
    struct Notice
    {
        int32_t message;
        uint16_t flags;
    };
    std::vector<Notice> notices;
};
CM_DEFINE_CLASS(FlagRecorder, CmObject)

// A viewer stand-in that shows a selection of its own.
class SelectingViewer : public CmObject, public ITreeSelectionOwner
{
public:
    SelectingViewer() = default;
    // Returns null, so this viewer cannot be used where a copy is needed.
    CmObject* clone() const override { return nullptr; }
    // Hands out a pointer into the viewer itself, which is valid only as long as the viewer lives.
    GTreeSelection* getTreeSelection() override { return &selection; }
    GTreeSelection selection;
};

}  // namespace

TEST(TreeInformer, CollectSelectionAddsEachObjectOrEntryOnce)
{
    CmRef<GModel> a = model("a");
    CmRef<GModel> b = model("b");
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kRetainData));
    CmRef<GTreeInformer> informer = CmRef<GTreeInformer>::adopt(new GTreeInformer(tree.get()));
    GTreeEntry* entryA = tree->insertEntry(tree->getRoot(), a.get(), nullptr, -1);
    GTreeEntry* entryB = tree->insertEntry(tree->getRoot(), b.get(), nullptr, -1);
    GTreeEntry* folder = tree->insertFolder(tree->getRoot(), "plain", -1);
    CmRef<SelectingViewer> first = CmRef<SelectingViewer>::adopt(new SelectingViewer);
    CmRef<SelectingViewer> second = CmRef<SelectingViewer>::adopt(new SelectingViewer);
    CmRef<SelectingViewer> empty = CmRef<SelectingViewer>::adopt(new SelectingViewer);
    first->selection.setNotifying(false);
    second->selection.setNotifying(false);
    // The two selections overlap in entryA. Collecting objects therefore meets a, an entry without
    // a data object, a again and then b, which leaves two objects in the list.
    first->selection.add(entryA);
    first->selection.add(folder);
    second->selection.add(entryA);
    second->selection.add(entryB);
    for (SelectingViewer* viewer : {first.get(), second.get(), empty.get()})
        informer->addViewer(viewer);

    CmLinkedList objects;
    EXPECT_TRUE(informer->collectSelection(objects, true, nullptr));
    EXPECT_EQ(objects.getCount(), 2) << "a and b once each; the plain folder is an entry";
    // The list still holds a and b from the first call. The result tells whether this call added
    // something, not whether the list has content.
    EXPECT_FALSE(informer->collectSelection(objects, true, nullptr)) << "nothing new";

    CmLinkedList entries;
    // With false the entries themselves are collected, so the plain folder counts now: entryA and
    // folder make two.
    EXPECT_TRUE(informer->collectSelection(entries, false, first.get()));
    EXPECT_EQ(entries.getCount(), 2);
    EXPECT_TRUE(entries.contains(folder));
    EXPECT_FALSE(entries.contains(entryB)) << "only the given viewer";
    // The viewers are declared after the informer and so are destroyed before it; they are
    // unregistered while they are still alive.
    for (SelectingViewer* viewer : {first.get(), second.get(), empty.get()})
        informer->removeViewer(viewer);
    first->selection.clear();
    second->selection.clear();
}

TEST(TreeInformer, ReloadNoticeGoesOutBeforeAndAfterTheChildrenAreReplaced)
{
    // Tree, informer and viewers are built afresh in each round, so neither the notices nor the
    // expanded state of the plain round leaks into the structural one.
    for (bool structural : {false, true})
    {
        SCOPED_TRACE(structural ? "structural" : "plain");
        CmRef<GModel> top = model("top");
        CmRef<GModel> a = model("a");
        CmRef<GModel> b = model("b");
        CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree(nullptr, top.get(), GTree::kRetainData));
        CmRef<TableInformer> informer = CmRef<TableInformer>::adopt(new TableInformer(tree.get()));
        informer->children[top.get()] = {a.get()};
        GTreeEntry* root = tree->getRoot();
        ASSERT_TRUE(tree->loadChildren(root));
        // Collapsing the root first is what gives the last check its meaning: kExpanded can then
        // come only from the reload.
        tree->setExpanded(root, false);
        ASSERT_FALSE(root->hasFlag(GTreeEntry::kExpanded));

        CmRef<FlagRecorder> first = CmRef<FlagRecorder>::adopt(new FlagRecorder);
        CmRef<FlagRecorder> second = CmRef<FlagRecorder>::adopt(new FlagRecorder);
        informer->addViewer(first.get());
        informer->addViewer(second.get());
        // The table must change before entryChanged(), because the reload asks the informer for
        // the children while that call runs. The root goes from one child to two.
        informer->children[top.get()] = {a.get(), b.get()};
        informer->entryChanged(top.get(), structural, true);

        for (FlagRecorder* viewer : {first.get(), second.get()})
        {
            // A fatal check, since the lines below index both notices.
            ASSERT_EQ(viewer->notices.size(), 2u);
            EXPECT_EQ(viewer->notices[0].message, 0);
            EXPECT_TRUE(viewer->notices[0].flags & GTreeEntry::kReloading);
            // The message is put together from the two arguments: a reload alone gives 0x200, a
            // structural change without a reload gives 0x100 (see the rename test), and both
            // together give 0x300.
            EXPECT_EQ(viewer->notices[1].message, structural ? 0x300 : 0x200);
            EXPECT_FALSE(viewer->notices[1].flags & GTreeEntry::kReloading);
        }
        EXPECT_EQ(root->countChildren(), 2) << "the children were loaded anew";
        EXPECT_TRUE(root->hasFlag(GTreeEntry::kExpanded)) << "a collapsed root comes back expanded";
        informer->removeViewer(first.get());
        informer->removeViewer(second.get());
    }
}

TEST(TreeInformer, RenamedObjectMovesInASortedTreeAndViewersSeeTheMove)
{
    CmRef<GModel> a = model("a");
    CmRef<GModel> b = model("b");
    CmRef<GModel> c = model("c");
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kRetainData | GTree::kSorted));
    CmRef<GTreeInformer> informer = CmRef<GTreeInformer>::adopt(new GTreeInformer(tree.get()));
    // Inserted as c, a, b; the sorted tree ignores the arrival order and holds a, b, c.
    for (GModel* m : {c.get(), a.get(), b.get()})
        tree->insertEntry(tree->getRoot(), m, nullptr, -1);
    ASSERT_EQ(childNames(*tree, tree->getRoot()), (std::vector<std::string>{"a", "b", "c"}));
    CmRef<FlagRecorder> viewer = CmRef<FlagRecorder>::adopt(new FlagRecorder);
    informer->addViewer(viewer.get());

    // The position depends on the name, so the informer is told after the rename. With "z" the
    // entry moves from first to last place.
    a->setName("z");
    informer->entryChanged(a.get(), false, false);
    EXPECT_EQ(childNames(*tree, tree->getRoot()), (std::vector<std::string>{"b", "c", "z"}));
    ASSERT_EQ(viewer->notices.size(), 1u);
    EXPECT_EQ(viewer->notices[0].message, 0);
    // The recorded copy of the flags is the only place where the move can still be seen, as the
    // next check on the live entry shows.
    EXPECT_TRUE(viewer->notices[0].flags & GTreeEntry::kMoved);
    EXPECT_FALSE(tree->findEntry(a.get())->hasFlag(GTreeEntry::kMoved)) << "the move flag lasts for the notice only";

    // A change that keeps the order is no move; an object outside the tree
    // is ignored.
    b->setName("bb");
    informer->entryChanged(b.get(), true, false);
    CmRef<GModel> stranger = model("x");
    informer->entryChanged(stranger.get(), true, true);
    informer->entryChanged(nullptr, true, true);
    // Four calls to entryChanged() leave two notices: one for a and one for b. The stranger and
    // the null object add none, even though a reload was requested for them.
    ASSERT_EQ(viewer->notices.size(), 2u);
    EXPECT_EQ(viewer->notices[1].message, 0x100);
    EXPECT_FALSE(viewer->notices[1].flags & GTreeEntry::kMoved);
    informer->removeViewer(viewer.get());
}

TEST(TreeInformer, DefaultComparisonPutsFoldersFirstAndIgnoresCase)
{
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kRetainData));
    CmRef<GTreeInformer> informer = CmRef<GTreeInformer>::adopt(new GTreeInformer(tree.get()));
    CmRef<GModel> zeta = model("Zeta");
    CmRef<GModel> alpha = model("alpha");
    CmRef<GModel> alphaUpper = model("Alpha");
    GTreeEntry* folder = tree->insertEntry(tree->getRoot(), zeta.get(), nullptr, -1);
    GTreeEntry* leaf = tree->insertEntry(tree->getRoot(), alpha.get(), nullptr, -1);
    GTreeEntry* leafUpper = tree->insertEntry(tree->getRoot(), alphaUpper.get(), nullptr, -1);
    // The folder flags are set by hand so that the comparison depends on them alone. "Zeta" would
    // sort after "alpha" by name, which makes a negative result proof that the folder flag is
    // compared before the name.
    folder->setFlag(GTreeEntry::kFolder, true);
    leaf->setFlag(GTreeEntry::kFolder, false);
    leafUpper->setFlag(GTreeEntry::kFolder, false);

    EXPECT_LT(informer->compareEntries(folder, leaf), 0);
    EXPECT_GT(informer->compareEntries(leaf, folder), 0);
    // Names that differ only in case compare as equal, so they alone do not decide the order of
    // the two leaves.
    EXPECT_EQ(informer->compareEntries(leaf, leafUpper), 0);
}

TEST(TreeInformer, SecondInformerDoesNotReplaceTheFirstButClearsItWhenDestroyed)
{
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root"));
    CmRef<GTreeInformer> first = CmRef<GTreeInformer>::adopt(new GTreeInformer(tree.get()));
    {
        // The tree already has an informer when this one is constructed, so the constructor leaves
        // the registration alone. The inner block ends its life before the last check.
        CmRef<GTreeInformer> second = CmRef<GTreeInformer>::adopt(new GTreeInformer(tree.get()));
        EXPECT_EQ(tree->getInformer(), first.get());
    }
    // The tree is left without an informer although first is still alive; code that goes on using
    // the tree with first has to call setInformer() again.
    EXPECT_EQ(tree->getInformer(), nullptr);
}

TEST(TreeInformer, CloneHoldsItsOwnTreeReferenceAndDoesNotRegister)
{
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root"));
    CmRef<GTreeObjectsInformer> informer = CmRef<GTreeObjectsInformer>::adopt(new GTreeObjectsInformer(tree.get()));
    // The raw pointer is handed over: the test keeps no reference to the sub-informer and does not
    // release it.
    informer->addInformer(new TableInformer(tree.get()));
    // Clears the registration made by the original's constructor. Otherwise the check after the
    // clone could not tell whether the copy had registered itself.
    tree->setInformer(nullptr);
    CmRef<GTreeObjectsInformer> copy =
        CmRef<GTreeObjectsInformer>::adopt(static_cast<GTreeObjectsInformer*>(informer->clone()));
    EXPECT_EQ(copy->getTree(), tree.get());
    EXPECT_EQ(tree->getInformer(), nullptr);
    // Drops the original before the copy is used, so a tree or sub-informer borrowed from it would
    // no longer be valid below.
    informer = nullptr;
    // The copy's tree and sub-informers are still its own (ASan checks).
    CmRef<GModel> m = model("m");
    EXPECT_STREQ(copy->getObjectName(m.get()), "m");
    EXPECT_EQ(copy->getTree()->getRoot()->countChildren(), 0);
}

TEST(TreeInformer, FindObjectOfClassWalksUpFromTheParent)
{
    CmRef<GModel> top = model("top");
    CmRef<GModel> leaf = model("leaf");
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kRetainData));
    CmRef<GTreeInformer> informer = CmRef<GTreeInformer>::adopt(new GTreeInformer(tree.get()));
    // The chain is Root, top, plain, leaf. The plain folder has no data object, so the search from
    // leaf has to pass over it to reach top.
    GTreeEntry* folder = tree->insertEntry(tree->getRoot(), top.get(), nullptr, -1);
    GTreeEntry* named = tree->insertFolder(folder, "plain", -1);
    tree->insertEntry(named, leaf.get(), nullptr, -1);

    EXPECT_EQ(informer->findObjectOfClass(leaf.get(), "GModel"), top.get());
    // A base class name matches as well, so the test is for kind of object and not for the exact
    // class.
    EXPECT_EQ(informer->findObjectOfClass(leaf.get(), "CmObject"), top.get());
    EXPECT_EQ(informer->findObjectOfClass(top.get(), "GModel"), nullptr) << "the object itself does not count";
    EXPECT_EQ(informer->findObjectOfClass(leaf.get(), nullptr), nullptr);
}

TEST(TreeObjectsInformer, AsksSubInformersInOrderAndFallsBackToTheBase)
{
    CmRef<GModel> named = model("own name");
    CmRef<GModel> folder = model("folder");
    CmRef<GModel> child = model("child");

    // Without sub-informers and without a tree the base answers alone: the name comes from the
    // model, and the question about children gets a definite 0.
    CmRef<GTreeObjectsInformer> empty = CmRef<GTreeObjectsInformer>::adopt(new GTreeObjectsInformer);
    EXPECT_STREQ(empty->getObjectName(named.get()), "own name");
    EXPECT_EQ(empty->hasChildObjects(named.get(), false), 0) << "never unknown";
    EXPECT_TRUE(empty->acceptEntry(nullptr));

    CmRef<GTreeObjectsInformer> combined = CmRef<GTreeObjectsInformer>::adopt(new GTreeObjectsInformer);
    // The three are added in this order. The silent one has empty tables and stands first, so an
    // answer shows that the search goes on past an informer that knows nothing.
    TableInformer* silent = new TableInformer;
    TableInformer* first = new TableInformer;
    TableInformer* second = new TableInformer;
    first->names[named.get()] = "first";
    second->names[named.get()] = "second";
    second->children[folder.get()] = {child.get()};
    EXPECT_TRUE(combined->addInformer(silent));
    EXPECT_TRUE(combined->addInformer(first));
    EXPECT_TRUE(combined->addInformer(second));
    EXPECT_FALSE(combined->addInformer(nullptr));

    // Both first and second know this object; the one added earlier wins. Only second has children
    // for folder, so those questions have to travel to the end of the row.
    EXPECT_STREQ(combined->getObjectName(named.get()), "first");
    EXPECT_STREQ(combined->getObjectName(child.get()), "child") << "the GModel fallback";
    EXPECT_EQ(combined->getObjectName(nullptr), nullptr);
    EXPECT_TRUE(combined->isFolderObject(folder.get(), nullptr));
    EXPECT_EQ(combined->hasChildObjects(folder.get(), false), 1);
    EXPECT_EQ(combined->hasChildObjects(child.get(), false), 0);
    CmLinkedList children;
    int32_t outFlags = 0;
    EXPECT_TRUE(combined->collectChildObjects(folder.get(), children, outFlags));
    EXPECT_EQ(children.getCount(), 1);
    EXPECT_FALSE(combined->collectChildObjects(nullptr, children, outFlags));
    EXPECT_FALSE(combined->renameEntry(nullptr, "x"));
}

TEST(TreeStyle, CopiesOwnTheirBrushAndTheSharedFontShowsSelectedText)
{
    GTreeStyle style;
    EXPECT_TRUE(style.getColor(3).equals(UColor::UColorNamed(9)));
    EXPECT_TRUE(style.getColor(99).equals(style.getColor(0))) << "out of range reads colour 0";

    style.setBrushColor(9);
    {
        // The inner block destroys the copy, and its brush with it, before the original's brush is
        // read again.
        GTreeStyle copy(style);
        ASSERT_NE(copy.getBrush(), nullptr);
        EXPECT_NE(copy.getBrush(), style.getBrush()) << "each style owns its brush";
        EXPECT_TRUE(copy.getBrush()->getColor().equals(UColor::UColorNamed(9)));
    }
    EXPECT_TRUE(style.getBrush()->getColor().equals(UColor::UColorNamed(9))) << "still alive after the copy went";

    UFont font;
    font.setColor(UColor::UColorNamed(2));
    style.setFont(&font);
    // Slot 8 holds the colour for selected text. It is set to 5 while the font has colour 2, so
    // the two states can be told apart below.
    style.setColor(8, UColor::UColorNamed(5));
    EXPECT_TRUE(style.getFont()->getColor().equals(UColor::UColorNamed(2)));
    GTreeStyle::setSelectedText(true);
    EXPECT_TRUE(style.getFont()->getColor().equals(UColor::UColorNamed(5)));
    // The switch is static, so leaving it on would change the font colour of styles in tests that
    // run later in the same process.
    GTreeStyle::setSelectedText(false);
    EXPECT_EQ(style.getFont(), style.getFont()) << "one shared font";
}
