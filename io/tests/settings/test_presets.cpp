// Presets and in-memory preset lists: the list operations, the flags, the
// attribute, XML and archive forms, merging and the registered class names.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fsimplearchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/settings/presets/ffilepresetlist.h"
#include "io/settings/presets/fpreset.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetlistownfile.h"

namespace
{

// The presets' names in list order.
std::vector<std::string> namesOf(FPresetList& list)
{
    // The index stays below getCount(), where getName() has a name to give; out of range it
    // answers null, which no std::string can be made from.
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.getCount(); ++i)
        names.push_back(list.getName(i));
    return names;
}

// The text of the preset's CmString content, or "-" without one.
std::string contentOf(FPresetList& list, int32_t index)
{
    // The two empty results are kept apart: "-" means no object or one that is no CmString, while
    // "" means a CmString without text.
    CmObject* object = list.getObject(index);
    const CmString* text = object ? CmString::asString(*object) : nullptr;
    return text ? (text->text() ? text->text() : "") : "-";
}

// A list "Factory" with user presets u1, u2 and supplied ones s1, s2
// (read-only), interleaved as u1 s1 s2 u2, and a sub-list "Sub" with one
// user preset.
FPresetList* makeMixedList()
{
    // The caller owns the list and has to release it. The strings' references pass to the list
    // with add().
    FPresetList* list = new FPresetList("Factory");
    list->add(new CmString("one"), "u1", true, -1);
    list->add(new CmString("supplied 1"), "s1", false, -1);
    list->add(new CmString("supplied 2"), "s2", false, -1);
    list->add(new CmString("two"), "u2", true, -1);
    // The sub-list belongs to its parent, so the returned pointer is used but not released.
    list->addSubList("Sub")->add(new CmString("nested"), "n1", true, -1);
    return list;
}

