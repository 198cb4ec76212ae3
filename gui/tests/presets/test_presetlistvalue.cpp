// The preset list value: flat numbering and texts over a tree of lists, hook
// entries, applying in attribute, object and storage mode (with the refusal
// of an unreadable preset or one of another class), re-selection, storing,
// renaming and removing with scripted dialogs, the name rules of renaming by
// text, and the preset controller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/text/cmstring.h"
#include "gui/presets/upresetcontroller.h"
#include "gui/presets/upresetcontrollerhook.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/presets/upresetoptionmenu.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/presets/presettesthelpers.h"
#include "gui/tests/skin/skintesthelpers.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpointer.h"
#include "io/settings/presets/ipresetstorage.h"

// A target whose state is one number, as an attribute set or as a copy.
class PresetTestSetting : public CmObject
{
    CM_DECLARE_CLASS(PresetTestSetting, CmObject)
public:
    explicit PresetTestSetting(int32_t level = 0) : level(level) {}
    // Object mode hands out copies of the stored presets, so the level has to travel with the copy
    // for the tests to recognise which preset was applied.
    PresetTestSetting(const PresetTestSetting& other) : CmObject(other), level(other.level) {}
    // Uses the same "Level" key that levelPreset and NumberStorage write, so their attribute sets
    // can be read back into a setting.
    bool writeToAttributes(FAttributes& attributes) override { return attributes.setInt32("Level", level); }
    bool readFromAttributes(FAttributes& attributes) override { return attributes.getInt32("Level", &level); }
    int32_t level;
};
CM_DEFINE_CLASS(PresetTestSetting, CmObject)

// A preset object of another class.
class PresetTestOther : public CmObject
{
    CM_DECLARE_CLASS(PresetTestOther, CmObject)
public:
    PresetTestOther() = default;
    PresetTestOther(const PresetTestOther& other) : CmObject(other) {}
};
CM_DEFINE_CLASS(PresetTestOther, CmObject)

namespace
{

using namespace presettest;
using Names = std::vector<std::string>;

// Keeps a number for the value's subject.
class NumberStorage : public IPresetStorage
{
public:
    // Makes an attribute set from the current level for the caller to keep. The subject is
    // recorded before a refusal is considered, so refused calls appear in the lists too.
    FAttributes* createPresetData(CmObject* subject) override
    {
        // A subject that is a string is the name entered in a deferred store and is recorded with
        // its text; other objects are noted as "object" and null as "none".
        const CmString* name = subject ? CmString::asString(*subject) : nullptr;
        subjects.push_back(name      ? std::string("name ") + (name->text() ? name->text() : "")
                           : subject ? "object"
                                     : "none");
        subjectObjects.push_back(subject);
        if (refuse)
            return nullptr;
        FAttributes* attributes = new FAttributes;
        attributes->setInt32("Level", level);
        return attributes;
    }
    bool applyPresetData(CmObject* owner, CmObject* data) override
    {
        // Data of another class casts to null and the call answers false, but the owner has been
        // noted by then.
        FAttributes* attributes = cmCast<FAttributes>(data);
        appliedFor = owner;
        return attributes && attributes->getInt32("Level", &level);
    }
    // Source for createPresetData and destination for applyPresetData, so a test can store a
    // number, change it here and see it come back.
    int32_t level = 0;
    // Makes createPresetData answer null, as a storage does that has nothing to store.
    bool refuse = false;
    CmObject* appliedFor = nullptr;
    // What each call was given as its subject.
    std::vector<std::string> subjects;
    // Addresses for comparison only: no reference is taken, so the objects may be gone when a test
    // looks at them.
    std::vector<CmObject*> subjectObjects;
};

// A preset holding a copy of a setting.
CmObject* settingPreset(int32_t level)
{
    // The new object has no owner yet; the tests pass it straight to a preset list. It suits
    // kObjectMode, where the preset object itself is copied to become the target.
    return new PresetTestSetting(level);
}

// An attribute-set preset.
CmObject* levelPreset(int32_t level)
{
    // Holds just the attribute that PresetTestSetting reads, for lists used in attribute mode
    // (mode 1), where the target is kept and read from the set.
    FAttributes* attributes = new FAttributes;
    attributes->setInt32("Level", level);
    return attributes;
}

// Gives each test an empty root list. The values are locals of the tests and are released before
// this list, which they refer to.
class PresetListValueTest : public PresetFixture
{
protected:
    // Root presets A and B, the sub-list "Piano" with C.
    void buildTree()
    {
        // With true the preset is writable and with false it is read-only, as "Fixed" is in later
        // tests. The -1 adds at the end, so names keep the order of the calls.
        root.add(levelPreset(1), "A", true, -1);
        root.add(levelPreset(2), "B", true, -1);
        // The sub-list belongs to root and the pointer is borrowed. In flat numbering A is 0, B is
        // 1 and C is 2.
        piano = root.addSubList("Piano");
        piano->add(levelPreset(3), "C", true, -1);
    }
    static std::string textOf(UValue& value)
    {
        // text() can be null, and a std::string must not be made from null, so that case reads as
        // empty.
        FString text;
        value.toString(text);
        return text.text() ? text.text() : "";
    }
    // The text of entry index, read quietly as controls read entry texts.
    static std::string entryText(UValue& value, int32_t index)
    {
        const int32_t kept = value.getValue();
        // While muted, setValue moves the number without applying a preset or running a hook
        // entry. Unmuted, reading the text of "Remove Preset" would remove the selected preset.
        value.setNotifying(false);
        value.setValue(index);
        const std::string text = textOf(value);
        // The selection is put back while still muted, so that the way back applies nothing
        // either.
        value.setValue(kept);
        value.setNotifying(true);
        return text;
    }

