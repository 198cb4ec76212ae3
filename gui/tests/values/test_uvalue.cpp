/*
 * Checks what the values have in common: storing, announcing, controllers, edit brackets, text
 * forms, defaults, cloning and storage. The plain value is an on/off switch, and integer, float
 * and text values are used where a range or another form is needed. Two audiences are kept apart
 * throughout: dependents hear of changes, at once or after deliverDeferred(), while controllers
 * hear of operations that are meant to notify. Listeners and plug-in controllers log what they
 * receive and carry reference counts, so a test can also see who still holds them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "base/text/cmstring.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uplugtarget.h"
#include "gui/values/uvalue.h"

using valuetest::deliverDeferred;
using valuetest::Dependent;
using valuetest::Listener;
using valuetest::Log;
using valuetest::PlugController;

// ----- state and announcements ------------------------------------------------------------

TEST(UValue, IsAnEnabledOffSwitchThatAnnouncesOnlyRealChanges)
{
    CmRef<UValue> value = CmRef<UValue>::adopt(new UValue);
    EXPECT_EQ(value->getFlags(), 0x201u);
    EXPECT_EQ(value->getTag(), 0);
    EXPECT_EQ(value->getController(), nullptr);
    EXPECT_EQ(value->getRefCount(), 1);

    value->setSyncNotify(true);
    Dependent dependent(*value);
    // The switch knows only off and on, so 5 is stored as 1, and the notice carries the stored
    // value.
    value->setValue(5);
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(dependent.take(), (Log{"update 1 1"}));

    value->setValue(0);
    // The second 0 changes nothing, and the log below therefore holds one entry for two calls.
    value->setValue(0);
    EXPECT_EQ(dependent.take(), (Log{"update 0 1"}));

    // The value is enabled from the start, so this is no change. Disabling it is one, and it is
    // announced with the usual change message although the number stays 0.
    value->setEnabled(true);
    EXPECT_TRUE(dependent.take().empty());
    value->setEnabled(false);
    EXPECT_EQ(dependent.take(), (Log{"update 0 1"}));
}

TEST(UValue, DependentsHearAtOnceWhenSynchronousLaterOnceWhenDeferredAndNeverWhenMuted)
{
    UIntValue value(0, 10);
    Dependent dependent(value);

    // Deferred: nothing until the delivery, then one notice for three changes.
    value.setValue(1);
    value.setValue(2);
    value.setValue(3);
    EXPECT_TRUE(dependent.take().empty());
    deliverDeferred();
    // The notice is read at delivery time, so it shows the last value, 3, and not the one that
    // queued it.
    EXPECT_EQ(dependent.take(), (Log{"update 3 1"}));

    // Synchronous: before the setter returns.
    value.setSyncNotify(true);
    value.setValue(4);
    EXPECT_EQ(dependent.take(), (Log{"update 4 1"}));

    // Muted: nothing, whatever the mode, and nothing queued either.
    value.setNotifying(false);
    value.setValue(5);
    // Back to deferred while still muted, so that both ways of announcing are covered. The
    // delivery that follows would reveal a notice queued in spite of the muting.
    value.setSyncNotify(false);
    value.setValue(6);
    deliverDeferred();
    EXPECT_TRUE(dependent.take().empty());
    // Muting silences the notices only; the value itself is stored as usual.
    EXPECT_EQ(value.getValue(), 6);
}

TEST(UValue, DestroyedValueSaysGoodbyeAtOnceAndItsQueuedNoticeNeverArrives)
{
    Listener listener;
    Listener owned;
    Listener borrowed;
    owned.addRef();  // kept by the test to watch the value let go of it
    {
        UIntValue value(0, 10);
        value.addDependent(&listener);
        value.setValue(3);  // queued
        // With true the value takes over the reference added above and releases it when it is
        // destroyed. The other controller is handed over with false, so its count must stay
        // untouched.
        value.setController(&owned, 0, true);
        UIntValue other(0, 1);
        other.setController(&borrowed, 0, false);
    }
    // Message 2 is the goodbye and arrives during destruction, without a delivery. The queued
    // change to 3 is dropped with the value and appears neither here nor after the delivery below.
    EXPECT_EQ(listener.take(), (Log{"update 0 2"}));
    deliverDeferred();
    EXPECT_TRUE(listener.take().empty());
    EXPECT_EQ(owned.getRefCount(), 1);
    EXPECT_EQ(borrowed.getRefCount(), 1);
}

// ----- the controller -------------------------------------------------------------------

TEST(UValue, ControllerHearsOnlyTheNotifyingOperations)
{
    UIntValue value(0, 100);
    Listener controller;
    EXPECT_FALSE(value.setController(&controller, 7, false));
    EXPECT_EQ(value.getTag(), 7);

    // These four edits go through setters that are silent, or told to be so by false. The value
    // really moves, from 10 over 11 and 50 to 20, but the controller's log stays empty.
    value.setValue(10);
    value.setIntValue(11, false);
    value.setNormalizedValue(0.5f, false);
    value.setText("20", false);  // reaches the value, not the controller
    EXPECT_EQ(value.getValue(), 20);
    EXPECT_TRUE(controller.take().empty());
    EXPECT_EQ(value.getController(), &controller);

    value.setValueAndNotify(20);  // even without a change
    value.setIntValue(30, true);
    value.setText("5+", true);
    value.increment();
    value.setFromValue(nullptr);
    // Four entries for five calls: 20 is reported without a change, 30 is set, "5+" adds 5 to give
    // 35, increment() makes 36, and a null source is ignored without a report.
    EXPECT_EQ(controller.take(), (Log{"update 20 1", "update 30 1", "update 35 1", "update 36 1"}));
}

TEST(UValue, SettingTheSameOwnedControllerAgainKeepsItAlive)
{
    Listener controller;  // the test holds its first reference
    {
        UValue value;
        controller.addRef();
        value.setController(&controller, 0, true);
        // Every hand-over with true passes one reference, so the count is 3 for a moment. The
        // value must give one back while keeping the controller it already has, which leaves one
        // for the test and one for the value.
        controller.addRef();  // handed over once more
        value.setController(&controller, 0, true);
        EXPECT_EQ(controller.getRefCount(), 2);
        EXPECT_EQ(value.getFlags() & UValue::kOwnsController, UValue::kOwnsController);
    }
    EXPECT_EQ(controller.getRefCount(), 1);
}

TEST(UValue, ResetToDefaultBracketsTheEditForThePlugIn)
{
    PlugController plugIn(true);
    UIntDefValue value(0, 10, 3);
    value.setValue(7);
    // Without this option a reset would not be wrapped in begin and end messages by itself.
    value.setEditBracketing(true);
    value.setPlugController(&plugIn, 9);
    ASSERT_NE(value.getFlags() & UValue::kPlugEdit, 0u);

    EXPECT_TRUE(value.resetToDefault());
    // The bracket opens on the old value, 7, which is also sent once as a change. Then comes the
    // default, 3, and the bracket closes on it; a last report of 3 follows after the end. Tag 9 is
    // the one given with the plug-in controller.
    EXPECT_EQ(plugIn.take(), (Log{"begin 7", "changed 7 tag 9", "changed 3 tag 9", "end 3", "changed 3 tag 9"}));
    EXPECT_FALSE(value.isEditing());

    // At the default: true, nothing sent.
    EXPECT_TRUE(value.resetToDefault());
    EXPECT_TRUE(plugIn.take().empty());

    // Without a default: false, nothing changed.
    UIntValue plain(0, 10);
    plain.setValue(4);
    EXPECT_FALSE(plain.resetToDefault());
    EXPECT_EQ(plain.getValue(), 4);

    value.setPlugController(nullptr, 0);
    EXPECT_EQ(value.getController(), nullptr);
    // Taking the controller away leaves no reference to the plug-in behind.
    EXPECT_EQ(plugIn.count, 1);
}

TEST(UValue, EditBracketsReachOnlyAPlugInThatHandlesEdits)
{
    struct Case
    {
        bool withEditHandler;
        Log expected;
    };
    // The same steps are run against both kinds of plug-in: without an edit handler just the
    // change itself arrives, since there is nobody to take the begin and end.
    const Case cases[] = {
        {true, {"begin 0", "changed 1 tag 4", "end 1"}},
        {false, {"changed 1 tag 4"}},
    };
    for (const Case& c : cases)
    {
        PlugController plugIn(c.withEditHandler);
        UValue value;
        value.setPlugController(&plugIn, 4);
        value.setEditState(true);
        EXPECT_TRUE(value.getEditState());
        value.setValueAndNotify(1);
        value.setEditState(false);
        EXPECT_EQ(plugIn.take(), c.expected) << c.withEditHandler;
        // The value is still attached here, so the link holds no reference on the plug-in, and any
        // taken during the edit has been given back.
        EXPECT_EQ(plugIn.count, 1);
    }

    // A plain controller gets no edit messages: the brackets only mark.
    Listener controller;
    UValue value;
    value.setController(&controller, 0, false);
    value.beginEdit();
    // The editing mark is kept by the value itself and does not depend on a controller that
    // understands edits.
    EXPECT_TRUE(value.isEditing());
    value.endEdit();
    EXPECT_TRUE(controller.take().empty());
}

TEST(UPlugTarget, PassesEditsOfValuesOnlyAndHandlesTheTwoEditMessages)
{
    PlugController plugIn(true);
    CmRef<UPlugTarget> target = CmRef<UPlugTarget>::adopt(new UPlugTarget(&plugIn));
    CmString notAValue("x");
    // The sender is checked before it is used: a string object is no value, so nothing is passed
    // on.
    target->update(&notAValue, 1);
    EXPECT_TRUE(plugIn.take().empty());

    UIntValue value(0, 9);
    value.setValue(5);
    value.setTag(2);
    target->update(&value, 0);
    EXPECT_EQ(plugIn.take(), (Log{"changed 5 tag 2"}));

    FMessage other("Other");
    // 0 means the message was not handled; the two edit messages answer 1.
    EXPECT_EQ(target->handleMessage(&other), 0);
    FMessage withoutValue("BeginEdit");
    // The message name alone decides the answer: without a value there is nothing to begin, yet it
    // counts as handled. The log checked below holds only the "end 5", so the plug-in was not
    // called for this one.
    EXPECT_EQ(target->handleMessage(&withoutValue), 1);
    FMessage end("EndEdit");
    end.setObject("Value", &value, 0);
    EXPECT_EQ(target->handleMessage(&end), 1);
    EXPECT_EQ(plugIn.take(), (Log{"end 5"}));
    EXPECT_EQ(plugIn.count, 1);
}

// ----- text forms ---------------------------------------------------------------------------

TEST(UValue, TextOfAnotherValueLeavesValueDependentsAndControllerAlone)
{
    struct Case
    {
        UValue* value;
        int32_t other;
        float normalized;
        const char* otherText;
        const char* normalizedText;
        const char* ownText;
    };
    UIntValue number(0, 100);
    number.setValue(42);
    UFloatValue fraction(0.0f, 10.0f);
    fraction.setPrecision(2);
    fraction.setFloat(2.75f);
    UValue flag;
    // An integer of 150 is held to the range and reads "100", and 0.25 of 0 to 100 reads "25". The
    // float value writes two decimals, so 3 becomes "3.00" and half of its range "5.00". The
    // switch turns 7 into "On". The last column is the value's own text, which must come out
    // unchanged after the other two.
    const Case cases[] = {
        {&number, 150, 0.25f, "100", "25", "42"},
        {&fraction, 3, 0.5f, "3.00", "5.00", "2.75"},  // the fraction survives
        {&flag, 7, 0.0f, "On", "Off", "Off"},
    };
    for (const Case& c : cases)
    {
        Listener controller;
        c.value->setController(&controller, 0, false);
        // Synchronous, so that even a change made and undone while the text is formed would leave
        // an entry in the log.
        c.value->setSyncNotify(true);
        Dependent dependent(*c.value);
        FString text;
        c.value->valueToString(c.other, text);
        EXPECT_STREQ(text.text(), c.otherText);
        c.value->normalizedToString(c.normalized, text);
        EXPECT_STREQ(text.text(), c.normalizedText);
        c.value->getDisplayText(text);
        EXPECT_STREQ(text.text(), c.ownText);
        EXPECT_TRUE(dependent.take().empty());
        EXPECT_TRUE(controller.take().empty());
        // A value left muted would still pass the checks above but never announce anything again.
        EXPECT_EQ(c.value->getFlags() & UValue::kMuted, 0u);
        // The values outlive this turn of the loop and the controller does not, so it has to be
        // detached before it goes out of scope.
        c.value->setController(nullptr, 0, false);
    }
}

TEST(UValue, CTextFormsAreBoundedAndTerminated)
{
    const std::string longText(200, 'x');
    UStringValue value(longText.c_str());

    char buffer[256];
    std::memset(buffer, '#', sizeof(buffer));
    value.toCString(buffer);
    // toCString() is given no size and stops after 127 characters and the terminator, so callers
    // need 128 bytes. The '#' filling makes a missing terminator show up as extra text.
    EXPECT_EQ(std::string(buffer), longText.substr(0, 127));

    int32_t size = 0;
    // With a null buffer only the needed size is reported, terminator included: 200 + 1.
    value.getText(nullptr, &size);
    EXPECT_EQ(size, 201);

    std::memset(buffer, '#', sizeof(buffer));
    // The size counts the terminator too: 5 leaves room for four letters, and the byte after them,
    // at index 5, must still be the filling.
    size = 5;
    value.getText(buffer, &size);
    EXPECT_STREQ(buffer, "xxxx");
    EXPECT_EQ(buffer[5], '#');

    // Without a size there is no limit, so the buffer must hold the whole text; 201 bytes fit in
    // the 256 here.
    value.getText(buffer, nullptr);
    EXPECT_EQ(std::string(buffer), longText);

    UStringValue empty;
    empty.getText(nullptr, &size);
    EXPECT_EQ(size, 1);
    empty.getText(nullptr, nullptr);  // nothing to do

    // The base value reads "On" only when given exactly that text.
    UValue flag;
    // "On" comes first, so the value is 1 when "on" is tried and has to be switched off by it.
    for (const char* text : {"On", "on", "Onward", ""})
    {
        flag.setText(text, true);
        EXPECT_EQ(flag.getValue(), std::strcmp(text, "On") == 0 ? 1 : 0) << text;
    }
    flag.setValue(1);
    // Null is not treated as some other text: the value stays on instead of going to 0.
    flag.setText(nullptr, true);
    EXPECT_EQ(flag.getValue(), 1);
}

// ----- defaults, options, normalised form ------------------------------------------------------

TEST(UValue, DefaultsOptionsAndTheBaseNormalisedForm)
{
    struct Case
    {
        float given;
        int32_t stored;
    };
    // The results fit adding one half and cutting off the fraction: 2.5 gives 3, 2.49 gives 2, and
    // -0.7 becomes -0.2 and so 0, where rounding to the nearest would give -1.
    for (const Case& c : {Case{2.5f, 3}, Case{-0.7f, 0}, Case{2.49f, 2}})
    {
        UIntDefValue value(-10, 10, 1);
        EXPECT_TRUE(value.setDefaultFloat(c.given));
        // 99 lies outside the range, so finding the right number proves that getDefault() wrote to
        // it.
        int32_t stored = 99;
        EXPECT_TRUE(value.getDefault(stored));
        EXPECT_EQ(stored, c.stored) << c.given;
        float read = 0.0f;
        EXPECT_TRUE(value.getDefaultFloat(read));
        EXPECT_EQ(read, float(c.stored));
    }
    UValue plain;
    float untouched = 5.0f;
    // A plain value has no default: both calls refuse, and the caller's variable is not written.
    EXPECT_FALSE(plain.setDefaultFloat(1.0f));
    EXPECT_FALSE(plain.getDefaultFloat(untouched));
    EXPECT_EQ(untouched, 5.0f);

    plain.setOption(1, true);
    plain.setOption(2, true);
    plain.setOption(3, true);
    EXPECT_TRUE(plain.isEditBracketing());
    EXPECT_TRUE(plain.getOption(2));
    EXPECT_FALSE(plain.getOption(3));
    // Options 1 and 2 each add a bit to the 0x201 of a fresh value. Option 3 is unknown and leaves
    // no trace in the flags.
    EXPECT_EQ(plain.getFlags(), 0x6201u);
    // Only the low part of the number is kept, so the 0x30 is lost and 5 remains.
    plain.setSubType(0x35);
    EXPECT_EQ(plain.getSubType(), 5);

    // Truncation, and 0 for an empty range.
    plain.setNormalized(0.999f);
    EXPECT_EQ(plain.getValue(), 0);
    plain.setNormalized(1.0f);
    EXPECT_EQ(plain.getNormalized(), 1.0f);
    UIntValue empty(4, 4);
    // Minimum and maximum are equal, so there is no span to divide by, and 0 is the agreed answer.
    EXPECT_EQ(empty.getNormalized(), 0.0f);
}

// ----- copies -------------------------------------------------------------------------------

TEST(UValue, CloneCopiesTheFieldsAndHoldsItsOwnReferenceOnAnOwnedController)
{
    Listener* controller = new Listener;
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 50));
    value->setValue(20);
    // The value becomes the owner of the only reference, so the test must not release the
    // controller itself.
    value->setController(controller, 12, true);
    value->setEditBracketing(true);

    CmRef<CmObject> copy = CmRef<CmObject>::adopt(value->clone());
    UIntValue* clone = cmCast<UIntValue>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getValue(), 20);
    EXPECT_EQ(clone->getMax(), 50);
    EXPECT_EQ(clone->getTag(), 12);
    EXPECT_EQ(clone->getFlags(), value->getFlags());
    EXPECT_EQ(clone->getController(), controller);
    // One reference for the value and one for the clone. If the copy had taken the pointer without
    // a reference, dropping the value below would leave the clone with a dead controller.
    EXPECT_EQ(controller->getRefCount(), 2);

    value = nullptr;
    EXPECT_EQ(controller->getRefCount(), 1);
    clone->setValueAndNotify(21);
    EXPECT_EQ(controller->take(), (Log{"update 21 1"}));
}

// ----- persistence ----------------------------------------------------------------------------

TEST(UValue, ArchiveFormsAreTheIntegerOrTheFloatAndOnlyTheFloatTellsTheController)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    {
        TestArchive writer(stream.get(), true);
        UIntValue number(-100, 100);
        number.setValue(-42);
        UFloatValue fraction(0.0f, 1.0f);
        fraction.setFloat(0.25f);
        EXPECT_TRUE(number.writeToArchive(writer));
        EXPECT_TRUE(fraction.writeToArchive(writer));
    }
    // Four bytes for each value and nothing else: no range and no type mark. The reader must
    // therefore create the values with fitting ranges and read them in the order in which they
    // were written.
    EXPECT_EQ(stream->getSize(), 8);
    stream->rewind();
    TestArchive reader(stream.get(), false);
    Listener numberController;
    Listener fractionController;
    UIntValue number(-100, 100);
    number.setController(&numberController, 0, false);
    UFloatValue fraction(0.0f, 1.0f);
    fraction.setController(&fractionController, 0, false);
    EXPECT_TRUE(number.readFromArchive(reader));
    EXPECT_TRUE(fraction.readFromArchive(reader));
    EXPECT_EQ(number.getValue(), -42);
    EXPECT_EQ(fraction.getFloat(), 0.25f);
    EXPECT_TRUE(numberController.take().empty());
    EXPECT_EQ(fractionController.take().size(), 1u);

    // The stream is used up: a failed read changes nothing and says so.
    EXPECT_FALSE(number.readFromArchive(reader));
    EXPECT_EQ(number.getValue(), -42);
    EXPECT_NE(reader.getStatus(), 0);
    // A second archive on the same used-up stream, so the float's failure does not rest on the
    // error status the first one has already recorded.
    TestArchive another(stream.get(), false);
    EXPECT_FALSE(fraction.readFromArchive(another));
    EXPECT_EQ(fraction.getFloat(), 0.25f);
}

TEST(UValue, AttributeFormsStoreRangeAndValueOrTheFloatAlone)
{
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    UIntValue number(-5, 500);
    number.setValue(-3);
    EXPECT_TRUE(number.writeToAttributes(*tree));
    EXPECT_EQ(tree->getInt64("Value"), -3);
    EXPECT_EQ(tree->getInt64("Min"), -5);
    EXPECT_EQ(tree->getInt64("Max"), 500);

    // Min and Max come first, so a value outside the old range is kept.
    UIntValue read(0, 1);
    EXPECT_TRUE(read.readFromAttributes(*tree));
    EXPECT_EQ(read.getMin(), -5);
    EXPECT_EQ(read.getMax(), 500);
    EXPECT_EQ(read.getValue(), -3);

    // Missing attributes are skipped.
    CmRef<FAttributes> partial = CmRef<FAttributes>::adopt(new FAttributes);
    partial->setInt64("Max", 9);
    // Unlike a missing text, a missing Value or Min is no failure here. Only the maximum moves, to
    // 9, and -3 still lies within -5 to 9 and is kept.
    EXPECT_TRUE(read.readFromAttributes(*partial));
    EXPECT_EQ(read.getMin(), -5);
    EXPECT_EQ(read.getMax(), 9);
    EXPECT_EQ(read.getValue(), -3);

    CmRef<FAttributes> floats = CmRef<FAttributes>::adopt(new FAttributes);
    UFloatValue fraction(0.0f, 2.0f);
    fraction.setFloat(1.5f);
    EXPECT_TRUE(fraction.writeToAttributes(*floats));
    EXPECT_NE(floats->findAttribute("Value"), nullptr);
    // A float value stores no range, so the value that reads it back has to be given the same
    // range beforehand, as readFraction is.
    EXPECT_EQ(floats->findAttribute("Min"), nullptr);
    UFloatValue readFraction(0.0f, 2.0f);
    Listener controller;
    readFraction.setController(&controller, 0, false);
    EXPECT_TRUE(readFraction.readFromAttributes(*floats));
    EXPECT_EQ(readFraction.getFloat(), 1.5f);
    // As with the archive form, reading a float is reported to the controller once.
    EXPECT_EQ(controller.take().size(), 1u);
}
