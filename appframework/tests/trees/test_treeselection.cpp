/*
 * Runs a tree selection over a tree of two entries and checks which calls succeed, what its
 * iterators hand out and what a clone shares with its source. The fixture builds the tree, an
 * informer on it, the entries and then the selection, whose viewer is a recorder. The first test
 * follows the recorder's running total of notices, so a refused call also has to prove that it
 * sent none.
 */
#include <gtest/gtest.h>

#include <memory>

#include "appframework/trees/gtreeselection.h"
#include "appframework/trees/gtreeselectioniterator.h"
#include "treetesthelpers.h"

namespace
{

class TreeSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, 0));
        informer = CmRef<RecordingInformer>::adopt(new RecordingInformer(tree.get()));
        plain = tree->insertFolder(tree->getRoot(), "plain", -1);
        withData = tree->insertEntry(tree->getRoot(), data.get(), nullptr, -1);
        selection = CmRef<GTreeSelection>::adopt(new GTreeSelection(viewer.get()));
    }

    // These two are made with the fixture, so SetUp can already pass their pointers on. Members
    // die in reverse order: the selection goes before the tree that holds its entries.
    CmRef<NoticeRecorder> viewer = CmRef<NoticeRecorder>::adopt(new NoticeRecorder);
    CmRef<GModel> data = model("data");
    CmRef<GTree> tree;
    CmRef<RecordingInformer> informer;
    GTreeEntry* plain = nullptr;
    GTreeEntry* withData = nullptr;
    CmRef<GTreeSelection> selection;
};

TEST_F(TreeSelection, HoldsEachEntryOnceAndTellsItsViewer)
{
    EXPECT_TRUE(selection->add(plain));
    EXPECT_FALSE(selection->add(plain)) << "already selected";
    EXPECT_FALSE(selection->add(nullptr));
    EXPECT_EQ(selection->getCount(), 1);
    ASSERT_EQ(viewer->notices.size(), 1u);
    EXPECT_EQ(viewer->notices[0], std::make_pair(static_cast<CmObject*>(selection.get()), 1));

    EXPECT_TRUE(selection->add(withData));
    EXPECT_TRUE(selection->contains(withData));
    EXPECT_TRUE(selection->contains(data.get())) << "an entry's data object counts as selected";
    EXPECT_FALSE(selection->contains(tree->getRoot()));
    EXPECT_FALSE(selection->remove(tree->getRoot()));
    // Position 0 is refused although two entries are selected, and neither failed removal adds to
    // the two notices.
    EXPECT_FALSE(selection->removeAt(0));
    EXPECT_EQ(viewer->notices.size(), 2u);

    EXPECT_TRUE(selection->clear());
    EXPECT_EQ(selection->getCount(), 0);
    EXPECT_FALSE(selection->clear()) << "nothing to clear";
    EXPECT_EQ(viewer->notices.size(), 3u);
    EXPECT_EQ(plain->getRefCount(), 1) << "the selection never owned its entries";

    selection->setNotifying(false);
    EXPECT_TRUE(selection->add(plain));
    EXPECT_TRUE(selection->add(plain)) << "without notices an entry may be added again";
    EXPECT_EQ(viewer->notices.size(), 3u);
    // Switching notices on again sends one for the silent adds together, taking the total from 3
    // to 4.
    selection->setNotifying(true);
    EXPECT_EQ(viewer->notices.size(), 4u);
}

TEST_F(TreeSelection, IteratorYieldsWhatTheEntriesStandFor)
{
    selection->add(plain);
    selection->add(withData);
    auto walk = [this]()
    {
        std::vector<CmObject*> seen;
        std::unique_ptr<CmIterator> it(selection->newIterator());
        while (!it->isDone())
            seen.push_back(it->next());
        return seen;
    };
    // The folder has no data object and stands for itself; the other entry is replaced by its data
    // object.
    EXPECT_EQ(walk(), (std::vector<CmObject*>{plain, data.get()}));

    CmRef<GModel> substitute = model("substitute");
    informer->substitutes[data.get()] = substitute.get();
    EXPECT_EQ(walk(), (std::vector<CmObject*>{plain, substitute.get()}));

    // The object iterator stands on the substitute, not on the entry.
    std::unique_ptr<CmIterator> objects(selection->newIterator());
    // One step moves past the first entry, so both iterators below stand at the second one when
    // the removal is tried.
    objects->next();
    EXPECT_FALSE(selection->removeAtIterator(*objects));
    EXPECT_EQ(selection->getCount(), 2);
    std::unique_ptr<CmIterator> entries(selection->newEntryIterator());
    entries->next();
    EXPECT_TRUE(selection->removeAtIterator(*entries));
    EXPECT_FALSE(selection->contains(withData));
    EXPECT_TRUE(selection->contains(plain));
}

TEST_F(TreeSelection, CloneSharesTheEntriesAndTheViewer)
{
    selection->add(withData);
    CmRef<GTreeSelection> copy = CmRef<GTreeSelection>::adopt(static_cast<GTreeSelection*>(selection->clone()));
    EXPECT_EQ(copy->getCount(), 1);
    EXPECT_TRUE(copy->contains(withData));
    EXPECT_EQ(copy->getViewer(), viewer.get());
    EXPECT_TRUE(copy->isKindOf("GSelection"));
    // Dropping the original shows that the copy keeps its own list of entries.
    selection = nullptr;
    EXPECT_TRUE(copy->contains(data.get()));
}

}  // namespace