    FPresetList root{"Root"};
    // Null until buildTree has run.
    FPresetList* piano = nullptr;
};

TEST_F(PresetListValueTest, FlatIndicesFollowTheTreeBreadthFirst)
{
    buildTree();
    // Added before "Empty" but one level further down, so numbering by depth and numbering by
    // order of creation give different results for D and E.
    FPresetList* deeper = piano->addSubList("Deep");
    deeper->add(levelPreset(5), "E", true, -1);
    root.addSubList("Empty")->add(levelPreset(4), "D", true, -1);
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, 1));

    // Breadth first: the root's presets, then Piano's and Empty's, then Deep's.
    struct Case
    {
        int32_t index;
        const char* text;
    };
    // A sub-list's preset carries the title of its own list alone, "Deep - E" without "Piano".
    // Below the range, -1 reads as "-"; past it, 5 reads as empty.
    for (const Case& c : {Case{-1, "-"}, Case{0, "A"}, Case{1, "B"}, Case{2, "Piano - C"}, Case{3, "Empty - D"},
                          Case{4, "Deep - E"}, Case{5, ""}})
        EXPECT_EQ(entryText(*value, c.index), c.text) << c.index;
    EXPECT_EQ(value->getPresetCount(), 5);
    EXPECT_EQ(value->getMax(), 4);
    // A list's offset is the flat number of its first preset: 0 for root, 2 for Piano after A and
    // B, and 4 for Deep after C and D as well.
    EXPECT_EQ(value->getListOffset(&root), 0);
    EXPECT_EQ(value->getListOffset(piano), 2);
    EXPECT_EQ(value->getListOffset(deeper), 4);
    FPresetList stranger("Stranger");
    // A list that is not in the tree has no offset, which -1 reports.
    EXPECT_EQ(value->getListOffset(&stranger), -1);
    FPresetList* list = nullptr;
    // Starts at -1 so that the 0 expected below must have been written by locate.
    int32_t index = -1;
    EXPECT_TRUE(value->locate(4, list, index));
    EXPECT_EQ(list, deeper);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(value->locate(5, list, index));
    EXPECT_FALSE(value->locate(-1, list, index));
}

TEST_F(PresetListValueTest, AnUnnamedPresetReadsAsItsNumberAndMinIsZeroOnlyWhileMuted)
{
    // The fifth preset has an empty name; its label counts from 1, so index 4 reads "Preset 5".
    for (const char* name : {"A", "B", "C", "D", ""})
        root.add(levelPreset(0), name, true, -1);
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, 1));
    EXPECT_EQ(entryText(*value, 4), "Preset 5");
    EXPECT_EQ(value->getMin(), -1);
    value->setNotifying(false);
    // While muted the range starts at the first preset, leaving out the -1 that stands for no
    // selection.
    EXPECT_EQ(value->getMin(), 0);
    value->setNotifying(true);
    // The class can also be made by its name, without a list or target; the adopted reference
    // frees the object at once.
    EXPECT_TRUE(CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("UPresetListValue")));
}

