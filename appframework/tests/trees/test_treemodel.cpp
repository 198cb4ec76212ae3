/*
 * Checks the tree model itself: entry IDs and flags, sorting, iteration, moving, loading on demand
 * and cloning. The tests build small trees with insertFolder() or insertEntry(), where index -1
 * appends if the tree is unsorted, and compare names, flags or IDs with literal values. Where the
 * tree has to ask about data objects, a RecordingInformer answers from tables that the test fills,
 * and logs the loads. IterationTree gives the iterator and move tests one fixed shape, so their
 * expected results can be read off the diagram above the class.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "appframework/trees/gtreeiterator.h"
#include "treetesthelpers.h"

namespace
{

// The list link is typed as a base class; the downcast relies on the children of an entry being
// entries themselves.
GTreeEntry* next(GTreeEntry* entry)
{
    return static_cast<GTreeEntry*>(entry->getNext());
}

// Reads the names stored in the entries, without asking an informer. An entry that takes its name
// from a data object has none of its own and gives "", because a std::string must not be built
// from a null pointer.
std::vector<std::string> ownNames(const GTreeEntry* parent)
{
    std::vector<std::string> names;
    for (GTreeEntry* child = parent->firstChild(); child; child = next(child))
        names.emplace_back(child->getOwnName().text() ? child->getOwnName().text() : "");
    return names;
}

TEST(TreeModel, IdsAndFlagsOfNewEntries)
{
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, 0));
    GTreeEntry* root = tree->getRoot();
    EXPECT_EQ(root->getID(), 0);
    EXPECT_EQ(root->getFlags(), 0x0260);
    // The root's parent is the tree object and not null, so a walk upwards must not end on a null
    // parent alone.
    EXPECT_EQ(root->getParent(), tree.get());

    GTreeEntry* a = tree->insertFolder(root, "a", -1);
    GTreeEntry* b = tree->insertFolder(root, "b", -1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getID(), 1);
    EXPECT_EQ(b->getID(), 2);
    EXPECT_TRUE(tree->getFlags() & GTree::kModified);
    ASSERT_TRUE(tree->removeEntry(a));
    EXPECT_EQ(tree->insertFolder(root, "c", -1)->getID(), 3) << "IDs are never handed out twice";
    // Two children are left at this point, b and c, so index 5 is out of range. The ID is drawn
    // before the index is checked: a, b and c took 1 to 3, this failure uses up 4, and d gets 5.
    EXPECT_EQ(tree->insertFolder(root, "beyond", 5), nullptr) << "an index past the end fails";
    // The index works out as 0, which puts d in front of b and c.
    EXPECT_EQ(tree->insertFolder(root, "d", 5 - 5)->getID(), 5) << "the failed insertion used up ID 4";
    EXPECT_EQ(ownNames(root), (std::vector<std::string>{"d", "b", "c"}));
    EXPECT_FALSE(tree->removeEntry(root));
    EXPECT_FALSE(tree->removeEntry(nullptr));
}

TEST(TreeModel, InformerDecidesWhetherADataObjectIsAFolder)
{
    // The models outlive the watching entries.
    CmRef<GModel> leaf = model("leaf");
    CmRef<GModel> folder = model("folder");
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kSorted | GTree::kWatching));
    CmRef<RecordingInformer> informer = CmRef<RecordingInformer>::adopt(new RecordingInformer(tree.get()));
    EXPECT_EQ(tree->getInformer(), informer.get());
    // Must come before the insertions, because the folder bit is settled when an entry is made.
    informer->folders.insert(folder.get());

    GTreeEntry* leafEntry = tree->insertEntry(tree->getRoot(), leaf.get(), nullptr, -1);
    GTreeEntry* folderEntry = tree->insertEntry(tree->getRoot(), folder.get(), nullptr, -1);
    ASSERT_TRUE(leafEntry && folderEntry);
    // Sorted and watching trees add their bits; the informer's "no" drops 0x200.
    EXPECT_EQ(leafEntry->getFlags(), 0x0060 | 0x0002 | 0x0400);
    EXPECT_EQ(folderEntry->getFlags(), 0x0260 | 0x0002 | 0x0400);
    EXPECT_EQ(leafEntry->getName(), nullptr) << "an entry with a data object has no name of its own";
    EXPECT_STREQ(tree->getEntryName(leafEntry), "leaf");
    EXPECT_EQ(childNames(*tree, tree->getRoot()), (std::vector<std::string>{"folder", "leaf"}))
        << "the informer's order puts folders first";
}

// Children made unsorted and then sorted: insertion up to 40, the merge sort
// above, both stable.
TEST(TreeModel, SortingByInsertionAndByMergeGivesTheSameOrder)
{
    // One count on each side of the limit, so both sort methods run on nearly the same data.
    for (int32_t count : {40, 41})
    {
        SCOPED_TRACE(count);
        CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, 0));
        GTreeEntry* root = tree->getRoot();
        std::vector<std::string> expected;
        for (int32_t i = 0; i < count; i++)
        {
            // 30 distinct names in a scrambled order, so some repeat and
            // equal names must keep their order.
            char name[8];
            // 7 and 30 have no common factor, so i from 0 to 29 gives 30 different names: n00,
            // n07, n14 and so on. At i = 30 the row starts again with n00, which makes 10 repeats
            // for 40 entries and 11 for 41.
            std::snprintf(name, sizeof name, "n%02d", (i * 7) % 30);
            tree->insertFolder(root, name, -1);
            expected.push_back(name);
        }
        std::vector<int32_t> idsBefore;
        for (GTreeEntry* child = root->firstChild(); child; child = next(child))
            idsBefore.push_back(child->getID());
        // The tree was made without kSorted, so the children are still in scrambled order here.
        // The flag is set on the root by hand, and sortChildren() then has the whole list to sort
        // at once.
        root->setFlag(GTreeEntry::kSorted, true);
        root->sortChildren(tree.get());

        // The standard stable sort serves as the reference; the names have equal length and case,
        // so plain string order is the order wanted.
        std::stable_sort(expected.begin(), expected.end());
        EXPECT_EQ(ownNames(root), expected);
        // The names are never empty, so the first child cannot match the empty previousName and is
        // not compared with -1.
        int32_t previousID = -1;
        std::string previousName;
        for (GTreeEntry* child = root->firstChild(); child; child = next(child))
        {
            const std::string name = child->getOwnName().text();
            if (name == previousName)
            {
                // IDs rise with insertion, so they show the old order among equals. The two n00
                // entries have IDs 1 and 31 and must come out in that order.
                EXPECT_GT(child->getID(), previousID) << "equal names keep their insertion order";
            }
            previousName = name;
            previousID = child->getID();
        }
        // Sorting leaves the row count at -1, so a count taken before the sort is not kept.
        EXPECT_EQ(root->getRowCount(), -1);
    }
}

TEST(TreeModel, SortKeyReversesNamesButNotFoldersOrEditability)
{
    struct Case
    {
        int16_t key;
        std::vector<std::string> expected;
    };
    // Entries that are not editable come first, then leaves, then folders; a negative key turns
    // round the names within a group but not the groups. Key 0 is the case that proves the rule
    // for "fixed", since by name it would follow c and d. This order has leaves before folders,
    // unlike the informer's default comparison.
    const Case cases[] = {
        {0, {"fixed", "c", "d", "a", "b"}},
        {-1, {"fixed", "d", "c", "b", "a"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, 0));
        GTreeEntry* root = tree->getRoot();
        for (const char* name : {"b", "a", "d", "c"})
            tree->insertFolder(root, name, -1);
        // Turns c and d into leaves while a and b stay folders, which gives two names in each
        // group.
        for (GTreeEntry* child = root->firstChild(); child; child = next(child))
            if (child->getOwnName().text()[0] >= 'c')
                child->setFlag(GTreeEntry::kFolder, false);
        GTreeEntry* fixed = tree->insertFolder(root, "fixed", -1);
        // The complement of the mask is an int, so the result has to be cast back to the 16 bits
        // of the flag word. The other flags stay as they are.
        fixed->setFlags(uint16_t(fixed->getFlags() & ~(GTreeEntry::kEditable | GTreeEntry::kFolder)));

        root->setSortColumn(c.key);
        root->setFlag(GTreeEntry::kSorted, true);
        root->sortChildren(tree.get());
        EXPECT_EQ(ownNames(root), c.expected);
    }
}

TEST(TreeModel, SortedInsertionKeepsEqualNamesInArrivalOrder)
{
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kSorted));
    GTreeEntry* root = tree->getRoot();
    for (const char* name : {"m", "b", "m", "a", "z", "m"})
        tree->insertFolder(root, name, -1);
    // The tree has kSorted from the start, so each insertion finds its own place and
    // sortChildren() is not called.
    EXPECT_EQ(ownNames(root), (std::vector<std::string>{"a", "b", "m", "m", "m", "z"}));
    std::vector<int32_t> ids;
    for (GTreeEntry* child = root->firstChild(); child; child = next(child))
        if (std::string(child->getOwnName().text()) == "m")
            ids.push_back(child->getID());
    // The three m entries arrived first, third and sixth. An equal name goes behind those already
    // present, so their IDs still rise.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 6}));
}

// root (expanded) / A (expanded) / A1 (leaf), A2 ; B / B1 ; C (leaf)
class IterationTree : public ::testing::Test
{
protected:
    // B stays collapsed while the root and A are expanded, which is what separates the
    // expanded-only walk from the full one. Children are inserted before their parents are
    // expanded, since a folder without children would not expand.
    void SetUp() override
    {
        tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, 0));
        informer = CmRef<RecordingInformer>::adopt(new RecordingInformer(tree.get()));
        root = tree->getRoot();
        a = tree->insertFolder(root, "A", -1);
        a1 = tree->insertFolder(a, "A1", -1);
        a2 = tree->insertFolder(a, "A2", -1);
        b = tree->insertFolder(root, "B", -1);
        b1 = tree->insertFolder(b, "B1", -1);
        c = tree->insertFolder(root, "C", -1);
        a1->setFlag(GTreeEntry::kFolder, false);
        c->setFlag(GTreeEntry::kFolder, false);
        ASSERT_TRUE(tree->setExpanded(root, true));
        ASSERT_TRUE(tree->setExpanded(a, true));
    }

    // Uses up the iterator: next() returns the current entry and steps on, so the caller needs a
    // new iterator for a second walk.
    static std::vector<std::string> walk(GTreeIterator& it)
    {
        std::vector<std::string> names;
        while (!it.isDone())
            names.emplace_back(it.next()->getOwnName().text());
        return names;
    }

    CmRef<GTree> tree;
    CmRef<RecordingInformer> informer;
    GTreeEntry *root = nullptr, *a = nullptr, *a1 = nullptr, *a2 = nullptr;
    GTreeEntry *b = nullptr, *b1 = nullptr, *c = nullptr;
};

TEST_F(IterationTree, FlagsChooseWhatIsVisited)
{
    struct Case
    {
        const char* what;
        int32_t flags;
        const char* below;  // null: from the root
        bool rejectA;
        std::vector<std::string> expected;
    };
    // The flags combine. With 0x08 the walk goes down through the levels, and 0x21 lacks it and
    // stays with A's direct children. Adding 0x10 drops B1, because B is collapsed; adding 0x02
    // drops the leaves A1 and C; adding 0x20 lets the informer reject A, and A1 and A2 go with it.
    const Case cases[] = {
        {"recursive", 0x09, nullptr, false, {"Root", "A", "A1", "A2", "B", "B1", "C"}},
        {"expanded only", 0x18, nullptr, false, {"Root", "A", "A1", "A2", "B", "C"}},
        {"folders, walking below leaves", 0x0A, nullptr, false, {"Root", "A", "A2", "B", "B1"}},
        {"informer prunes A", 0x28, nullptr, true, {"Root", "B", "B1", "C"}},
        {"one level below A", 0x21, "A", false, {"A1", "A2"}},
        {"recursive below B", 0x08, "B", false, {"B1"}},
        {"below a leaf", 0x08, "C", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share the fixture's informer, so a rejection left from an earlier case would
        // prune A in later ones.
        informer->rejected.clear();
        if (c.rejectA)
            informer->rejected.insert(a);
        // With a start entry given, the path begins at its children, so "A" is enough; with a null
        // start it would have to name the root first.
        GTreeEntry* start = c.below ? tree->findEntryByPath(c.below, '/', root, true) : nullptr;
        if (c.below)
        {
            ASSERT_NE(start, nullptr);
        }
        // A walk that begins at a given entry leaves that entry out, whereas the walk over the
        // whole tree includes the root.
        GTreeIterator forward =
            c.below ? GTreeIterator(tree.get(), start, c.flags) : GTreeIterator(tree.get(), c.flags);
        EXPECT_EQ(walk(forward), c.expected);

        if (!c.rejectA)
        {
            // Backward from the last visited entry gives the reverse order.
            GTreeIterator backward =
                c.below ? GTreeIterator(tree.get(), start, c.flags) : GTreeIterator(tree.get(), c.flags);
            std::vector<std::string> names;
            // last() places the iterator on the final entry, and previous() returns the current
            // entry before stepping back. Below the leaf C there is nothing, so the loop ends at
            // once and the list stays empty.
            for (backward.last(); !backward.isDone();)
                names.emplace_back(backward.previous()->getOwnName().text());
            std::reverse(names.begin(), names.end());
            EXPECT_EQ(names, c.expected);
        }
        if (!c.below)
        {
            // Counting and indexing take no start entry, so they are compared only for walks from
            // the root. In the recursive case the count is 7: index 7 gives null, and index 6
            // gives C, which maps back to 6.
            const int32_t count = tree->countEntries(c.flags);
            EXPECT_EQ(count, int32_t(c.expected.size()));
            EXPECT_EQ(tree->entryAt(count, c.flags), nullptr);
            EXPECT_EQ(tree->indexOfEntry(tree->entryAt(count - 1, c.flags), c.flags), count - 1);
        }
    }
}

TEST_F(IterationTree, LastBelowAnEntryStopsAtItsChildrenWithoutRecursion)
{
    GTreeIterator it(tree.get(), root, 0x21);
    EXPECT_EQ(it.last(), c);
    GTreeIterator recursive(tree.get(), root, 0x08);
    // C is the last child and has no children, so going down the levels ends at the same entry as
    // the flat walk.
    EXPECT_EQ(recursive.last(), c);
    GTreeIterator intoA(tree.get(), a, 0x08);
    EXPECT_EQ(intoA.last(), a2);
}

TEST_F(IterationTree, CanMoveEntryRefusesCyclesParentsAndClosedTargets)
{
    // Cleared before the table is used, so that the move of a2 onto b1 meets a closed target.
    b1->setFlag(GTreeEntry::kDropTarget, false);
    struct Case
    {
        const char* what;
        GTreeEntry* entry;
        GTreeEntry* target;
        bool expected;
    };
    const Case cases[] = {
        {"under another folder", a2, b, true},
        {"under its own descendant", a, a2, false},
        {"under itself", a, a, false},
        {"under its current parent", a2, a, false},
        {"onto an entry that takes no drops", a2, b1, false},
        {"the root", root, a, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree->canMoveEntry(c.entry, c.target), c.expected) << c.what;

    // Made without a tree, so it does not register itself and has to be set explicitly. It then
    // refuses the same move of a2 to b that was allowed above.
    CmRef<RecordingInformer> noMoving = CmRef<RecordingInformer>::adopt(new RecordingInformer(nullptr, 0x2));
    tree->setInformer(noMoving.get());
    EXPECT_FALSE(tree->canMoveEntry(a2, b)) << "the informer forbids moving";
    // noMoving is a local and is destroyed before the fixture's tree, so the fixture's own
    // informer is put back first.
    tree->setInformer(informer.get());
}

TEST(TreeModel, ChildrenLoadOnDemandAndEmptyFoldersDoNotExpand)
{
    CmRef<GModel> top = model("top");
    CmRef<GModel> empty = model("empty");
    CmRef<GModel> inner = model("inner");
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree(nullptr, top.get(), 0));
    CmRef<RecordingInformer> informer = CmRef<RecordingInformer>::adopt(new RecordingInformer(tree.get()));
    informer->folders = {empty.get(), inner.get()};
    informer->children[top.get()] = {empty.get(), inner.get()};
    informer->children[empty.get()] = {};

    // Paths name the root first and load children on the way unless told not to.
    EXPECT_EQ(tree->findEntryByPath("top/inner", '/', nullptr, true), nullptr);
    GTreeEntry* innerEntry = tree->findEntryByPath("top/inner", '/', nullptr, false);
    ASSERT_NE(innerEntry, nullptr);
    EXPECT_EQ(innerEntry->getDataObject(), inner.get());
    EXPECT_EQ(tree->findEntryByPath("other/inner", '/', nullptr, false), nullptr);
    EXPECT_TRUE(tree->getRoot()->hasFlag(GTreeEntry::kLoaded));
    FString path;
    ASSERT_TRUE(tree->getPath(innerEntry, path, ':', nullptr));
    EXPECT_STREQ(path.text(), "top:inner");

    GTreeEntry* emptyEntry = tree->getRoot()->findChild(empty.get());
    ASSERT_NE(emptyEntry, nullptr);
    // Drops the load of the root's children, so that the log counts only the requests made for the
    // empty folder.
    informer->log.clear();
    // Expanding loads the children first and fails because there are none. The entry is marked as
    // loaded all the same, and that is why loadChildren() below succeeds without asking the
    // informer again.
    EXPECT_FALSE(tree->setExpanded(emptyEntry, true));
    EXPECT_FALSE(emptyEntry->hasFlag(GTreeEntry::kExpanded));
    EXPECT_TRUE(emptyEntry->hasFlag(GTreeEntry::kLoaded));
    EXPECT_TRUE(tree->loadChildren(emptyEntry)) << "loaded and empty";
    EXPECT_EQ(informer->log, (std::vector<std::string>{"load"})) << "asked once";
    EXPECT_TRUE(tree->reloadEntry(emptyEntry));
    EXPECT_EQ(informer->log, (std::vector<std::string>{"load", "load"})) << "a reload asks again";
}

TEST(TreeModel, ClonesOwnTheirEntriesAndDataReferences)
{
    CmRef<GModel> data = model("data");
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kRetainData));
    GTreeEntry* folder = tree->insertFolder(tree->getRoot(), "folder", -1);
    tree->insertEntry(folder, data.get(), nullptr, -1);
    // One reference belongs to the local variable and one to the entry, because the tree was made
    // with kRetainData.
    EXPECT_EQ(data->getRefCount(), 2);

    CmRef<GTree> copy = CmRef<GTree>::adopt(static_cast<GTree*>(tree->clone()));
    EXPECT_EQ(data->getRefCount(), 3) << "the copied entry owns a reference of its own";
    // The clone keeps the IDs, folder 1 and data 2, and the counter with them, so an entry can be
    // looked up in the copy by its old ID.
    EXPECT_EQ(copy->getLastID(), 2);
    // The informer is not carried over; a copy that needs one has to be given its own.
    EXPECT_EQ(copy->getInformer(), nullptr);
    GTreeEntry* copiedFolder = copy->findEntryByID(1);
    ASSERT_NE(copiedFolder, nullptr);
    EXPECT_NE(copiedFolder, folder);
    EXPECT_EQ(copiedFolder->getTree(), copy.get());
    EXPECT_EQ(copiedFolder->firstChild()->getDataObject(), data.get());
    EXPECT_EQ(copiedFolder->firstChild()->getID(), 2);

    // The original goes first, to show that the copy's reference does not depend on it: the count
    // falls from 3 to 2, and to 1 once the copy is gone.
    tree = nullptr;
    EXPECT_EQ(data->getRefCount(), 2);
    copy = nullptr;
    EXPECT_EQ(data->getRefCount(), 1);
}

}  // namespace
