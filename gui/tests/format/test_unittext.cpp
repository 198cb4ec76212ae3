/*
 * Checks the texts for sizes, durations, clock times, dates and copy names, most of them through
 * tables of input and expected text. formatUnit and formatUnitText pick the format by a type
 * number and must agree with each other. The words come from shared records that keep their
 * translation, so the case that swaps the language service also resets those records and puts them
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/values/cmdate.h"
#include "base/values/cmtime.h"
#include "gui/format/unittext.h"
#include "platform/time/cftimezone.h"
#include "testsupport/commalocale.h"
#include "testsupport/scopedtimezone.h"

namespace
{

std::string unitText(int64_t value, int32_t type)
{
    char buffer[64];
    formatUnit(buffer, sizeof(buffer), value, type);
    return buffer;
}

}  // namespace

TEST(UnitText, SizesChannelsAndUnitsByType)
{
    struct Case
    {
        int64_t value;
        int32_t type;
        const char* text;
    };
    // A size moves to the next unit only above 1024 of the smaller: 1024 stays in bytes, 1025
    // becomes "1.00 KB", and 1048576 is still "1024.00 KB". GB is the largest unit, so 5 << 40
    // gives 5120. The duration type drops the seconds of 3661, and the unknown type 9 gives an
    // empty text.
    const Case cases[] = {
        {-7, kUnitPlainNumber, "-7"},
        {5000000000LL, kUnitPlainNumber, "5000000000"},
        {44100, kUnitSampleRate, "44.100 kHz"},
        {1, kUnitChannels, "Mono"},
        {2, kUnitChannels, "Stereo"},
        {8, kUnitChannels, "8 Channels"},
        {24, kUnitBitDepth, "24 bit"},
        {32, kUnitBitDepth, "32 bit float"},
        {128000, kUnitBitRate, "128 kBit/s"},
        {1024, kUnitByteSize, "1024 Bytes"},
        {1025, kUnitByteSize, "1.00 KB"},
        {1048576, kUnitByteSize, "1024.00 KB"},
        {1572864, kUnitByteSize, "1.50 MB"},
        {3LL << 30, kUnitByteSize, "3.00 GB"},
        {5LL << 40, kUnitByteSize, "5120.00 GB"},
        {3661, kUnitDuration, "1 hour, 1 minute"},
        {42, 9, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(unitText(c.value, c.type), c.text) << c.value << " type " << c.type;
        FString text;
        formatUnitText(text, c.value, c.type);
        EXPECT_STREQ(text.isEmpty() ? "" : text.text(), c.text);
    }

    char small[8];
    formatSizeText(small, sizeof(small), 1048576);
    // Eight bytes hold "1024.00" and the terminator, so the unit is what gets lost.
    EXPECT_STREQ(small, "1024.00");

    orvtest::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale here";
    EXPECT_EQ(unitText(1572864, kUnitByteSize), "1.50 MB");
}

TEST(UnitText, DurationsInWords)
{
    struct Case
    {
        uint32_t seconds;
        bool dropSeconds;
        const char* text;
    };
    // Exactly 60 stays "60 seconds"; minutes start at 61. Parts that are zero are left out, as in
    // "2 hours", and hours do not turn into days: 90061 is 25 * 3600 + 60 + 1.
    const Case cases[] = {
        {1, false, "1 second"},
        {60, false, "60 seconds"},
        {61, false, "1 minute, 1 second"},
        {7200, false, "2 hours"},
        {3661, false, "1 hour, 1 minute, 1 second"},
        {3661, true, "1 hour, 1 minute"},
        {3601, true, "1 hour"},
        {90061, false, "25 hours, 1 minute, 1 second"},
    };
    for (const Case& c : cases)
    {
        FString text;
        formatDuration(text, c.seconds, c.dropSeconds);
        EXPECT_STREQ(text.text(), c.text) << c.seconds;
    }
}

TEST(UnitText, ClockTimesByTheirLeadingField)
{
    struct Case
    {
        uint32_t seconds;
        bool padded;
        int32_t unitMode;
        const char* text;
        const char* full;
    };
    // Mode 0 adds no unit, 1 a letter and 2 a word, chosen by the leading field: 125 seconds lead
    // with minutes, so "02:05 m". The word's number follows that field alone, so 1:01 is "minute".
    // Padding fills only the leading field, as later fields have two digits anyway.
    const Case cases[] = {
        {59, false, 1, "59 s", "0:00:59"},
        {5, true, 0, "05", "00:00:05"},
        {3600, true, 0, "01:00:00", "01:00:00"},
        {3600, false, 2, "1:00:00 hour", "1:00:00"},
        {7322, false, 2, "2:02:02 hours", "2:02:02"},
        {61, false, 2, "1:01 minute", "0:01:01"},
        {125, true, 1, "02:05 m", "00:02:05"},
        {1, false, 2, "1 second", "0:00:01"},
        {0, false, 2, "0 seconds", "0:00:00"},
        {360000, false, 1, "100:00:00 h", "100:00:00"},
    };
    for (const Case& c : cases)
    {
        char text[32];
        formatClockTime(text, sizeof(text), c.seconds, c.padded, c.unitMode);
        EXPECT_STREQ(text, c.text) << c.seconds;
        formatClockTimeFull(text, sizeof(text), c.seconds, c.padded);
        EXPECT_STREQ(text, c.full) << c.seconds;
    }
    char tiny[5];
    formatClockTime(tiny, sizeof(tiny), 3600, true, 1);
    // The full text would be "01:00:00 h"; five bytes keep four characters of it.
    EXPECT_STREQ(tiny, "01:0");
}

TEST(UnitText, DateAndTimeIsTheShortDateAndTheTimeOfDay)
{
    // A fixed zone keeps the local date and time from depending on the machine.
    orvtest::ScopedTimeZone zone("UTC", CFTimeZoneResetSystem);
    const CmTime time = CmTime::CmTimeRaw(CmDate(2, 3, 2004), 13, 45, 30);
    FString date;
    FString clock;
    time.localDate().formatText(date, 0);
    time.formatText(clock, false);
    // Built from the parts' own formatters, so the case checks how they are joined, not the date
    // format itself.
    const std::string expected = std::string(date.text()) + " " + clock.text();

    // The 32-bit value holds the unsigned count of seconds since 1901.
    FString text;
    // By 2004 the count is about 3.25 billion, above the int32_t maximum of about 2.15 billion, so
    // the argument is negative and has to be read back as unsigned.
    formatDateTime(text, int32_t(uint32_t(time.getSeconds())));
    EXPECT_EQ(std::string(text.text()), expected);
    formatUnitText(text, time.getSeconds(), kUnitDateTime);
    EXPECT_EQ(std::string(text.text()), expected);
}

TEST(UnitText, CopyNamesCountUp)
{
    struct Case
    {
        const char* name;
        const char* copy;
    };
    // A name ending in "Copy" counts as the first copy, so the next is 2, and a number of 0 is
    // treated the same way. Only the last "Copy" matters, runs of spaces around it shrink to one,
    // and an empty base name leaves the leading space.
    const Case cases[] = {
        {"Piano", "Piano Copy"},
        {"Piano Copy", "Piano Copy 2"},
        {"Piano Copy 7", "Piano Copy 8"},
        {"Piano   Copy  12", "Piano Copy 13"},
        {"Piano Copy 0", "Piano Copy 2"},
        {"Copy", " Copy 2"},
        {"Copy of Copy 3", "Copy of Copy 4"},
        {"", " Copy"},
    };
    for (const Case& c : cases)
    {
        FString name(c.name);
        makeCopyName(name);
        EXPECT_STREQ(name.text(), c.copy) << c.name;
    }
}

TEST(UnitText, WordsAreReadThroughTheTranslator)
{
    class German : public ILanguageService
    {
    public:
        int32_t getLanguage() override { return 2; }
        int32_t detectSystemLanguage() override { return 2; }
        const char* lookupTranslation(const char* text) override
        {
            if (std::strcmp(text, "Copy") == 0)
                return "Kopie";
            if (std::strcmp(text, "Channels") == 0)
                return "Kanaele";
            return text;
        }
    };
    // The records keep a translation once made: put them back afterwards.
    const UTranslatableText saved[] = {UnitWords::copy, UnitWords::channels};
    // A case before may have had them translated already (once per run):
    // start from the English records.
    UnitWords::copy = {"Copy"};
    UnitWords::channels = {"Channels"};
    German german;
    // The service must be in place before the first use of the words, since that is when the fresh
    // records are translated.
    ILanguageService* previous = ULanguageInfo::setService(&german);

    // The existing suffix is recognised by the translated word; with the English one the name
    // would only get another suffix.
    FString name("Piano Kopie 2");
    makeCopyName(name);
    EXPECT_STREQ(name.text(), "Piano Kopie 3");
    EXPECT_EQ(unitText(4, kUnitChannels), "4 Kanaele");

    // The old service returns before german goes out of scope, so no pointer to a dead object
    // stays behind.
    ULanguageInfo::setService(previous);
    UnitWords::copy = saved[0];
    UnitWords::channels = saved[1];
}