TEST_F(PresetListValueTest, ControllerHookEntriesFollowThePresetsAndRunTheirCommands)
{
    buildTree();
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, 1));
    value->addHook(static_cast<IPresetValueHook*>(new UPresetControllerHook(value.get())));
    // An object without the hook interface adds nothing.
    value->addHook(new FPresetList("no hook"));
    // The three presets take 0 to 2 and the hook's four entries 3 to 6, with the separator first.
    // The object without the interface would have raised this further.
    EXPECT_EQ(value->getMax(), 6);
    const Names texts{entryText(*value, 3), entryText(*value, 4), entryText(*value, 5), entryText(*value, 6)};
    EXPECT_EQ(texts, (Names{"~-~", "Store Preset", "Remove Preset", "Rename Preset"}));

    value->setValue(1);
    value->setValue(3);  // the separator: nothing
    EXPECT_EQ(value->getValue(), 1);
    // Entry 5 is "Remove Preset" and works on the selected preset, 1 or "B", so the selection made
    // before it decides what goes. Afterwards nothing is selected.
    value->setValue(5);
    EXPECT_EQ(value->getValue(), -1);
    EXPECT_EQ(namesOf(root), (Names{"A"}));
    // With one preset fewer the hook entries move down by one, so their numbers must not be kept
    // across a removal.
    EXPECT_EQ(value->getMax(), 5);

    // A hook made without a value has nothing to work on, so its commands are refused.
    UPresetControllerHook orphan;
    EXPECT_FALSE(orphan.selectEntry(0, nullptr, nullptr));
    EXPECT_EQ(orphan.getEntryName(3), nullptr);
}

TEST_F(PresetListValueTest, MenuSelectAppliesThePresetOfTheTagInAttributeMode)
{
    buildTree();
    CmRef<PresetTestSetting> target = CmRef<PresetTestSetting>::adopt(new PresetTestSetting(0));
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(target.get(), &root, 1));
    EXPECT_EQ(value->getValue(), -1);  // attribute mode selects nothing by itself

    FMessage select("MenuSelect");
    // The tag is the flat index: 2 is Piano's C, whose level 3 is then read into the target.
    select.setInt("Tag", 2);
    EXPECT_EQ(value->handleMessage(&select), 1);
    EXPECT_EQ(value->getValue(), 2);
    EXPECT_EQ(target->level, 3);
    FMessage other("Anything");
    // Messages with other names are answered with 1 as well, so the answer does not tell whether
    // something was selected.
    EXPECT_EQ(value->handleMessage(&other), 1);

    // Applying the selected preset again reads it again.
    target->level = 0;
    value->setValue(2);
    EXPECT_EQ(target->level, 3);
    // Out of range is clamped to the last preset.
    value->setValue(99);
    // The last of three presets is 2. This holds for a notifying value; a muted one keeps an index
    // past the end, which is why entry 5 reads as empty in the flat index test.
    EXPECT_EQ(value->getValue(), 2);
}

TEST_F(PresetListValueTest, AnUnreadablePresetOrOneOfAnotherClassIsRefused)
{
    CmRef<PresetTestSetting> target = CmRef<PresetTestSetting>::adopt(new PresetTestSetting(7));
    root.add(settingPreset(1), "Good", true, -1);
    root.add(nullptr, "Empty", true, -1);
    root.add(new PresetTestOther, "Stranger", true, -1);
    CmRef<UPresetListValue> value =
        CmRef<UPresetListValue>::adopt(new UPresetListValue(target.get(), &root, UPresetListValue::kObjectMode));
    // A second pointer on the same target, which would show a replacement made behind the value's
    // back.
    FPresetPointer watcher(target.get(), nullptr);

    for (int32_t index : {1, 2})
    {
        // A refusal leaves nothing selected, so each round first applies the good preset to start
        // from a known target.
        value->setValue(0);
        EXPECT_EQ(cmCast<PresetTestSetting>(value->getTarget())->level, 1);
        CmObject* before = value->getTarget();
        // The alert is answered inside setValue, so the answer has to be queued first. The
        // responder fails the test for an alert without an answer and for an answer left over.
        responder.answerAlert(1);
        value->setValue(index);
        // A refused preset clears the selection but leaves the target as it was, for this value
        // and for the watcher.
        EXPECT_EQ(value->getValue(), -1) << index;
        EXPECT_EQ(value->getTarget(), before) << index;
        EXPECT_EQ(watcher.getTarget(), before) << index;
    }
    EXPECT_EQ(responder.alerts, (Names{"Preset is invalid! [OK|]", "Preset is invalid! [OK|]"}));
}

