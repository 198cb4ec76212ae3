// Preset pointers and multi presets: the program-wide pointer list's
// registration with the targets, change forwarding, exchanging a target
// everywhere at once, and multi presets applied, compared and stored.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/notification/fdependencies.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "io/archives/fnewarchive.h"
#include "io/settings/presets/fmultipreset.h"
#include "io/settings/presets/fpresetpointer.h"
#include "io/settings/presets/fpresetpointerlist.h"

namespace
{

// An editor: records every change notice it receives.
class Recorder : public CmObject
{
public:
    // Keeps the subject as a plain pointer without taking a reference, so a recorded subject is
    // good for comparing but must not be used once its object may be gone.
    void update(CmObject* subject, int32_t message) override { notices.emplace_back(subject, message); }
    std::vector<std::pair<CmObject*, int32_t>> notices;
};

// The pointer list is shared by the whole program and may already hold entries, so tests compare
// with a count taken at their start instead of with zero.
int32_t listed()
{
    return FPresetPointerList::instance()->getCount();
}

TEST(PresetPointers, TheListDependsOnceOnATargetWhilePointersRemain)
{
    const int32_t before = listed();
    CmString* object = new CmString("live");
    Recorder a, b;
    FPresetPointer* first = new FPresetPointer(object, &a);
    FPresetPointer* second = new FPresetPointer(object, &b);
    FPresetPointer* ownerless = new FPresetPointer(object, nullptr);
    EXPECT_EQ(listed(), before + 3);
    // One reference from new and one for each of the three pointers: 1 + 3 = 4.
    EXPECT_EQ(object->getRefCount(), 4);

    object->changed(7);
    ASSERT_EQ(a.notices.size(), 1u) << "registered once, told once";
    EXPECT_EQ(a.notices[0], std::make_pair(static_cast<CmObject*>(object), 7));
    EXPECT_EQ(b.notices.size(), 1u);

    // A pointer without a target leaves the list though it still exists. Together with the release
    // of ownerless this takes the count from before + 3 to before + 1.
    first->setTarget(nullptr);
    ownerless->release();
    EXPECT_EQ(listed(), before + 1);
    object->changed(1);
    EXPECT_EQ(a.notices.size(), 1u);
    EXPECT_EQ(b.notices.size(), 2u) << "one pointer left keeps the registration";

    second->setTarget(nullptr);
    object->changed(1);
    EXPECT_EQ(b.notices.size(), 2u) << "no pointer left, no registration";
    EXPECT_EQ(listed(), before);
    // Every pointer has given its reference back, so only the test's own is left.
    EXPECT_EQ(object->getRefCount(), 1);

    // Retargeting moves the registration with the pointer.
    CmString* other = new CmString("other");
    second->setTarget(object);
    second->setTarget(other);
    // This change must go unrecorded: b had 2 notices, and only the change of other may bring them
    // to 3.
    object->changed(1);
    other->changed(2);
    ASSERT_EQ(b.notices.size(), 3u);
    EXPECT_EQ(b.notices[2], std::make_pair(static_cast<CmObject*>(other), 2));

    first->release();
    second->release();
    object->release();
    other->release();
    EXPECT_EQ(listed(), before);
}

TEST(PresetPointers, ReplaceTargetRetargetsEveryPointerAndTellsAllOwnersButOne)
{
    const int32_t before = listed();
    CmString* oldObject = new CmString("old");
    CmString* newObject = new CmString("new");
    Recorder excepted, told, elsewhere;
    FPresetPointer* p1 = new FPresetPointer(oldObject, &excepted);
    FPresetPointer* p2 = new FPresetPointer(oldObject, &told);
    FPresetPointer* p3 = new FPresetPointer(oldObject, nullptr);
    // newObject is shown elsewhere already: it must not be registered twice.
    FPresetPointer* p4 = new FPresetPointer(newObject, &elsewhere);

    // The third argument names the owner that is not told, normally the one that makes the
    // exchange and knows of it already.
    FPresetPointerList::instance()->replaceTarget(oldObject, newObject, &excepted);
    for (FPresetPointer* pointer : {p1, p2, p3, p4})
        EXPECT_EQ(pointer->getTarget(), newObject);
    EXPECT_TRUE(excepted.notices.empty());
    ASSERT_EQ(told.notices.size(), 1u);
    EXPECT_EQ(told.notices[0], std::make_pair(static_cast<CmObject*>(newObject), 1));
    // p4 pointed to newObject before the exchange, so nothing changed for its owner.
    EXPECT_TRUE(elsewhere.notices.empty());
    EXPECT_EQ(oldObject->getRefCount(), 1);
    // The test's own reference and one for each of the four pointers, p4 included: 1 + 4 = 5.
    EXPECT_EQ(newObject->getRefCount(), 5);

    oldObject->changed(1);
    EXPECT_EQ(told.notices.size(), 1u) << "the old object is no longer followed";
    newObject->changed(3);
    // The exception covers only the exchange itself; later changes of the new object reach this
    // owner like the others.
    EXPECT_EQ(excepted.notices.size(), 1u);
    EXPECT_EQ(told.notices.size(), 2u);
    EXPECT_EQ(elsewhere.notices.size(), 1u) << "registered once";

    // Exchanging for nothing empties the pointers, which then leave the list.
    FPresetPointerList::instance()->replaceTarget(newObject, nullptr, nullptr);
    EXPECT_EQ(p1->getTarget(), nullptr);
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(newObject->getRefCount(), 1);
    for (FPresetPointer* pointer : {p1, p2, p3, p4})
        pointer->release();
    oldObject->release();
    newObject->release();
}

TEST(PresetPointers, ApplyValueExchangesTheTargetAndStoredFormsKeepIt)
{
    CmString* live = new CmString("live");
    CmString* preset = new CmString("preset");
    Recorder editor, applier;
    FPresetPointer* shown = new FPresetPointer(live, &editor);
    FPresetPointer* applying = new FPresetPointer(live, &applier);
    // Called on one pointer, but the exchange goes through the shared list: shown, which merely
    // has the same target, moves to preset too. The applier passed here is the owner left out of
    // the notices.
    applying->applyValue(preset, &applier);
    EXPECT_EQ(shown->getTarget(), preset);
    EXPECT_EQ(editor.notices.size(), 1u);
    EXPECT_TRUE(applier.notices.empty());

    FAttributes* tree = new FAttributes;
    EXPECT_TRUE(shown->writeToAttributes(*tree));
    FPresetPointer* restored = new FPresetPointer;
    EXPECT_TRUE(restored->readFromAttributes(*tree));
    // The attribute form keeps the object itself, so the restored pointer has the identical target
    // and not an equal one.
    EXPECT_EQ(restored->getTarget(), preset);
    tree->release();

    FMemoryStream stream;
    {
        // The block ends the writing archive before the stream is rewound and read by a second
        // one.
        FNewArchive archive(&stream, true);
        EXPECT_TRUE(shown->writeTarget(archive));
    }
    stream.rewind();
    FPresetPointer* read = new FPresetPointer;
    {
        FNewArchive archive(&stream, false);
        EXPECT_TRUE(read->readTarget(archive, "CmString"));
    }
    ASSERT_NE(read->getTarget(), nullptr);
    EXPECT_TRUE(read->getTarget()->isEqual(*preset));
    // The archive form builds a new object. Had it found preset again, the count would include the
    // references of the other pointers.
    EXPECT_EQ(read->getTarget()->getRefCount(), 1) << "only the pointer holds it";

    FPresetPointer* clone = static_cast<FPresetPointer*>(shown->clone());
    EXPECT_EQ(clone->getTarget(), preset);
    // A clone shares both target and owner with its source, so neither is duplicated.
    EXPECT_EQ(clone->getOwner(), &editor);
    for (FPresetPointer* pointer : {shown, applying, restored, read, clone})
        pointer->release();
    EXPECT_EQ(preset->getRefCount(), 1);
    live->release();
    preset->release();
}

TEST(MultiPreset, ChangesAreRecordedOncePerDeferredNotice)
{
    FDependencies* table = FDependencies::getInstance();
    ASSERT_NE(table, nullptr);
    CmString* first = new CmString("1");
    CmString* second = new CmString("2");
    FMultiPreset* multi = new FMultiPreset;
    // addReference takes over a reference, unlike the FPresetPointer constructor, which adds its
    // own. The extra count here lets the test keep its references until the releases at the end.
    first->incrementRefCount();
    second->incrementRefCount();
    multi->addReference(first);
    multi->addReference(second);
    EXPECT_EQ(multi->getReferencedObject(1), second);
    Recorder watcher;
    multi->addDependent(&watcher);

    first->changed(1);
    first->changed(1);
    second->changed(1);
    CmLinkedList changed;
    ASSERT_TRUE(multi->getChangedObjects(changed));
    // Three changes were made, but first is recorded once although it changed twice, which leaves
    // two entries in the order of their first change.
    EXPECT_EQ(changed.getCount(), 2);
    EXPECT_EQ(changed.at(0), first);
    EXPECT_TRUE(watcher.notices.empty()) << "deferred";

    // Taking one object out of the record does not cancel the pending notice, since first is still
    // in it.
    multi->removeChanged(second);
    // Delivers the waiting notice by hand, so the test does not depend on when the program would
    // do it.
    table->deliverDeferred(multi);
    ASSERT_EQ(watcher.notices.size(), 1u);
    EXPECT_EQ(watcher.notices[0], std::make_pair(static_cast<CmObject*>(multi), 1));
    CmLinkedList after;
    EXPECT_FALSE(multi->getChangedObjects(after)) << "each notice starts a new record";

    // The watcher lives on the stack, so its registration is taken back before it goes out of
    // scope.
    multi->removeDependent(&watcher);
    multi->release();
    first->release();
    second->release();
}

// A live multi preset over "a", "b" and a nested live multi preset over "c".
struct LiveSet
{
    // Each object gets a second count: one reference goes to the set that holds it, the other
    // stays with this struct for the destructor. In multi the indexes are 0 for a, 1 for b and 2
    // for nested, while c is reached only through nested.
    LiveSet()
    {
        a = new CmString("a");
        b = new CmString("b");
        c = new CmString("c");
        nested = new FMultiPreset;
        c->incrementRefCount();
        nested->addReference(c);
        multi = new FMultiPreset;
        for (CmObject* object : {static_cast<CmObject*>(a), static_cast<CmObject*>(b), static_cast<CmObject*>(nested)})
        {
            object->incrementRefCount();
            multi->addReference(object);
        }
    }
    // Releasing multi gives back the sets' references; the loop then drops the ones the struct
    // kept, which are still valid whatever the test exchanged in between.
    ~LiveSet()
    {
        multi->release();
        for (CmObject* object : {static_cast<CmObject*>(a), static_cast<CmObject*>(b), static_cast<CmObject*>(c),
                                 static_cast<CmObject*>(nested)})
            object->release();
    }
    // The pointers keep naming the objects the sets were built with. After applyFrom or replaceAt
    // a set may hold another object, so its current one has to be read with getReferencedObject.
    CmString* a;
    CmString* b;
    CmString* c;
    FMultiPreset* nested;
    FMultiPreset* multi;
};

// Answers false for null or an object that is no CmString, so a missing element fails the
// expectation instead of crashing the test.
bool textIs(CmObject* object, const char* text)
{
    const CmString* string = object ? CmString::asString(*object) : nullptr;
    return string && string->compareCString(text, 0) == 0;
}

TEST(MultiPreset, ACopyAppliedToTheLiveSetReplacesEachObject)
{
    // Taken before the live sets exist, so that their own pointers show up in the count at the
    // end.
    const int32_t before = listed();
    LiveSet live;
    FMultiPreset* copy = static_cast<FMultiPreset*>(live.multi->clone());
    ASSERT_TRUE(copy->isCopy());
    ASSERT_EQ(copy->getCount(), 3);
    EXPECT_TRUE(copy->isEqual(*live.multi));
    EXPECT_NE(copy->getElement(0), live.a) << "a copy holds clones";
    EXPECT_TRUE(copy->getElement(2)->isClass("FMultiPreset"));

    static_cast<CmString*>(copy->getElement(0))->assignCString("A");
    // Edits the clone of c inside the cloned nested set, to check that applying reaches the second
    // level. The "b" element is left as it was.
    static_cast<CmString*>(static_cast<FMultiPreset*>(copy->getElement(2))->getElement(0))->assignCString("C");
    EXPECT_FALSE(copy->isEqual(*live.multi));

    Recorder editor, host;
    FPresetPointer* shownA = new FPresetPointer(live.a, &editor);
    FPresetPointer* shownC = new FPresetPointer(live.c, &editor);
    FPresetPointer* onMulti = new FPresetPointer(live.multi, &host);

    // Goes through the elements by index. A plain object is exchanged for the copy's one in every
    // pointer that shows it, while a nested set stays in place and has its own elements exchanged.
    live.multi->applyFrom(copy, nullptr);
    EXPECT_TRUE(textIs(live.multi->getReferencedObject(0), "A"));
    EXPECT_TRUE(textIs(live.multi->getReferencedObject(1), "b"));
    EXPECT_EQ(live.multi->getReferencedObject(2), live.nested) << "nested sets are applied element by element";
    EXPECT_TRUE(textIs(live.nested->getReferencedObject(0), "C"));
    // The live set takes the copy's object itself, not another clone, so the two share it until
    // the copy is released.
    EXPECT_EQ(shownA->getTarget(), copy->getElement(0)) << "every editor now shows the applied object";
    EXPECT_TRUE(textIs(shownC->getTarget(), "C"));
    // One notice for the exchange of a and one for that of c; no pointer of this owner shows b.
    EXPECT_EQ(editor.notices.size(), 2u);
    // Several elements were exchanged, yet the owner showing the whole set is told once.
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0], std::make_pair(static_cast<CmObject*>(live.multi), 1));
    EXPECT_TRUE(live.multi->isEqual(*copy));

    // Another class or element count changes nothing.
    CmString* text = new CmString("x");
    copy->applyFrom(live.multi, nullptr);
    live.multi->applyFrom(text, nullptr);
    FMultiPreset* empty = new FMultiPreset;
    // An empty set has 0 elements against the live set's 3, so there is no element-by-element
    // match and the call is refused as a whole.
    live.multi->applyFrom(empty, nullptr);
    EXPECT_TRUE(textIs(live.multi->getReferencedObject(0), "A"));
    EXPECT_EQ(host.notices.size(), 1u);

    for (CmObject* object :
         {static_cast<CmObject*>(shownA), static_cast<CmObject*>(shownC), static_cast<CmObject*>(onMulti),
          static_cast<CmObject*>(text), static_cast<CmObject*>(empty)})
        object->release();
    copy->release();
    // The four are the pointers to a, b and nested in multi and the one to c in nested.
    EXPECT_EQ(listed(), before + 4) << "the live sets' own pointers";
}