TEST(PresetList, AddAppendsOrInsertsAtTheIndexGiven)
{
    // Two presets are in the list, so 0 to 2 are valid places and 2 means the end, just like -1.
    // Other negative numbers are not read as "append": -2 is refused like 3.
    struct Case
    {
        int32_t index;
        int32_t result;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {-1, 2, {"a", "b", "new"}}, {0, 0, {"new", "a", "b"}}, {1, 1, {"a", "new", "b"}},
        {2, 2, {"a", "b", "new"}},  {3, -1, {"a", "b"}},       {-2, -1, {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        // The list is made anew for each case, as an accepted add would shift the indexes of the
        // next one.
        FPresetList list("L");
        list.add(new CmString("a"), "a", true, -1);
        list.add(new CmString("b"), "b", true, -1);
        CmString* content = new CmString("new");
        const int32_t result = list.add(content, "new", true, c.index);
        EXPECT_EQ(result, c.result) << "index " << c.index;
        EXPECT_EQ(namesOf(list), c.order) << "index " << c.index;
        if (result < 0)
            content->release();  // a refused add leaves the reference with the caller
    }
}

TEST(PresetList, ReadOnlyPresetsRefuseChangesAndGoTogether)
{
    FPresetList* list = makeMixedList();
    // The indexes are u1 0, s1 1, s2 2 and u2 3, so both refused calls aim at supplied presets.
    EXPECT_FALSE(list->rename(1, "x"));
    EXPECT_FALSE(list->remove(2));
    EXPECT_EQ(namesOf(*list), (std::vector<std::string>{"u1", "s1", "s2", "u2"}));

    EXPECT_TRUE(list->rename(0, "first"));
    // The mark is separate from the name: clearing it leaves the preset named "first".
    EXPECT_TRUE(list->isRenamed(0));
    list->clearRenamed(0);
    EXPECT_FALSE(list->isRenamed(0));
    EXPECT_TRUE(list->isModifiable(0));

    // The run of two adjacent read-only presets goes whole.
    EXPECT_TRUE(list->removeReadOnlyPresets());
    // Neighbours are the hard case. Once s1 at index 1 is gone, s2 moves down to 1, and a loop
    // that simply stepped on to 2 would miss it.
    EXPECT_EQ(namesOf(*list), (std::vector<std::string>{"first", "u2"}));
    // The result tells whether something was removed, so a second call answers false.
    EXPECT_FALSE(list->removeReadOnlyPresets());
    EXPECT_TRUE(list->remove(1));
    EXPECT_EQ(namesOf(*list), (std::vector<std::string>{"first"}));

    // Out of range: neutral answers, nothing changed.
    EXPECT_EQ(list->getName(5), nullptr);
    EXPECT_EQ(list->getObject(-1), nullptr);
    EXPECT_FALSE(list->rename(5, "x"));
    EXPECT_FALSE(list->isModifiable(5));
    EXPECT_EQ(list->getSubList(3), nullptr);
    list->release();
}

TEST(PresetList, AttributeFormKeepsUserPresetsAndSubLists)
{
    FPresetList* list = makeMixedList();
    // This is u2, at index 3 here but at index 1 after reading, because the two supplied presets
    // are not stored.
    list->rename(3, "renamed");
    FAttributes* tree = new FAttributes;
    ASSERT_TRUE(list->writeToAttributes(*tree));

    FPresetList* back = new FPresetList;
    ASSERT_TRUE(back->readFromAttributes(*tree));
    // One side is made a std::string so that the texts are compared and not two pointers.
    EXPECT_EQ(back->getListName().text(), std::string("Factory"));
    EXPECT_EQ(namesOf(*back), (std::vector<std::string>{"u1", "renamed"}));
    EXPECT_EQ(contentOf(*back, 1), "two");
    EXPECT_TRUE(back->isModifiable(0));
    // "u1" was never renamed, and that has to be stored: a preset without the mark "Unrenamed"
    // reads back as renamed.
    EXPECT_FALSE(back->isRenamed(0));
    EXPECT_TRUE(back->isRenamed(1));
    ASSERT_EQ(back->getSubListCount(), 1);
    EXPECT_EQ(namesOf(*back->findSubList("Sub")), std::vector<std::string>{"n1"});
    tree->release();
    back->release();
    list->release();
}

TEST(PresetList, ReadOnlyPresetsAloneWriteNothing)
{
    FPresetList list("Supplied");
    list.add(new CmString("a"), "a", false, -1);
    list.add(new CmString("b"), "b", false, -1);
    FAttributes* tree = new FAttributes;
    // The false result tells the caller that there is nothing worth storing, and the tree gets no
    // empty "Presets" list either.
    EXPECT_FALSE(list.writeToAttributes(*tree));
    EXPECT_EQ(tree->getListCount("Presets"), 0);

    // A sub-list makes the list worth storing, even an empty one.
    list.addSubList("Empty");
    // A second tree is used so that nothing from the first attempt can influence this one.
    FAttributes* withSub = new FAttributes;
    EXPECT_TRUE(list.writeToAttributes(*withSub));
    tree->release();
    withSub->release();
}

TEST(PresetList, ReadingWithoutIdFailsAndEmptiesTheList)
{
    FPresetList list("Kept");
    list.add(new CmString("a"), "a", true, -1);
    FAttributes* tree = new FAttributes;
    // The old content is dropped even though the reading fails, so a caller cannot count on the
    // list being unchanged after false.
    EXPECT_FALSE(list.readFromAttributes(*tree));
    EXPECT_EQ(list.getCount(), 0);
    tree->release();
}

TEST(Preset, FlagsFollowTheStoredMarks)
{
    struct Case
    {
        // Both marks are negative. When absent, the preset counts as modifiable and as renamed; a
        // stored 1 turns the respective flag off, and a stored 0 for "No Modify" acts as if it
        // were absent.
        int64_t noModify;  // -1: absent
        int64_t unrenamed;
        bool modifiable;
        bool renamed;
    };
    const Case cases[] = {
        {-1, -1, true, true},
        {1, -1, false, true},
        {0, 1, true, false},
        {1, 1, false, false},
    };
    for (const Case& c : cases)
    {
        FAttributes* tree = new FAttributes;
        tree->setString("Name", FTypes::String("p"), true);
        if (c.noModify >= 0)
            tree->setInt64("No Modify", c.noModify);
        if (c.unrenamed >= 0)
            tree->setInt64("Unrenamed", c.unrenamed);
        FPreset* preset = new FPreset;
        EXPECT_TRUE(preset->readFromAttributes(*tree));
        EXPECT_EQ(preset->isModifiable(), c.modifiable) << c.noModify << "/" << c.unrenamed;
        EXPECT_EQ(preset->isRenamed(), c.renamed) << c.noModify << "/" << c.unrenamed;
        // The tree has no "Object" entry, which is no error: the preset is read with its name and
        // holds nothing.
        EXPECT_EQ(preset->getObject(), nullptr);
        preset->release();
        tree->release();
    }
}

TEST(PresetList, XmlArchiveRoundTripRestoresContent)
{
    FPresetList* list = makeMixedList();
    FAttributes* tree = new FAttributes;
    // The tree does not take over the test's reference to the list, which is still released at the
    // end.
    tree->setObject("PresetList", list, 0);
    FMemoryStream stream;
    {
        FXmlArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeAttributes("Presets", tree));
    }
    tree->release();
    const std::string text(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
    EXPECT_NE(text.find("class=\"FPresetList\""), std::string::npos) << text;
    EXPECT_EQ(text.find("PPreset"), std::string::npos) << "the older name is only read";
    EXPECT_EQ(text.find("supplied"), std::string::npos) << "read-only presets are not stored";

    stream.rewind();
    FAttributes* read = new FAttributes;
    {
        FXmlArchive archive(&stream, false);
        ASSERT_TRUE(archive.readAttributes("Presets", read));
    }
    FPresetListOwnFile* back = new FPresetListOwnFile;
    // The stored object is taken as a tree of attributes and not as a finished instance. This lets
    // an FPresetListOwnFile read what an FPresetList wrote. The tree is part of read, so it must
    // be used before read is released.
    FAttributes* stored = read->getPlaceholderAttributes("PresetList");
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(back->readFromAttributes(*stored));
    EXPECT_EQ(namesOf(*back), (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(contentOf(*back, 0), "one");
    EXPECT_EQ(contentOf(*back->getSubList(0), 0), "nested");
    read->release();
    back->release();
    list->release();
}

TEST(PresetList, ArchiveFormHoldsUserPresetsOnly)
{
    FPresetList* list = makeMixedList();
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeObject(list));
    }
    // The original is gone before the reading starts, so what comes back can come from the bytes
    // alone.
    list->release();

    stream.rewind();
    FNewArchive archive(&stream, false);
    CmObject* object = archive.readObject("FPresetList");
    ASSERT_NE(object, nullptr);
    // The class is checked first because the cast below checks nothing itself.
    ASSERT_TRUE(object->isClass("FPresetList"));
    FPresetList* back = static_cast<FPresetList*>(object);
    EXPECT_EQ(back->getListName().text(), std::string("Factory"));
    EXPECT_EQ(namesOf(*back), (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(contentOf(*back, 1), "two");
    EXPECT_EQ(back->getSubListCount(), 0) << "sub-lists are not archived";
    back->release();
}

TEST(PresetList, CutArchivesFailWithoutCrashing)
{
    FPresetList* list = makeMixedList();
    FMemoryStream whole;
    {
        FNewArchive archive(&whole, true);
        ASSERT_TRUE(archive.writeObject(list));
    }
    list->release();
    const int64_t size = whole.getSize();
    // The cuts range from an empty stream, through the first bytes and the middle, to a store that
    // lacks just its last byte.
    for (int64_t cut : {int64_t(0), int64_t(3), int64_t(20), size / 2, size - 1})
    {
        FMemoryStream part;
        part.write(whole.getData(), cut);
        part.rewind();
        FNewArchive archive(&part, false);
        CmObject* object = archive.readObject("FPresetList");
        // The status has to be asked, not the pointer: a cut archive may still return an object
        // with part of the content, and that object then belongs to the caller.
        EXPECT_NE(archive.getStatus(), 0) << "cut at " << cut;
        if (object)
            object->release();
    }
}

TEST(PresetList, MergeMovesPresetsAndJoinsSubListsByName)
{
    FPresetList* mine = new FPresetList("L");
    mine->add(new CmString("1"), "a", true, -1);
    // "Shared" exists on both sides and has to be joined, while "Only other" has no counterpart
    // and can be moved as a whole.
    mine->addSubList("Shared")->add(new CmString("2"), "s-mine", true, -1);

    FPresetList* other = new FPresetList("L");
    other->add(new CmString("3"), "b", true, -1);
    FPresetList* shared = other->addSubList("Shared");
    shared->add(new CmString("4"), "s-other", true, -1);
    shared->addSubList("Deep")->add(new CmString("5"), "d", true, -1);
    FPresetList* onlyOther = other->addSubList("Only other");
    onlyOther->add(new CmString("6"), "o", true, -1);

    // Merging empties the other list. Its presets go behind those present, and sub-lists of the
    // same name are merged in the same way, which is how "Deep" gets below "Shared".
    mine->mergeFrom(*other);
    EXPECT_EQ(namesOf(*mine), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(contentOf(*mine, 1), "3");
    ASSERT_EQ(mine->getSubListCount(), 2);
    FPresetList* merged = mine->findSubList("Shared");
    EXPECT_EQ(namesOf(*merged), (std::vector<std::string>{"s-mine", "s-other"}));
    ASSERT_NE(merged->findSubList("Deep"), nullptr);
    EXPECT_EQ(mine->getSubList(1), onlyOther) << "taken over, not copied";
    EXPECT_EQ(other->getCount(), 0);
    EXPECT_EQ(other->getSubListCount(), 0);

    // Releasing the emptied list must not take the moved sub-list with it; the next line reads
    // that sub-list to prove it.
    other->release();
    EXPECT_EQ(namesOf(*mine->getSubList(1)), std::vector<std::string>{"o"});
    mine->release();
}

TEST(PresetList, ClonesAreDeepAndKeepTheirKind)
{
    FPresetListOwnFile* list = new FPresetListOwnFile("Own");
    list->add(new CmString("x"), "p", true, -1);
    list->addSubList("Sub");
    CmObject* clone = list->clone();
    // The class has to survive the copy, as a plain FPresetList in its place would be saved with
    // the in-memory lists.
    ASSERT_TRUE(clone->isClass("FPresetListOwnFile"));
    FPresetList* copy = static_cast<FPresetList*>(clone);
    EXPECT_EQ(copy->getKind(), FPresetList::kOwnFile);
    EXPECT_EQ(copy->getListName().text(), std::string("Own"));
    ASSERT_EQ(copy->getCount(), 1);
    // The presets themselves are separate, so the rename below changes the copy alone. Their
    // content is the same object, and a change made to it would show in both lists.
    EXPECT_NE(copy->getPreset(0), list->getPreset(0));
    EXPECT_EQ(copy->getObject(0), list->getObject(0)) << "a cloned preset shares its object";
    EXPECT_NE(copy->getSubList(0), list->getSubList(0));
    copy->rename(0, "changed");
    EXPECT_EQ(namesOf(*list), std::vector<std::string>{"p"});
    copy->release();
    list->release();
}

TEST(PresetClasses, RegisteredNamesAndAliasesCreateThePresetClasses)
{
    // Archives create objects by the class name they have stored, so names from older files have
    // to lead to the current classes.
    FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    struct Case
    {
        const char* name;
        const char* made;
        int32_t kind;  // -1: not a list
    };
    const Case cases[] = {
        {"FPreset", "FPreset", -1},
        {"PPreset", "FPreset", -1},
        {"FPresetList", "FPresetList", 0},
        {"PPresetList", "FPresetList", 0},
        {"FPresetListOwnFile", "FPresetListOwnFile", 1},
        {"FFilePresetList", "FFilePresetList", 2},
    };
    for (const Case& c : cases)
    {
        CmObject* object = registry->createInstance(c.name);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_TRUE(object->isClass(c.made)) << c.name;
        if (c.kind >= 0)
        {
            EXPECT_EQ(static_cast<FPresetList*>(object)->getKind(), c.kind) << c.name;
        }
        object->release();
    }
    // A folder-backed list made by name has no folder and nothing to read.
    FFilePresetList* made = static_cast<FFilePresetList*>(registry->createInstance("FFilePresetList"));
    // Such a list counts as scanned at once, whereas one that the pool makes for a real folder
    // starts unscanned.
    EXPECT_TRUE(made->isScanned());
    CmString* content = new CmString("x");
    // There is no folder to write to, so even an append is refused and the content stays with the
    // caller.
    EXPECT_EQ(made->add(content, "x", true, -1), -1);
    content->release();
    made->release();
}

TEST(PresetClasses, WriteTheirOwnNamesAndReadTheOlderOnes)
{
    // Each class writes its own tag; the same bytes with the older names
    // ("PPreset", "PPresetList": as long as the new ones) read back as the
    // current classes with the same content.
    const struct
    {
        const char* className;
        std::function<CmObject*()> make;
    } cases[] = {
        {"FPreset", [] { return static_cast<CmObject*>(new FPreset(new CmString("one"), "u1")); }},
        {"FPresetList", [] { return static_cast<CmObject*>(makeMixedList()); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        CmObject* written = c.make();
        FMemoryStream stream;
        {
            FSimpleArchive archive(&stream, true);
            ASSERT_TRUE(archive.writeObject(written));
        }
        written->release();
        std::string bytes(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
        // The zero byte is part of the search, so "FPreset" is not taken as found when only
        // "FPresetList" is there.
        const std::string tag = std::string(c.className) + '\0';
        EXPECT_NE(bytes.find(tag), std::string::npos);
        EXPECT_EQ(bytes.find("PPreset"), std::string::npos);

        // Overwriting the F means that the next search from the same place no longer matches there
        // and moves on, which ends the loop. Tags of presets within the list are changed too, and
        // since the length stays the same nothing behind them shifts.
        for (size_t at = bytes.find("FPreset"); at != std::string::npos; at = bytes.find("FPreset", at))
            bytes[at] = 'P';
        // The unchanged bytes are read as well, as a control: if both forms fail, the older names
        // are not the cause.
        for (const std::string& form : {std::string(stream.getData(), stream.getData() + stream.getSize()), bytes})
        {
            FMemoryStream old;
            old.write(form.data(), int64_t(form.size()));
            old.rewind();
            FSimpleArchive archive(&old, false);
            // The current name is asked for even when the bytes carry the older one, so the
            // archive has to treat the two as the same class.
            CmObject* read = archive.readObject(c.className);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(archive.getStatus(), 0);
            EXPECT_TRUE(read->isClass(c.className));
            // cmCast gives null when the object is of another class, which sends the list case to
            // the else branch.
            if (auto* preset = cmCast<FPreset>(read))
            {
                EXPECT_STREQ(preset->getName().text(), "u1");
            }
            else
            {
                auto* list = cmCast<FPresetList>(read);
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(namesOf(*list), (std::vector<std::string>{"u1", "u2"}));
                EXPECT_EQ(contentOf(*list, 1), "two");
            }
            read->release();
        }
    }
}

TEST(PresetList, StorableNames)
{
    // What is refused is a name that is empty, is "." or ".." as a whole, or contains a slash:
    // such names cannot stand for one entry inside a folder.
    for (const char* refused : {"", ".", "..", "../evil", "a/b", "/abs"})
        EXPECT_FALSE(FPresetList::isStorableName(refused)) << refused;
    EXPECT_FALSE(FPresetList::isStorableName(nullptr));
    // Dots alone are no reason to refuse a name: "..." and "a..b" are ordinary file names, as they
    // have no slash and are not exactly "." or "..".
    for (const char* accepted : {"v1.2", "...", ".hidden", "My Lists", "a..b"})
        EXPECT_TRUE(FPresetList::isStorableName(accepted)) << accepted;
}

}  // namespace