TEST_F(PresetListValueTest, ObjectModeReplacesTheTargetEverywhereAndReselectsByEquality)
{
    CmRef<PresetTestSetting> target = CmRef<PresetTestSetting>::adopt(new PresetTestSetting(0));
    root.add(settingPreset(1), "One", true, -1);
    root.add(settingPreset(2), "Two", true, -1);
    CmRef<UPresetListValue> value =
        CmRef<UPresetListValue>::adopt(new UPresetListValue(target.get(), &root, UPresetListValue::kObjectMode));
    controltest::ValueRecorder owner;
    FPresetPointer other(target.get(), &owner);

    value->setValue(1);
    PresetTestSetting* applied = cmCast<PresetTestSetting>(value->getTarget());
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->level, 2);
    EXPECT_NE(applied, root.getObject(1));  // a copy: the stored preset stays as it is
    // The replacement reaches other pointers to the old target too, not just the value that was
    // set.
    EXPECT_EQ(other.getTarget(), applied);

    // A clone points at the same target on its own behalf.
    value->addHook(static_cast<IPresetValueHook*>(new UPresetControllerHook(value.get())));
    // clone() returns a new object with its own reference, which adopt takes over without adding
    // another.
    CmRef<UPresetListValue> copy = CmRef<UPresetListValue>::adopt(cmCast<UPresetListValue>(value->clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getValue(), 1);
    EXPECT_EQ(copy->getTarget(), applied);
    // Equal ranges show that the clone has the hook entries too: two presets and four entries give
    // 5.
    EXPECT_EQ(copy->getMax(), value->getMax());
    copy->setValue(0);
    EXPECT_EQ(cmCast<PresetTestSetting>(value->getTarget())->level, 1);
    // Told as an owner: its new target (a copy) equals no stored preset.
    EXPECT_EQ(value->getValue(), -1);

    // A value made on a stored preset selects it; a change of its target
    // re-selects.
    CmRef<UPresetListValue> onPreset =
        CmRef<UPresetListValue>::adopt(new UPresetListValue(root.getObject(0), &root, UPresetListValue::kObjectMode));
    // The target here is the stored object itself and not a copy, so the search by equality finds
    // entry 0.
    EXPECT_EQ(onPreset->getValue(), 0);
    FPresetPointer retarget(root.getObject(0), nullptr);
    retarget.applyValue(root.getObject(1), nullptr);
    EXPECT_EQ(onPreset->getValue(), 1);
}