TEST(MultiPreset, ReplaceAtExchangesOneObjectAndAnnouncesIt)
{
    LiveSet live;
    Recorder watcher;
    live.multi->addDependent(&watcher);
    CmString* replacement = new CmString("B");
    // replaceAt takes over one reference. The count goes from 1 to 2 here and is still 2 after the
    // call, one of them now belonging to the set's pointer.
    replacement->incrementRefCount();
    EXPECT_NE(live.multi->replaceAt(1, replacement), nullptr);
    EXPECT_EQ(live.multi->getReferencedObject(1), replacement);
    // The notice has arrived without deliverDeferred, unlike the deferred one that follows a
    // change inside a referenced object.
    ASSERT_EQ(watcher.notices.size(), 1u);
    EXPECT_EQ(watcher.notices[0].second, 1);
    EXPECT_EQ(replacement->getRefCount(), 2) << "the pointer's and ours";

    CmString* unused = new CmString("u");
    // Valid indexes are 0 to 2, so 3 and -1 lie just outside on either side. A refused call
    // answers null and leaves the reference with the caller, which releases unused itself.
    EXPECT_EQ(live.multi->replaceAt(3, unused), nullptr);
    EXPECT_EQ(live.multi->replaceAt(-1, unused), nullptr);
    EXPECT_EQ(watcher.notices.size(), 1u);
    unused->release();
    live.multi->removeDependent(&watcher);
    replacement->release();
}

