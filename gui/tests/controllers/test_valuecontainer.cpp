/*
 * Exercises UValueContainer, which registers values under a name and a tag, and UValueActivator,
 * which switches a group of values and undoes its own changes. Values are bound to an EditLog as
 * their controller, so each notified edit leaves a line with tag and text, while quiet setters
 * leave none. The tests use this to tell silent changes from announced ones, then send the values
 * through settings groups and attribute trees and back. Entries that are plain objects and no
 * values are mixed in to show where they are passed over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/controllers/uvalueactivator.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/kinds/gcommandvalue.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "io/settings/defaults/fdefaults.h"

using valuetest::Log;
using valuetest::textOf;

namespace
{

// The controller object of the values: logs "<tag> <text>" for each edit.
class EditLog : public CmObject
{
public:
    // The cast assumes that every subject is a UValue, so this log may be used as the controller
    // of values only.
    void update(CmObject* subject, int32_t) override
    {
        UValue* value = static_cast<UValue*>(subject);
        log.push_back(std::to_string(value->getTag()) + " " + textOf(*value));
    }
    // Hands over the lines and leaves the log empty, so each check sees just the edits made since
    // the one before.
    Log take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }
    Log log;
};

std::string text(const char* value)
{
    return value ? value : "(null)";
}

}  // namespace

TEST(ValueContainer, RegistrationMakesEachKindAndBindsIt)
{
    EditLog edits;
    UValueContainer container;
    struct Case
    {
        UValue* value;
        const char* className;
        int32_t max;
    };
    // A braced list is evaluated from left to right, so each row's value is registered at the
    // row's own index and its tag is index + 1. The loop below relies on both. The string list has
    // no entries yet, which gives it a maximum of -1.
    const Case cases[] = {
        {container.addBoolValue(&edits, 1, "bool"), "UValue", 1},
        {container.addIntValue(-5, 5, &edits, 2, "int"), "UIntValue", 5},
        {container.addIntDefValue(0, 9, 4, &edits, 3, "intDef"), "UIntDefValue", 9},
        {container.addFloatValue(0.0f, 2.0f, &edits, 4, "float"), "UFloatValue", 2},
        {container.addFloatDefValue(0.0f, 3.0f, 1.5f, &edits, 5, "floatDef"), "UFloatDefValue", 3},
        {container.addStringValue(&edits, 6, "string"), "UStringValue", 1},
        {container.addStringListValue(&edits, 7, "list"), "UStringListValue", -1},
        {container.addProxyValue(&edits, 8, "proxy"), "UValueProxy", 1},
        {container.addAliasValue(&edits, 9, "alias"), "UAliasValue", 1},
    };
    int32_t index = 0;
    for (const Case& c : cases)
    {
        ASSERT_NE(c.value, nullptr);
        EXPECT_STREQ(c.value->getClassName(), c.className);
        EXPECT_EQ(c.value->getMax(), c.max) << c.className;
        EXPECT_EQ(c.value->getController(), &edits) << c.className;
        EXPECT_EQ(c.value->getTag(), index + 1) << c.className;
        // The EditLog lives on the stack, so a value that owned its controller would release an
        // object it must not.
        EXPECT_EQ(c.value->getFlags() & UValue::kOwnsController, 0u);
        EXPECT_EQ(container.getValueAt(index), c.value);
        EXPECT_EQ(container.getValue(container.getNameAt(index)), c.value);
        index++;
    }
    EXPECT_EQ(container.getCount(), 9);

    // Without a controller only the tag is set.
    UValue* untied = container.addValue(new UIntValue(0, 3), nullptr, 12, "untied");
    EXPECT_EQ(untied->getController(), nullptr);
    EXPECT_EQ(untied->getTag(), 12);

    container.setValueAndNotifyByTag(2, 3);
    container.setTextByName("string", "abc");
    container.toggleByTag(1);
    container.toggleByName("bool");
    // The two toggles reach the same value, once by tag and once by name, so it goes on and then
    // off again. Each of the four calls notifies the controller exactly once.
    EXPECT_EQ(edits.take(), (Log{"2 3", "6 abc", "1 On", "1 Off"}));
}

TEST(ValueContainer, CommandValueIsBoundToTheRegisteredCommand)
{
    // Static, so that the lookup lambda can name it without a capture.
    static CmObject command;
    // The lookup is shared state outside the container, so the earlier one is kept and put back
    // before the checks; otherwise later tests would run with this one.
    GCommandValue::CommandLookup previous = GCommandValue::setCommandLookup(
        [](const char* category, const char* name) -> CmObject*
        { return std::strcmp(category, "Edit") == 0 && std::strcmp(name, "Undo") == 0 ? &command : nullptr; });
    UValueContainer container;
    UValue* found = container.addCommandValue("Edit", "Undo", "undo");
    UValue* missing = container.addCommandValue("Edit", "Redo", "redo");
    GCommandValue::setCommandLookup(previous);
    // Still bound after the old lookup is back, so the command was resolved when the value was
    // added.
    EXPECT_EQ(found->getController(), &command);
    EXPECT_EQ(found->getTag(), 0);
    EXPECT_EQ(found->getMax(), 1);
    // A command that is not found still gives a registered value, just without a controller.
    EXPECT_EQ(missing->getController(), nullptr);
    EXPECT_EQ(container.getValue("redo"), missing);
}

TEST(ValueContainer, LookupsFindTheFirstEntry)
{
    UValueContainer container;
    UValue* first = container.addIntValue(0, 9, nullptr, 7, "level");
    // Shares both name and tag with the first value, so from here on it can be reached only by its
    // index or its pointer.
    UValue* second = container.addIntValue(0, 9, nullptr, 7, "level");
    UValue* unnamed = container.addBoolValue(nullptr, 3, "");
    UValue* nullName = container.addBoolValue(nullptr, 4, nullptr);
    CmObject* object = container.addObject(new CmString("not a value"), "object");
    UValue* zero = container.addBoolValue(nullptr, 0, "zero");

    EXPECT_EQ(container.findValue("level"), first);
    EXPECT_EQ(container.findValue("Level"), nullptr);
    // Two entries have an empty name, yet an empty or null name finds neither of them.
    EXPECT_EQ(container.findValue(""), nullptr);
    EXPECT_EQ(container.findValue(nullptr), nullptr);
    EXPECT_EQ(container.findValueByTag(7), first);
    EXPECT_EQ(container.findValueByTag(99), nullptr);
    EXPECT_EQ(container.indexOf(second), 1);
    EXPECT_EQ(container.indexOf(nullptr), -1);
    // Index 2 exists but has an empty name, and index 6 is past the six entries; getNameAt gives
    // null for both. getNameOf keeps them apart by giving an empty text for an unnamed value.
    EXPECT_EQ(text(container.getNameAt(2)), "(null)");
    EXPECT_EQ(text(container.getNameAt(6)), "(null)");
    EXPECT_EQ(text(container.getNameOf(unnamed)), "");
    // A null name was stored as an empty one.
    EXPECT_EQ(text(container.getNameOf(nullName)), "");
    EXPECT_EQ(text(container.getNameOf(second)), "level");
    EXPECT_EQ(text(container.getNameOfTag(4)), "");
    EXPECT_EQ(text(container.getNameOfTag(7)), "level");
    EXPECT_EQ(text(container.getNameOfTag(99)), "(null)");

    // An object that is no value is found by name only, never as a value.
    EXPECT_EQ(container.findValue("object"), object);
    EXPECT_EQ(container.getValue("object"), nullptr);
    EXPECT_EQ(container.getValueAt(4), nullptr);
    // The object at index 4 comes before this value and has no tag to compare, so the search must
    // pass over it to reach zero at index 5.
    EXPECT_EQ(container.findValueByTag(0), zero);
    container.enableAll(false);
    EXPECT_FALSE(zero->isEnabled());
    EXPECT_FALSE(first->isEnabled());

    // A copy clones every value and name.
    UValueContainer copy(container);
    ASSERT_EQ(copy.getCount(), container.getCount());
    // The copy holds its own value with the same tag, so removeAll on the original below leaves
    // the copy's entries in place.
    EXPECT_NE(copy.getValue("level"), first);
    EXPECT_EQ(copy.getValue("level")->getTag(), 7);
    EXPECT_NE(copy.findValue("object"), object);
    container.removeAll();
    EXPECT_EQ(container.getCount(), 0);
    EXPECT_EQ(container.findValue("level"), nullptr);
    EXPECT_NE(copy.findValue("level"), nullptr);
}

TEST(ValueContainer, AccessByTagAndByNameAppliesToTheValueFound)
{
    EditLog edits;
    UValueContainer container;
    UValue* count = container.addIntValue(0, 10, &edits, 1, "count");
    // The add method returns a UValue pointer; the casts here rest on the class names that the
    // registration test checks.
    UFloatValue* gain = static_cast<UFloatValue*>(container.addFloatValue(0.0f, 4.0f, &edits, 2, "gain"));
    UStringValue* label = static_cast<UStringValue*>(container.addStringValue(&edits, 3, "label"));
    UValueProxy* proxy = container.addProxyValue(nullptr, 4, "proxy");

    container.setValueByTag(1, 4);
    container.setValueByName("count", 6);
    container.setFloatByTag(2, 1.5f);
    container.setStringByName("label", "text");
    // These setters change the value without telling the controller, so the log stays empty.
    EXPECT_EQ(edits.take(), Log{});
    EXPECT_EQ(container.getValueByTag(1), 6);
    EXPECT_EQ(container.getValueByName("count"), 6);
    // A 6 in the range 0 to 10 is 0.6 of the way, and setting 0.3 below brings the value to 3.
    EXPECT_FLOAT_EQ(container.getNormalizedByTag(1), 0.6f);
    container.setNormalizedByTag(1, 0.3f);
    EXPECT_EQ(count->getValue(), 3);

    // The float forms only read and write float values.
    EXPECT_FLOAT_EQ(container.getFloatByTag(2), 1.5f);
    EXPECT_FLOAT_EQ(container.getFloatByName("gain"), 1.5f);
    // On a value of another kind, or on none, the form by tag answers -1 and the form by name
    // answers 0. A caller cannot tell these from a real reading of the same number.
    EXPECT_FLOAT_EQ(container.getFloatByTag(1), -1.0f);
    EXPECT_FLOAT_EQ(container.getFloatByName("count"), 0.0f);
    EXPECT_FLOAT_EQ(container.getFloatByTag(99), -1.0f);
    EXPECT_FLOAT_EQ(container.getFloatByName("none"), 0.0f);
    container.setFloatByName("count", 2.0f);
    container.setStringByTag(1, "9");
    // Neither call took effect: the float setter skips an integer value, and the string setter
    // skips a value that is no string, even though "9" could be read as a number.
    EXPECT_EQ(count->getValue(), 3);
    container.setFloatByName("gain", 2.5f);
    container.setStringByTag(3, "other");
    EXPECT_FLOAT_EQ(gain->getFloat(), 2.5f);
    EXPECT_EQ(textOf(*label), "other");

    // Filled beforehand to show that a failed lookup leaves the caller's text as it was and does
    // not clear it.
    FString out("kept");
    container.getTextByTag(99, out);
    EXPECT_STREQ(out.text(), "kept");
    container.getTextByName("label", out);
    EXPECT_STREQ(out.text(), "other");
    container.getTextByTag(1, out);
    EXPECT_STREQ(out.text(), "3");

    // The last argument decides whether the controller hears of the change: "5" goes in silently
    // and "7" is logged. setTextByTag has no such switch and logs the "8".
    container.setTextQuietByTag(1, "5", false);
    EXPECT_EQ(edits.take(), Log{});
    container.setTextQuietByTag(1, "7", true);
    container.setTextByTag(1, "8");
    EXPECT_EQ(edits.take(), (Log{"1 7", "1 8"}));

    container.enableValueByTag(1, false);
    container.enableValueByName("gain", false);
    EXPECT_FALSE(count->isEnabled());
    EXPECT_FALSE(gain->isEnabled());
    EXPECT_EQ(container.getProxyByTag(4), proxy);
    // Tag 1 does exist, but its value is no proxy, so the answer is null and not a wrongly cast
    // pointer.
    EXPECT_EQ(container.getProxyByTag(1), nullptr);

    // Nothing found: nothing happens.
    container.setValueAndNotifyByName("none", 1);
    container.toggleByTag(99);
    EXPECT_EQ(edits.take(), Log{});
    EXPECT_EQ(container.getValueByName("none"), 0);
    EXPECT_FLOAT_EQ(container.getNormalizedByTag(99), 0.0f);
}

TEST(ValueContainer, SettingsGroupsKeepEachKind)
{
    EditLog edits;
    UValueContainer container;
    container.addStringValue(&edits, 1, "name");
    container.addFloatDefValue(0.0f, 10.0f, 1.0f, &edits, 2, "gain");
    UStringListValue* list = static_cast<UStringListValue*>(container.addStringListValue(&edits, 3, "choice"));
    container.addIntValue(0, 100, &edits, 4, "count");
    container.addObject(new CmString("skipped"), "object");
    // The closing null marks the end of the array. With three entries the list takes the values 0
    // to 2.
    const char* entries[] = {"a", "b", "c", nullptr};
    list->addStrings(entries);

    container.setStringByName("name", "Grand");
    container.setFloatByName("gain", 2.5f);
    list->setValue(2);
    container.setValueByName("count", 42);
    FDefaults group("Test");
    // The CmString entry is skipped without making the whole store fail; its key is missing from
    // the group afterwards.
    EXPECT_TRUE(container.storeToDefaults(group));
    EXPECT_STREQ(group.getString("name"), "Grand");
    double gain = 0.0;
    EXPECT_TRUE(group.getFloat("gain", &gain));
    // An exact comparison holds because 2.5 has an exact form in float as well as in double.
    EXPECT_DOUBLE_EQ(gain, 2.5);
    // The list is stored as the index of its choice and not as the text "c".
    EXPECT_EQ(group.getInt("choice"), 2);
    EXPECT_EQ(group.getInt("count"), 42);
    EXPECT_EQ(group.getString("object"), nullptr);

    // The copied values keep edits as their controller. The resets that follow are quiet, so the
    // log checked below holds only what loading announced, in the order of registration.
    UValueContainer other(container);
    other.setStringByName("name", "");
    other.setFloatByName("gain", 0.0f);
    other.setValueByName("choice", 0);
    other.setValueByName("count", 0);
    EXPECT_TRUE(other.loadFromDefaults(group));
    EXPECT_EQ(other.getValueByName("choice"), 2);
    EXPECT_EQ(other.getValueByName("count"), 42);
    EXPECT_FLOAT_EQ(other.getFloatByName("gain"), 2.5f);
    EXPECT_EQ(edits.take(), (Log{"1 Grand", "2 2.5000", "3 c", "4 42"}));

    struct Case
    {
        const char* name;
        const char* key;
        bool stored;
    };
    // A null key falls back to the value's own name, while an empty key is refused. A null name,
    // an unknown name and an object that is no value store nothing.
    const Case cases[] = {
        {"count", nullptr, true},  {"count", "copy", true},  {"count", "", false},
        {nullptr, nullptr, false}, {"none", nullptr, false}, {"object", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(container.storeValueByName(c.name, group, c.key), c.stored) << text(c.name) << text(c.key);
    EXPECT_EQ(group.getInt("copy"), 42);
    EXPECT_TRUE(other.loadValueByName("count", group, "copy"));
    // A key that the group does not hold makes the load report false.
    EXPECT_FALSE(other.loadValueByName("count", group, "missing"));
    EXPECT_FALSE(other.loadValueByName(nullptr, group, "copy"));
}

TEST(ValueContainer, LoadingStopsAtTheFirstMissingKey)
{
    UValueContainer container;
    UValue* a = container.addIntValue(0, 9, nullptr, 1, "A");
    UValue* b = container.addIntValue(0, 9, nullptr, 2, "B");
    UValue* c = container.addIntValue(0, 9, nullptr, 3, "C");
    FDefaults group("Test");
    group.setInt("A", 5);
    // C has a stored 7, but the load goes in order of registration and ends at B, whose key is
    // missing. A has already become 5 by then and keeps it, so a failed load can leave the
    // container partly changed.
    group.setInt("C", 7);
    EXPECT_FALSE(container.loadFromDefaults(group));
    EXPECT_EQ(a->getValue(), 5);
    EXPECT_EQ(b->getValue(), 0);
    EXPECT_EQ(c->getValue(), 0);
}

TEST(ValueContainer, AttributeTreesBringBackEveryKindAndTellTheController)
{
    EditLog edits;
    UValueContainer container;
    container.addStringValue(&edits, 1, "name");
    container.addFloatValue(0.0f, 10.0f, &edits, 2, "gain");
    UStringListValue* list = static_cast<UStringListValue*>(container.addStringListValue(&edits, 3, "choice"));
    const char* entries[] = {"a", "b", "c", nullptr};
    list->addStrings(entries);
    container.setStringByName("name", "Upright");
    container.setFloatByName("gain", 7.25f);
    list->setValue(1);

    FAttributes attributes;
    container.storeToAttributes(attributes);
    // Added after the store, so the tree has no entry for it. The restore still reports true and
    // leaves its 3 alone, where loadFromDefaults would have stopped with false.
    container.addIntValue(0, 9, &edits, 4, "absent");
    EXPECT_STREQ(attributes.getCString("name"), "Upright");
    EXPECT_EQ(attributes.getInt64("choice"), 1);

    container.setStringByName("name", "");
    container.setFloatByName("gain", 0.0f);
    list->setValue(0);
    container.setValueByName("absent", 3);
    EXPECT_TRUE(container.restoreFromAttributes(attributes));
    EXPECT_EQ(container.getValueByName("absent"), 3);
    // The resets were quiet, so these lines come from the restore alone. Nothing is logged for tag
    // 4, since that value was not touched.
    EXPECT_EQ(edits.take(), (Log{"1 Upright", "2 7.2500", "3 b"}));
}

TEST(ValueContainer, ActivatorRestoresOnlyWhatItChanged)
{
    UValueContainer container;
    UValue* first = container.addBoolValue(nullptr, 1, "first");
    UValue* second = container.addBoolValue(nullptr, 2, "second");
    UValue* third = container.addBoolValue(nullptr, 3, "third");
    container.addObject(new CmString("skipped"), "object");
    // Two of the three values are off beforehand, so switching all off changes only second, and
    // only second may be switched on again by restore.
    first->setEnabled(false);
    third->setEnabled(false);

    UValueActivator activator;
    activator.addAll(container);
    activator.add(nullptr);
    // Neither the CmString in the container nor the null pointer was listed.
    EXPECT_EQ(activator.getCount(), 3);
    activator.setEnabled(false);
    EXPECT_FALSE(second->isEnabled());
    {
        // A copy lists the same values and remembers the same change.
        UValueActivator copy(activator);
        EXPECT_EQ(copy.getCount(), 3);
        copy.restore();
        EXPECT_TRUE(second->isEnabled());
        // Switched off by hand so that the activator's own restore has something to do. That it
        // still works shows that the copy's restore did not use up the original's record.
        second->setEnabled(false);
    }
    activator.restore();
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());
    EXPECT_FALSE(third->isEnabled());

    // Only the last call counts, and a restore is done once.
    activator.setEnabled(true);  // enables the first and the third
    activator.setEnabled(true);  // changes nothing
    // The second call found everything on already and replaced the record of the first with an
    // empty one. Nothing is undone, so first and third stay on although they began switched off.
    activator.restore();
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(third->isEnabled());
    activator.setEnabled(false);
    activator.restore();
    // The restore before this line used up the record. Switching first off by hand and restoring
    // again must leave it off; a record that was still held would turn it on.
    first->setEnabled(false);
    activator.restore();
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());
}