TEST_F(PresetListValueTest, WithAStorageTheSubjectIsStoredAndRestored)
{
    NumberStorage storage;
    CmRef<PresetTestSetting> subject = CmRef<PresetTestSetting>::adopt(new PresetTestSetting);
    CmRef<UPresetListValue> value =
        CmRef<UPresetListValue>::adopt(new UPresetListValue(subject.get(), &root, &storage));
    storage.level = 42;
    // store() runs the dialog's modal loop before it returns, so the answer has to be scheduled
    // ahead of the call.
    answerNameDialogs({"Loud"});
    EXPECT_TRUE(value->store(nullptr));
    EXPECT_EQ(namesOf(root), (Names{"Loud"}));
    EXPECT_EQ(value->getValue(), 0);

    // Cleared so that the 42 below can only come out of the stored preset.
    storage.level = 0;
    value->setValue(0);
    EXPECT_EQ(storage.level, 42);
    EXPECT_EQ(storage.appliedFor, subject.get());

    // A storage that makes nothing fails the store before any dialog.
    storage.refuse = true;
    EXPECT_FALSE(value->store(nullptr));
    EXPECT_EQ(proposals.size(), 1u);

    // Without a subject the deferred form makes the preset once the name is
    // known: the dialog comes first.
    CmRef<UPresetListValue> deferred = CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, &storage));
    deferred->setDeferredCreation(true);
    answerNameDialogs({"Later"});
    // The storage still refuses, but the dialog has been shown by then, so the number of proposals
    // rises to 2 although nothing is stored.
    EXPECT_FALSE(deferred->store(nullptr));
    EXPECT_EQ(proposals.size(), 2u);
    storage.refuse = false;
    answerNameDialogs({"Later"});
    EXPECT_TRUE(deferred->store(nullptr));
    EXPECT_EQ(namesOf(root), (Names{"Loud", "Later"}));

    // The value's subject goes to the storage; a deferred store hands it the
    // entered name instead.
    EXPECT_EQ(storage.subjects, (Names{"object", "object", "name Later", "name Later"}));
    // The first two calls are the accepted and the refused store of the value with a subject.
    // Applying a preset adds no entry.
    EXPECT_EQ(storage.subjectObjects[0], subject.get());
    EXPECT_EQ(storage.subjectObjects[1], subject.get());
}

TEST_F(PresetListValueTest, StoringAnExistingNameAsksWhetherToOverwrite)
{
    struct Case
    {
        int32_t button;
        bool stored;
        Names names;
        int32_t selected;
    };
    // Button 1 overwrites A and selects it; button 2 leaves the list as it was and B selected. In
    // both cases the list keeps two names, so nothing is added twice.
    for (const Case& c : {Case{1, true, {"A", "B"}, 0}, Case{2, false, {"A", "B"}, 1}})
    {
        FPresetList list("List");
        list.add(settingPreset(1), "A", true, -1);
        list.add(settingPreset(2), "B", true, -1);
        CmRef<PresetTestSetting> target = CmRef<PresetTestSetting>::adopt(new PresetTestSetting(9));
        CmRef<UPresetListValue> value =
            CmRef<UPresetListValue>::adopt(new UPresetListValue(target.get(), &list, UPresetListValue::kObjectMode));
        value->setValue(1);
        // Selecting B replaced the target with a copy, so the object made above is no longer the
        // one that store() saves. getTarget lends its pointer, hence retain and not adopt.
        target = CmRef<PresetTestSetting>::retain(cmCast<PresetTestSetting>(value->getTarget()));
        // 9 differs from both stored levels, so finding it in A proves that the target was written
        // there.
        target->level = 9;

        // The proposals gather over the whole fixture and are cleared for each case; the alerts
        // are not, and number two after the loop.
        proposals.clear();
        answerNameDialogs({"A"});
        responder.answerAlert(c.button);
        EXPECT_EQ(value->store(nullptr), c.stored);
        EXPECT_EQ(proposals, (Names{"B"}));
        EXPECT_EQ(namesOf(list), c.names);
        EXPECT_EQ(value->getValue(), c.selected);
        EXPECT_EQ(cmCast<PresetTestSetting>(list.getObject(0))->level, c.stored ? 9 : 1);
    }
    ASSERT_EQ(responder.alerts.size(), 2u);
    EXPECT_EQ(responder.alerts[0],
              "There already is a preset named\n\"A\"!\nDo you want to overwrite it? [Overwrite|Cancel]");
}

TEST_F(PresetListValueTest, StoringAppendsToTheSelectedSubListAndAsksAgainForAnEmptyName)
{
    buildTree();
    CmRef<PresetTestSetting> target = CmRef<PresetTestSetting>::adopt(new PresetTestSetting(5));
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(target.get(), &root, 1));
    value->setValue(2);
    // The empty name brings the dialog up again with the same proposal, the selected preset's
    // name, which gives two entries of "C".
    answerNameDialogs({"", "New"});
    EXPECT_TRUE(value->store("Title"));
    EXPECT_EQ(namesOf(*piano), (Names{"C", "New"}));
    // The selection was in Piano, so the new preset goes there as its second entry: offset 2 plus
    // 1 is 3.
    EXPECT_EQ(value->getValue(), 3);
    EXPECT_EQ(entryText(*value, 3), "Piano - New");
    EXPECT_EQ(proposals, (Names{"C", "C"}));

    // Cancelled: nothing stored.
    answerNameDialogs({nullptr});
    EXPECT_FALSE(value->store(nullptr));
    EXPECT_EQ(piano->getCount(), 2);
}