TEST(MultiPreset, StoredFormsKeepCopiesAndReferences)
{
    LiveSet live;
    FMultiPreset* copy = new FMultiPreset(*live.multi);

    // Attribute form of a copy: the objects themselves come back.
    FAttributes* tree = new FAttributes;
    ASSERT_TRUE(copy->writeToAttributes(*tree));
    FMultiPreset* fromTree = new FMultiPreset;
    ASSERT_TRUE(fromTree->readFromAttributes(*tree));
    EXPECT_TRUE(fromTree->isCopy());
    EXPECT_TRUE(fromTree->isEqual(*copy));
    tree->release();

    // Attribute form of a live set: the targets, referenced again.
    FAttributes* liveTree = new FAttributes;
    ASSERT_TRUE(live.multi->writeToAttributes(*liveTree));
    FMultiPreset* relinked = new FMultiPreset;
    ASSERT_TRUE(relinked->readFromAttributes(*liveTree));
    EXPECT_FALSE(relinked->isCopy());
    // Compares addresses: a live set read back points to the very objects it had, where a copy is
    // only checked for equal content.
    EXPECT_EQ(relinked->getReferencedObject(0), live.a);
    liveTree->release();

    FAttributes* noMark = new FAttributes;
    FMultiPreset* refused = new FMultiPreset;
    EXPECT_FALSE(refused->readFromAttributes(*noMark)) << "IsCopy is required";
    // A refused read leaves the preset empty rather than partly filled.
    EXPECT_EQ(refused->getCount(), 0);
    noMark->release();

    // Archive form.
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeObject(copy));
    }
    stream.rewind();
    {
        FNewArchive archive(&stream, false);
        // readObject hands over a reference, which is released below once the content and the copy
        // mark have been checked.
        CmObject* read = archive.readObject("FMultiPreset");
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(static_cast<FMultiPreset*>(read)->isCopy());
        EXPECT_TRUE(read->isEqual(*copy));
        read->release();
    }
    // relinked still refers to the live objects, so it is released here, before live is destroyed
    // at the end of the test.
    for (FMultiPreset* multi : {copy, fromTree, relinked, refused})
        multi->release();
}

}  // namespace
