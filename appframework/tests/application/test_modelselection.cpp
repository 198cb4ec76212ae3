/*
 * Checks that a model's name survives storage and that a selection list reports its changes to the
 * right listeners. The name goes through attributes and then through an archive in memory. A
 * selection list tells its viewer directly, and tells other objects through the shared
 * FDependencies table, where a notice can wait until it is delivered. Recorder objects stand at
 * both ends and count what arrives. The list owns neither its viewer nor the selected objects, so
 * a viewer must be signed off before it is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "appframework/application/gmodel.h"
#include "appframework/application/gselectionlist.h"
#include "base/attributes/fattributes.h"
#include "base/notification/fdependencies.h"
#include "base/streams/fmemorystream.h"
#include "io/archives/fnewarchive.h"

namespace
{

// Keeps the number of notices and the latest sender and message, so a test can tell one notice
// from several.
class Recorder : public CmObject
{
public:
    void update(CmObject* subject, int32_t message) override
    {
        ++count;
        lastSubject = subject;
        lastMessage = message;
    }
    int32_t count = 0;
    CmObject* lastSubject = nullptr;
    int32_t lastMessage = 0;
};

TEST(Model, NameTravelsThroughAttributesAndArchives)
{
    struct Case
    {
        const char* what;
        bool text;
        bool present;
        bool expected;
        const char* name;
    };
    const Case cases[] = {
        {"with Name", true, true, true, "read"},
        {"without Name", true, false, false, "kept"},
        {"Name is a number", false, true, false, "kept"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<GModel> target = CmRef<GModel>::adopt(new GModel("kept"));
        FAttributes attributes;
        if (c.present && c.text)
            attributes.setCString("Name", "read", true);
        else if (c.present)
            attributes.setInt64("Name", 7);
        // A "Name" that holds a number is treated like a missing one: reading fails and the old
        // name stays.
        EXPECT_EQ(target->readFromAttributes(attributes), c.expected);
        EXPECT_STREQ(target->getName().text(), c.name);
    }

    CmRef<GModel> source = CmRef<GModel>::adopt(new GModel("saved"));
    FAttributes attributes;
    ASSERT_TRUE(source->writeToAttributes(attributes));
    EXPECT_STREQ(attributes.getCString("Name"), "saved");

    FMemoryStream stream;
    {
        // The inner scope ends the writer before the stream is rewound for reading.
        FNewArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(source.get()));
    }
    stream.rewind();
    FNewArchive reader(&stream, false);
    CmRef<CmObject> read = CmRef<CmObject>::adopt(reader.readObject("GModel"));
    ASSERT_TRUE(read);
    EXPECT_STREQ(static_cast<GModel*>(read.get())->getName().text(), "saved");
}

// Objects are compared by identity. Each successful change sends one notice with message 1, and a
// refused one sends none.
TEST(SelectionList, HoldsObjectsOnceAndAnnouncesChanges)
{
    Recorder viewer;
    CmRef<GSelectionList> selection = CmRef<GSelectionList>::adopt(new GSelectionList(&viewer));
    CmRef<GModel> a = CmRef<GModel>::adopt(new GModel("a"));
    CmRef<GModel> b = CmRef<GModel>::adopt(new GModel("b"));

    EXPECT_TRUE(selection->add(a.get()));
    EXPECT_FALSE(selection->add(a.get())) << "identity, held once";
    EXPECT_EQ(selection->getCount(), 1);
    EXPECT_EQ(viewer.count, 1);
    EXPECT_EQ(viewer.lastSubject, selection.get());
    EXPECT_EQ(viewer.lastMessage, 1);

    EXPECT_FALSE(selection->remove(b.get()));
    // Removal by index is refused here although index 0 is occupied.
    EXPECT_FALSE(selection->removeAt(0));
    EXPECT_EQ(selection->getCount(), 1);
    EXPECT_EQ(viewer.count, 1);

    EXPECT_TRUE(selection->clear());
    EXPECT_TRUE(selection->clear()) << "an empty list still announces";
    EXPECT_EQ(viewer.count, 3);

    // While notices are off, three changes leave only b selected and send nothing; switching back
    // on sends a single notice, 3 to 4.
    selection->setNotifying(false);
    selection->add(a.get());
    selection->add(b.get());
    selection->remove(a.get());
    EXPECT_EQ(viewer.count, 3);
    selection->setNotifying(true);
    EXPECT_EQ(viewer.count, 4) << "one notice for the whole batch";
    EXPECT_EQ(viewer.lastMessage, 1);
    // Notices are already on, so nothing is sent; the switch from off to on is what announces.
    selection->setNotifying(true);
    EXPECT_EQ(viewer.count, 4);

    CmRef<GSelectionList> copy = CmRef<GSelectionList>::adopt(static_cast<GSelectionList*>(selection->clone()));
    EXPECT_EQ(copy->getCount(), 1);
    EXPECT_TRUE(copy->containsEqual(b.get()));
    // b is now in both the list and its copy, yet its only reference is the test's own.
    EXPECT_EQ(b->getRefCount(), 1) << "selected objects are not owned";
}

TEST(SelectionList, QueuedNoticeNeverReachesAViewerThatWent)
{
    FDependencies* table = FDependencies::getInstance();
    Recorder dependent;
    auto viewer = std::make_unique<Recorder>();
    CmRef<GSelectionList> selection = CmRef<GSelectionList>::adopt(new GSelectionList(viewer.get()));
    // With a dependent registered, add queues its notice instead of sending it at once.
    table->addDependent(selection.get(), &dependent);
    CmRef<GModel> a = CmRef<GModel>::adopt(new GModel("a"));

    selection->add(a.get());
    EXPECT_EQ(dependent.count, 0) << "queued while someone depends on the selection";
    // Clears the list's pointer to the viewer. Without this, the delivery below would call a
    // destroyed object.
    selection->viewerGone(viewer.get());
    viewer.reset();
    table->deliverDeferred(selection.get());
    EXPECT_EQ(dependent.count, 1);
    EXPECT_EQ(selection->getViewer(), nullptr);

    CmRef<GSelectionList> noViewer = CmRef<GSelectionList>::adopt(new GSelectionList(nullptr));
    table->addDependent(noViewer.get(), &dependent);
    // No viewer and no change in between: switching on still notifies the dependent, 1 to 2.
    noViewer->setNotifying(false);
    noViewer->setNotifying(true);
    EXPECT_EQ(dependent.count, 2) << "switching notices on tells the dependents at once";
    // The table is shared and the dependent is local, so both entries must go before the test
    // ends.
    table->removeDependent(selection.get(), &dependent);
    table->removeDependent(noViewer.get(), &dependent);
}

}  // namespace