TEST_F(PresetListValueTest, RenamingToAnotherPresetsNameAsksAgainOrGivesUp)
{
    root.add(levelPreset(1), "A", true, -1);
    root.add(levelPreset(2), "B", true, -1);
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, 1));
    value->setValue(1);

    // Both answers collide with the first preset. Button 1 on the first alert brings the name
    // dialog back, and button 2 on the second gives up, so two dialogs and two alerts are used.
    answerNameDialogs({"A", "A"});
    responder.answerAlert(1);
    responder.answerAlert(2);
    EXPECT_FALSE(value->rename());
    EXPECT_EQ(proposals, (Names{"B", "B"}));
    EXPECT_EQ(
        responder.alerts,
        (Names(2, "There already is a preset named\n\"A\"!\nIt is read only. You can not overwrite it! [OK|Cancel]")));
    EXPECT_EQ(namesOf(root), (Names{"A", "B"}));

    // The same name: true, no question.
    answerNameDialogs({"B"});
    EXPECT_TRUE(value->rename());
    answerNameDialogs({"Bright"});
    EXPECT_TRUE(value->rename());
    EXPECT_EQ(namesOf(root), (Names{"A", "Bright"}));
    EXPECT_EQ(responder.alerts.size(), 2u);
}

TEST_F(PresetListValueTest, ALongNameIsCutInTheQuestion)
{
    root.add(levelPreset(1), std::string(3000, 'x').c_str(), true, -1);
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, 1));
    responder.answerAlert(2);
    // Button 2 of the question becomes kNameCancelled; nothing is stored by the check itself.
    EXPECT_EQ(value->checkName(&root, std::string(3000, 'x').c_str(), true), UPresetListValue::kNameCancelled);
    ASSERT_EQ(responder.alerts.size(), 1u);
    // The message is held to 1023 characters. The responder adds the button texts, 19 characters
    // with the space, so the whole entry has 1042.
    EXPECT_EQ(responder.alerts[0].size(), 1023u + std::string(" [Overwrite|Cancel]").size());
}

TEST_F(PresetListValueTest, RenamingByTextKeepsTheNameRules)
{
    root.add(levelPreset(1), "A", true, -1);
    root.add(levelPreset(2), "B", true, -1);
    root.add(levelPreset(3), "Fixed", false, -1);
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, 1));
    struct Case
    {
        int32_t selected;
        const char* text;
        bool result;
        Names names;
    };
    // Refused in turn: no selection, an empty name, a name in use and a read-only preset. A
    // preset's own name is accepted without a change. The cases share one list, so the one that
    // renames B comes last.
    for (const Case& c : {Case{-1, "X", false, {"A", "B", "Fixed"}}, Case{1, "", false, {"A", "B", "Fixed"}},
                          Case{1, "A", false, {"A", "B", "Fixed"}}, Case{2, "Free", false, {"A", "B", "Fixed"}},
                          Case{1, "B", true, {"A", "B", "Fixed"}}, Case{1, "Bass", true, {"A", "Bass", "Fixed"}}})
    {
        value->setValue(c.selected);
        EXPECT_EQ(value->renameTo(c.text), c.result) << c.selected << " " << c.text;
        EXPECT_EQ(namesOf(root), c.names) << c.text;
    }
    // The value's text setters take the same road.
    value->fromString("");
    // The empty text above and this name, which the third preset has, are turned down without a
    // question. That leaves "Brass" as the one change.
    value->setText("Fixed", false);
    value->fromString("Brass");
    EXPECT_EQ(namesOf(root), (Names{"A", "Brass", "Fixed"}));
    EXPECT_TRUE(value->isCurrentWritable());
    value->setValue(2);
    EXPECT_FALSE(value->isCurrentWritable());
}

