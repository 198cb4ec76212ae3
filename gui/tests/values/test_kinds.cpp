/*
 * Pins down how several kinds of value turn into text and back, how a command value finds its
 * command, and how the mouse mode preference is linked. A case typically drives a value through
 * fromString or a setter and compares getValue and textOf with the expected result. A Listener set
 * as controller records the updates, and take() hands them over and empties the record. The
 * language service, word records, command lookup and mouse mode are shared by the whole process,
 * so a case that changes one saves the old state and puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/object/cmref.h"
#include "base/values/cmdate.h"
#include "base/values/cmtime.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/kinds/gcommandvalue.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "gui/values/kinds/udatevalue.h"
#include "gui/values/kinds/usecondsvalue.h"
#include "gui/values/kinds/uyesnovalue.h"
#include "gui/values/kinds/valueboxmousemode.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "platform/time/cftimezone.h"
#include "testsupport/scopedtimezone.h"

using valuetest::Dependent;
using valuetest::Listener;
using valuetest::Log;
using valuetest::textOf;

namespace
{

// Translates the words of the two-state values into German.
class German : public ILanguageService
{
public:
    int32_t getLanguage() override { return 2; }
    int32_t detectSystemLanguage() override { return 2; }
    const char* lookupTranslation(const char* text) override
    {
        // "Off" has no entry, so it falls through to the end and comes back unchanged; the test
        // with this service expects "Off" for that reason.
        static const char* const kWords[][2] = {{"On", "Ein"}, {"Yes", "Ja"}, {"No", "Nein"}};
        for (const auto& pair : kWords)
            if (std::strcmp(text, pair[0]) == 0)
                return pair[1];
        return text;
    }
};

}  // namespace

TEST(ColorValue, ShowsHexadecimalAndReadsHexadecimalOrDecimal)
{
    struct Case
    {
        const char* text;
        int32_t expected;
        const char* shown;
        // False where the text gives no colour: the value then stays at 77, shown as #00004D, and
        // the controller hears nothing.
        bool told;
    };
    // Shown texts are padded to six digits, so 300, which is 0x12C, gives #00012C, while larger
    // numbers show all their digits. The decimal -5 is read and ends at 0, but -1 counts as
    // nothing read.
    const Case cases[] = {
        {"#ff8000", 0xFF8000, "#FF8000", true},
        {"#0000FF", 255, "#0000FF", true},
        {"300", 300, "#00012C", true},
        {"#7FFFFFFF", 0x7FFFFFFF, "#7FFFFFFF", true},
        {"-5", 0, "#000000", true},
        {"#FFFFFFFF", 77, "#00004D", false},  // reads as -1: nothing read
        {"-1", 77, "#00004D", false},
        {"#", 77, "#00004D", false},
        {"blue", 77, "#00004D", false},
        {"", 77, "#00004D", false},
    };
    for (const Case& c : cases)
    {
        Listener controller;
        UColorValue color;
        EXPECT_EQ(color.getValue(), 0);
        // A start other than 0 tells a text that was ignored from one that was read as 0. It is
        // set before the controller is attached, so it cannot add to the count.
        color.setValue(77);
        color.setController(&controller, 0, false);
        color.fromString(c.text);
        EXPECT_EQ(color.getValue(), c.expected) << c.text;
        EXPECT_EQ(textOf(color), c.shown) << c.text;
        EXPECT_EQ(controller.take().size(), c.told ? 1u : 0u) << c.text;
    }
}

TEST(YesNoValue, ShowsYesOrNoAndIsOtherwiseAPlainValue)
{
    UYesNoValue value;
    EXPECT_EQ(textOf(value), "No");
    value.fromString("On");  // read as the base value reads
    EXPECT_EQ(textOf(value), "Yes");
    // Reading compares with the base value's words, so the "Yes" this value shows is not
    // understood and turns the 1 from above into 0.
    value.fromString("Yes");
    EXPECT_EQ(value.getValue(), 0);
    EXPECT_STREQ(value.getClassName(), "UValue");
    EXPECT_EQ(value.getFlags(), 0x201u);
}

TEST(ValueTexts, FixedWordsAreReadThroughTheTranslator)
{
    // The records keep a translation once made: put them back afterwards.
    const UTranslatableText saved[] = {UValue::onText, UValue::offText, UYesNoValue::yesText, UYesNoValue::noText};
    // A case before may have had them translated already (once per run):
    // start from the English records.
    UValue::onText = {"On"};
    UValue::offText = {"Off"};
    UYesNoValue::yesText = {"Yes"};
    UYesNoValue::noText = {"No"};
    German german;
    // The service is a local object passed by address, so the previous one has to be back in place
    // before this function returns.
    ILanguageService* previous = ULanguageInfo::setService(&german);

    UValue flag;
    flag.fromString("Ein");
    EXPECT_EQ(flag.getValue(), 1);
    EXPECT_EQ(textOf(flag), "Ein");
    // Once the record holds "Ein", the English word no longer means on, and the flag falls from 1
    // to 0.
    flag.fromString("On");
    EXPECT_EQ(flag.getValue(), 0);
    EXPECT_EQ(textOf(flag), "Off");
    UYesNoValue yes;
    yes.setValue(1);
    EXPECT_EQ(textOf(yes), "Ja");

    // The checks above use EXPECT, which carries on after a failure, so this clean-up is still
    // reached. An ASSERT would return early and leave German words to later cases.
    ULanguageInfo::setService(previous);
    UValue::onText = saved[0];
    UValue::offText = saved[1];
    UYesNoValue::yesText = saved[2];
    UYesNoValue::noText = saved[3];
}

TEST(SecondsValue, ShowsATimeOfDayWithSecondsAndReadsItBack)
{
    orvtest::ScopedTimeZone zone("UTC", CFTimeZoneResetSystem);
    Listener controller;
    USecondsValue seconds(3);
    EXPECT_EQ(seconds.getStyle(), 3);
    EXPECT_EQ(seconds.getMax(), INT32_MAX);
    seconds.setController(&controller, 0, false);
    // 3661 seconds are 1 hour, 1 minute and 1 second, so a text that dropped the seconds would
    // read back as 3660.
    seconds.setValue(3661);

    FString expected;
    CmTime(3661).formatText(expected, true);
    const std::string shown = textOf(seconds);
    EXPECT_EQ(shown, expected.text());

    // Moves the value away so that reading the text has something to restore. Neither setValue
    // call reaches the controller; the one update counted below comes from fromString.
    seconds.setValue(0);
    seconds.fromString(shown.c_str());
    EXPECT_EQ(seconds.getValue(), 3661);
    EXPECT_EQ(controller.take().size(), 1u);
    seconds.fromString("no time");
    EXPECT_EQ(seconds.getValue(), 3661);
    EXPECT_TRUE(controller.take().empty());
}

TEST(DateValue, StartsTodayStepsByDaysAndReadsItsShortText)
{
    orvtest::ScopedTimeZone zone("UTC", CFTimeZoneResetSystem);
    CmDate today;
    today.setToToday();
    UDateValue date(1);
    if (uint32_t(date.getValue()) != today.getDayNumber())
        GTEST_SKIP() << "the day changed while the test ran";
    EXPECT_TRUE(date.isUnitStepping());
    EXPECT_EQ(uint32_t(date.getMin()), CmDate::julianDay(1, 1, 1601));
    // The arguments are day, month and year.
    EXPECT_EQ(uint32_t(date.getMax()), CmDate::julianDay(31, 12, 32767));

    FString expected;
    today.formatText(expected, 1);
    EXPECT_EQ(textOf(date), expected.text());
    date.increment();
    EXPECT_EQ(uint32_t(date.getValue()), today.getDayNumber() + 1);

    // The style is the value's own; a change of it is announced.
    date.setSyncNotify(true);
    Dependent dependent(date);
    // The constructor already set style 1, so this changes nothing and is not announced.
    date.setStyle(1);
    EXPECT_TRUE(dependent.take().empty());
    date.setStyle(0);
    EXPECT_EQ(dependent.take().size(), 1u);

    Listener controller;
    date.setController(&controller, 0, false);
    const CmDate newYear(1, 1, 2000);
    FString shortText;
    // Written in style 0 because the value was switched to that style above and reads its text
    // accordingly.
    newYear.formatText(shortText, 0);
    date.fromString(shortText.text());
    EXPECT_EQ(uint32_t(date.getValue()), newYear.getDayNumber());
    EXPECT_EQ(controller.take().size(), 1u);
    date.fromString("no date");
    EXPECT_EQ(uint32_t(date.getValue()), newYear.getDayNumber());
    EXPECT_TRUE(controller.take().empty());

    date.setDate(CmDate(1, 1, 1500));  // before the range
    EXPECT_EQ(uint32_t(date.getValue()), CmDate::julianDay(1, 1, 1601));
    // As a signed 32-bit number this day would be -16 and clamp to the first day of the range, so
    // the check tells the two readings apart.
    date.setDate(CmDate(0xFFFFFFF0u));  // beyond 32 bits: the largest day
    EXPECT_EQ(uint32_t(date.getValue()), CmDate::julianDay(31, 12, 32767));
    EXPECT_TRUE(controller.take().empty());
}

namespace
{

// Stands for the command framework's commands: a kind of "GCommand".
class TestCommand : public Listener
{
public:
    // getCommand() returns a controller that answers to "GCommand" and gives null for a plain
    // Listener, so this override makes the class usable as a command.
    bool isKindOf(const char* name) const override
    {
        return CmObject::isSameName("GCommand", name) || Listener::isKindOf(name);
    }
};

// Has static lifetime because the lookup hands out its address; the value that finds it is
// expected not to own it.
TestCommand knownCommand;

CmObject* findTestCommand(const char* category, const char* name)
{
    return std::strcmp(category, "Edit") == 0 && std::strcmp(name, "Undo") == 0 ? &knownCommand : nullptr;
}

}  // namespace

TEST(CommandValue, DrivesItsCommandAndFindsCommandsThroughTheRegisteredLookup)
{
    GCommandValue unknown("Edit", "Undo");  // no lookup registered yet
    EXPECT_EQ(unknown.getController(), nullptr);
    EXPECT_EQ(unknown.getCommand(), nullptr);

    // Both values are built while the lookup is registered, and it is taken away again before the
    // checks. The command is therefore found during construction and kept.
    GCommandValue::CommandLookup previous = GCommandValue::setCommandLookup(&findTestCommand);
    GCommandValue found("Edit", "Undo");
    GCommandValue missing("Edit", "Redo");
    GCommandValue::setCommandLookup(previous);
    EXPECT_EQ(found.getCommand(), &knownCommand);
    EXPECT_EQ(found.getFlags() & UValue::kOwnsController, 0u);
    EXPECT_EQ(missing.getController(), nullptr);

    // Declared before the value that points to it, so it is destroyed after that value.
    TestCommand command;
    GCommandValue value(&command);
    EXPECT_EQ(value.getCommand(), &command);
    EXPECT_EQ(value.getTag(), 0);
    value.setValueAndNotify(1);
    EXPECT_EQ(command.take(), (Log{"update 1 1"}));

    Listener notACommand;
    value.setController(&notACommand, 0, false);
    EXPECT_EQ(value.getCommand(), nullptr);
    EXPECT_STREQ(value.getClassName(), "GCommandValue");
}

TEST(ValueBoxMouseMode, LinkStoresAndAppliesOnlyTheTaggedPreference)
{
    const int32_t saved = getValueBoxMouseMode();
    setValueBoxMouseMode(0);
    const char* const modes[] = {"Text input", "Click", "Drag", nullptr};
    UStringListValue preference(modes);
    preference.setTag(kValueBoxMouseModeTag);
    UStringListValue other(modes);
    other.setTag(7);
    CmObject store;

    preference.setValue(2);
    // With a store given, the mode is taken from the preference, here 2.
    linkValueBoxMouseMode(&preference, &store);
    EXPECT_EQ(getValueBoxMouseMode(), 2);
    other.setValue(1);
    linkValueBoxMouseMode(&other, &store);
    EXPECT_EQ(getValueBoxMouseMode(), 2);

    setValueBoxMouseMode(1);
    // With a null store the direction turns round: the current mode, 1, is written into the
    // preference.
    linkValueBoxMouseMode(&preference, nullptr);
    EXPECT_EQ(preference.getValue(), 1);
    // Differs from the current mode of 1, so a write that ignored the tag would show.
    other.setValue(0);
    linkValueBoxMouseMode(&other, nullptr);
    EXPECT_EQ(other.getValue(), 0);
    linkValueBoxMouseMode(nullptr, nullptr);

    setValueBoxMouseMode(saved);
}