TEST_F(PresetListValueTest, RemovingSelectsNothingAndKeepsReadOnlyPresets)
{
    root.add(levelPreset(1), "A", true, -1);
    root.add(levelPreset(2), "Fixed", false, -1);
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, 1));
    // Nothing is selected yet, so there is nothing to remove.
    EXPECT_FALSE(value->remove());
    value->setValue(1);
    // True does not mean that the preset is gone: "Fixed" is read-only and stays in the list, but
    // the selection is cleared all the same.
    EXPECT_TRUE(value->remove());
    EXPECT_EQ(value->getValue(), -1);
    value->setValue(0);
    EXPECT_TRUE(value->remove());
    EXPECT_EQ(namesOf(root), (Names{"Fixed"}));
}

TEST_F(PresetListValueTest, TheControllerAnswersItsNamesAndRunsItsCommands)
{
    root.add(levelPreset(1), "A", true, -1);
    root.add(levelPreset(2), "B", true, -1);
    // The controller takes over the reference the value was made with; the raw pointer stays
    // usable while the controller lives.
    UPresetListValue* value = new UPresetListValue(nullptr, &root, 1);
    CmRef<UPresetController> controller = CmRef<UPresetController>::adopt(new UPresetController(value));
    struct Case
    {
        const char* name;
        bool found;
    };
    // Names must match as a whole and in case: the menu text "Store Preset" is not found, nor is a
    // part of a name.
    for (const Case& c : {Case{"store preset", true}, Case{"remove preset", true}, Case{"rename preset", true},
                          Case{"Store Preset", false}, Case{"preset", false}, Case{"", false}})
        EXPECT_EQ(controller->getValue(c.name) != nullptr, c.found) << c.name;
    EXPECT_EQ(controller->getValue("preset list"), value);
    // Asking again gives the same object, so state such as the 1 left in the remove command below
    // is kept between calls.
    EXPECT_EQ(controller->getValue("store preset"), controller->getValue("store preset"));

    value->setValue(0);
    UValue* remove = controller->getValue("remove preset");
    // The command runs when its value is set with notification, and it works on the preset
    // selected in the list value at that moment.
    remove->setValueAndNotify(1);
    EXPECT_EQ(namesOf(root), (Names{"B"}));
    EXPECT_EQ(remove->getValue(), 1);  // not reset
    // Removing cleared the selection, so a preset has to be selected again before renaming; entry
    // 0 is now B.
    value->setValue(0);
    answerNameDialogs({"Bb"});
    controller->getValue("rename preset")->setValueAndNotify(1);
    EXPECT_EQ(namesOf(root), (Names{"Bb"}));
}

TEST_F(PresetListValueTest, TheControllerMakesThePresetControlView)
{
    UPresetListValue* value = new UPresetListValue(nullptr, &root, 1);
    CmRef<UPresetController> controller = CmRef<UPresetController>::adopt(new UPresetController(value));
    struct Case
    {
        const char* name;
        const char* style;
        bool made;
        uint32_t options;
    };
    // Without a style the options are 0x10001; "wordwrap" gives 0x10002, so the named style takes
    // the place of the low bit and is not added to it.
    for (const Case& c : {Case{"preset control", nullptr, true, 0x10001},
                          Case{"preset control", "wordwrap", true, 0x10002}, Case{"other", nullptr, false, 0}})
    {
        // In the cases without a style the attribute is absent altogether, not present with an
        // empty text.
        CmRef<FSkinAttributeList> attributes = CmRef<FSkinAttributeList>::adopt(
            c.style ? makeAttributes({{"name", c.name}, {"class", ""}, {"size", "10,20,100,18"}, {"style", c.style}})
                    : makeAttributes({{"name", c.name}, {"class", ""}, {"size", "10,20,100,18"}}));
        FControlNode node;
        node.readAttributes(*attributes);
        CmRef<UView> view = CmRef<UView>::adopt(controller->createView(&node, nullptr));
        ASSERT_EQ(view != nullptr, c.made) << c.name;
        if (!view)
            continue;
        UPresetOptionMenu* menu = cmCast<UPresetOptionMenu>(view.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getOptions(), c.options);
        // The menu shares the controller's own value, so a choice in it acts on the same list and
        // selection.
        EXPECT_EQ(menu->getValue(), value);
        // The node gives origin and extent, the rect two corners: 10 + 100 is 110 and 20 + 18 is
        // 38.
        EXPECT_EQ(dialogtest::box(menu->getRect()), (std::vector<int32_t>{10, 20, 110, 38}));
    }
}

}  // namespace
