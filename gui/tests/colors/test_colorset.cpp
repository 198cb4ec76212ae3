/*
 * Checks a named list of colours through its public calls: edits and the notices they send,
 * lookups, stored defaults, lightness shifts, and the attribute and binary forms. Most tests build
 * a set with fillPrimaries, act on it, then compare the plain vectors from namesOf and colorsOf,
 * so a mismatch prints the whole list. A NoticeCounter registers as a dependent of one set, and it
 * is created after the setup edits so that these are not counted. The binary tests pass through
 * bytesOf and readBytes, which put a memory stream and an archive around the set's own read and
 * write calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/colors/ucolorset.h"
#include "io/archives/fsimplearchive.h"

namespace
{

// Counts the change notices of one set for the length of a scope.
class NoticeCounter : public CmObject
{
public:
    // Counting starts here, so edits made before construction are not seen. The set must outlive
    // the counter, because the destructor still calls it; the tests declare the set first, and
    // locals are destroyed in reverse order.
    explicit NoticeCounter(UColorSet& set) : set(set) { set.addDependent(this); }
    ~NoticeCounter() override { set.removeDependent(this); }
    void update(CmObject* subject, int32_t message) override
    {
        // Both conditions matter: a notice from another subject, or another kind of message from
        // this set, leaves the count alone.
        if (subject == &set && message == UColorSet::kChanged)
            ++count;
    }
    // Reading also resets the count to zero, so successive calls each report just the notices
    // since the last one. The deferral test relies on this to read 0, then 1, then 0.
    int32_t take() { return std::exchange(count, 0); }

    UColorSet& set;
    int32_t count = 0;
};

UColor rgb(uint32_t value)
{
    return UColor::UColorFromRGB24(value);
}

// A set of three: "Red" 0xFF0000, "Green" 0x00FF00, "Blue" 0x0000FF.
void fillPrimaries(UColorSet& set)
{
    // Index -1 appends, which makes the final order Red 0, Green 1, Blue 2. The index checks in
    // the tests depend on that order.
    set.insert("Red", rgb(0xFF0000), -1);
    set.insert("Green", rgb(0x00FF00), -1);
    set.insert("Blue", rgb(0x0000FF), -1);
}

std::vector<std::string> namesOf(const UColorSet& set)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < set.getCount(); ++i)
        names.push_back(set.getName(i));
    return names;
}

// Reduces each colour to its 24-bit RGB number, so comparisons ignore whatever else a UColor holds
// and can be written as hex literals.
std::vector<uint32_t> colorsOf(const UColorSet& set)
{
    std::vector<uint32_t> colors;
    for (int32_t i = 0; i < set.getCount(); ++i)
        colors.push_back(set.getColor(i).getRGB24());
    return colors;
}

// Returns the set's binary form. A failed write is reported with EXPECT_TRUE, since the fatal
// ASSERT macros need a function that returns void.
std::vector<uint8_t> bytesOf(UColorSet& set)
{
    FMemoryStream stream;
    FSimpleArchive archive(&stream, true);
    EXPECT_TRUE(set.writeToArchive(archive));
    // Copies the bytes out, because the stream that holds them ends with this function.
    return std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize());
}

// Feeds the bytes to the set and hands back the result of the read unchecked, so that a test can
// expect either success or refusal.
bool readBytes(UColorSet& set, const std::vector<uint8_t>& bytes)
{
    FMemoryStream stream;
    stream.write(bytes.data(), int64_t(bytes.size()));
    // Writing leaves the position at the end of the data; without the rewind the archive would
    // find nothing to read.
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    return set.readFromArchive(archive);
}

TEST(ColorSet, OutOfRangeIndicesAnswerWhiteAndAFixedName)
{
    UColorSet set("Theme");
    fillPrimaries(set);
    const uint32_t white = UColor::UColorNamed(UColor::kWhite).getRGB24();
    // With three entries the valid indices are 0 to 2, so -1 and 3 are the nearest misses on
    // either side.
    for (int32_t index : {-1, 3})
    {
        EXPECT_EQ(set.getColor(index).getRGB24(), white);
        EXPECT_STREQ(set.getName(index), "Index out of range!");
    }
    EXPECT_EQ(set.getColor(1).getRGB24(), 0x00FF00u);
    // A single component comes back wider than 8 bits: 0xFF stands in the upper byte with zero
    // below it, giving 0xFF00 and not 0xFF or 0xFFFF.
    EXPECT_EQ(set.getColor(1).getGreen(), 0xFF00);
}

TEST(ColorSet, EditsAndTheirNotices)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*edit)(UColorSet&);
        int32_t notices;
        std::vector<std::string> names;
    };
    // The out-of-range rows pin down a difference between the calls: removeAt(3) and setName(-1)
    // leave three entries untouched yet send a notice, while setColor(3) sends none. Code that
    // counts notices can't take one as proof that the entries changed.
    const Case cases[] = {
        {"insert before an entry",
         [](UColorSet& s) { s.insert("Black", rgb(0), 1); },
         1,
         {"Red", "Black", "Green", "Blue"}},
        {"insert past the end appends",
         [](UColorSet& s) { s.insert("Black", rgb(0), 9); },
         1,
         {"Red", "Green", "Blue", "Black"}},
        {"remove", [](UColorSet& s) { s.removeAt(0); }, 1, {"Green", "Blue"}},
        {"remove out of range still notifies", [](UColorSet& s) { s.removeAt(3); }, 1, {"Red", "Green", "Blue"}},
        {"rename out of range still notifies", [](UColorSet& s) { s.setName(-1, "X"); }, 1, {"Red", "Green", "Blue"}},
        {"recolour out of range is silent", [](UColorSet& s) { s.setColor(3, rgb(0)); }, 0, {"Red", "Green", "Blue"}},
        {"remove all sends one notice", [](UColorSet& s) { s.removeAll(); }, 1, {}},
        {"set name", [](UColorSet& s) { s.setSetName("Other"); }, 1, {"Red", "Green", "Blue"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UColorSet set;
        fillPrimaries(set);
        // Attached after the fill, so its three inserts don't add to the count.
        NoticeCounter notices(set);
        c.edit(set);
        EXPECT_EQ(notices.take(), c.notices);
        EXPECT_EQ(namesOf(set), c.names);
        // Bits 1 to 3 of the flags must be clear after each kind of edit, including those that
        // change no entry.
        EXPECT_EQ(set.getFlags() & 0x0E, 0);
    }
}

// Five edits are made while deferred: three inserts, a recolour and a new set name. They must
// collapse into one notice, sent when the deferral ends.
TEST(ColorSet, DeferredChangesGiveOneNoticeAndDeferralDoesNotNest)
{
    UColorSet set;
    NoticeCounter notices(set);
    set.setDeferred(true);
    // Deferral is a switch and not a depth count: after two calls with true, a single call with
    // false ends it and releases the notice.
    set.setDeferred(true);
    fillPrimaries(set);
    set.setColor(0, rgb(0x123456));
    set.setSetName("Deferred");
    EXPECT_EQ(notices.take(), 0);
    set.setDeferred(false);
    EXPECT_EQ(notices.take(), 1);
    EXPECT_FALSE(set.isDeferred());
    // Ending a deferral that is not active has nothing pending and sends no notice.
    set.setDeferred(false);
    EXPECT_EQ(notices.take(), 0);
}

TEST(ColorSet, FindByNameTakesTheLastMatch)
{
    UColorSet set;
    fillPrimaries(set);
    // "Red" now stands at index 0 and at index 3, and the lookup has to give 3 with the later
    // colour 0x800000.
    set.insert("Red", rgb(0x800000), -1);
    int32_t index = 0;
    EXPECT_TRUE(set.findName("Red", index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(set.getColorByName("Red").getRGB24(), 0x800000u);
    EXPECT_FALSE(set.findName("Cyan", index));
    // A failed lookup overwrites the index with -1; it does not leave the 3 from the earlier match
    // behind.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(set.getColorByName("Cyan").getRGB24(), 0xFFFFFFu);

    // Setting the colour of an unknown name adds no entry and changes none, so the list compared
    // below still has four colours.
    set.setColorByName("Cyan", rgb(0));
    set.setColorByName("Green", rgb(0x008000));
    EXPECT_EQ(colorsOf(set), (std::vector<uint32_t>{0xFF0000, 0x008000, 0x0000FF, 0x800000}));
    EXPECT_EQ(set.indexOfColor(rgb(0x0000FF)), 2);
    EXPECT_EQ(set.indexOfColor(rgb(0x00FFFF)), -1);
}

// Restoring can meet a list of the same length as the defaults or one of another length. Each case
// must end in the same three entries and send exactly one notice, whatever number of entries had
// to change.
TEST(ColorSet, RestoreDefaultsSendsOneNoticeForAnEqualAndAnUnequalCount)
{
    struct Case
    {
        const char* what;
        void (*changeAfterStoring)(UColorSet&);
    };
    // The defaults hold three entries, and the edits leave 3, 4 and 2. The comma operator joins
    // the two edits of the first case into one statement.
    const Case cases[] = {
        {"equal count", [](UColorSet& s) { s.setColor(0, rgb(0x111111)), s.setName(1, "Changed"); }},
        {"more entries", [](UColorSet& s) { s.insert("Extra", rgb(0x222222), -1); }},
        {"fewer entries", [](UColorSet& s) { s.removeAt(2); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UColorSet set;
        fillPrimaries(set);
        set.storeAsDefaults();
        c.changeAfterStoring(set);
        // Attached after the edits, so the count covers the restore alone.
        NoticeCounter notices(set);
        set.restoreDefaults();
        EXPECT_EQ(notices.take(), 1);
        EXPECT_EQ(namesOf(set), (std::vector<std::string>{"Red", "Green", "Blue"}));
        EXPECT_EQ(colorsOf(set), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF}));
    }
}

// A shift turns a colour into hue, lightness and saturation and back, so even a shift of 0 is not
// neutral: pure red has lightness 127, and twice that gives a red of 254, or 0xFE. The other cases
// sit at a limit, where the value must stop and not wrap round.
TEST(ColorSet, LightnessAndSaturationShiftsClampAndTruncate)
{
    struct Case
    {
        const char* what;
        uint32_t start;
        void (*shift)(UColorSet&);
        uint32_t expected;
    };
    const Case cases[] = {
        // Lightness 127 (127.5 truncated) comes back one step darker.
        {"pure red by 0", 0xFF0000, [](UColorSet& s) { s.lighten(0); }, 0xFE0000},
        {"darkening black stays black", 0x000000, [](UColorSet& s) { s.darken(40); }, 0x000000},
        {"lightening past white stops at white", 0xFAFAFA, [](UColorSet& s) { s.lighten(10); }, 0xFFFFFF},
        {"desaturating a grey keeps it grey", 0x808080, [](UColorSet& s) { s.desaturate(30); }, 0x808080},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UColorSet set;
        set.insert("Entry", rgb(c.start), -1);
        c.shift(set);
        EXPECT_EQ(set.getColor(0).getRGB24(), c.expected);
    }

    // Looks at the lightness itself as well as the RGB result: it starts at 250 for 0xFAFAFA and
    // must read exactly 255 after the shift.
    UColorSet set;
    set.insert("Entry", rgb(0xFAFAFA), -1);
    set.lighten(10);
    int32_t hue = 0, lightness = 0, saturation = 0;
    set.getColor(0).getHLS(hue, lightness, saturation);
    EXPECT_EQ(lightness, 255);
}

TEST(ColorSet, AttributeFormRoundTripsAndSkipsIncompleteEntries)
{
    UColorSet set("Theme");
    fillPrimaries(set);
    // Stored before the rename, so the defaults keep "Red" while the current list says "Crimson".
    // That difference shows whether the two lists are written and read separately.
    set.storeAsDefaults();
    set.setName(0, "Crimson");
    set.setFixedSize(true);
    FAttributes tree;
    ASSERT_TRUE(set.writeToAttributes(tree));
    EXPECT_EQ(tree.getInt64("FixedSize"), 1);
    EXPECT_EQ(tree.getListCount("Set"), 3);
    EXPECT_EQ(tree.getListCount("DefSet"), 3);

    // An entry without a colour is skipped on reading.
    CmRef<FAttributes> noColor = CmRef<FAttributes>::adopt(new FAttributes);
    noColor->setCString("Name", "Lost", true);
    // The tree now lists four entries under "Set", but the read must yield three.
    tree.appendSubAttributes("Set", noColor.detach());

    UColorSet back;
    // An entry already present must be gone after the read, which shows that reading replaces the
    // list and does not append to it.
    back.insert("Old", rgb(0x010203), -1);
    ASSERT_TRUE(back.readFromAttributes(tree));
    EXPECT_STREQ(back.getSetName().text(), "Theme");
    EXPECT_EQ(namesOf(back), (std::vector<std::string>{"Crimson", "Green", "Blue"}));
    EXPECT_EQ(colorsOf(back), colorsOf(set));
    EXPECT_TRUE(back.isFixedSize());
    back.restoreDefaults();
    EXPECT_EQ(namesOf(back), (std::vector<std::string>{"Red", "Green", "Blue"}));

    // A stored 1 was read as fixed above, but -1 counts as not fixed although it is non-zero. The
    // set is fixed when this loop starts, so the read must also clear the state.
    for (int64_t fixedSize : {0, -1})
    {
        tree.setInt64("FixedSize", fixedSize);
        ASSERT_TRUE(back.readFromAttributes(tree));
        EXPECT_FALSE(back.isFixedSize());
    }
    FAttributes unfixed;
    set.setFixedSize(false);
    set.writeToAttributes(unfixed);
    // A set that is not fixed leaves the attribute out altogether; it does not write a 0.
    EXPECT_EQ(unfixed.findAttribute("FixedSize"), nullptr);
}

// The expected form is 17 bytes long: 4 for the length, 3 for the name, 4 for each of two counts
// and 2 for the boolean. The length 3 shows that numbers are stored low byte first.
TEST(ColorSet, BinaryFormOfAnEmptySetIsNameCountsAndBoolean)
{
    UColorSet set("ab");
    // Length 3 counting the terminator, "ab\0", two zero counts, a 2-byte false.
    const std::vector<uint8_t> expected{3, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytesOf(set), expected);
}

TEST(ColorSet, BinaryFormRoundTrips)
{
    UColorSet set("Theme");
    fillPrimaries(set);
    set.storeAsDefaults();
    // Leaves two current entries against three defaults, so a mix-up of the two lists would show
    // in the counts.
    set.removeAt(1);
    set.setFixedSize(true);

    UColorSet back;
    ASSERT_TRUE(readBytes(back, bytesOf(set)));
    EXPECT_STREQ(back.getSetName().text(), "Theme");
    EXPECT_EQ(namesOf(back), (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(colorsOf(back), (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
    EXPECT_TRUE(back.isFixedSize());
    EXPECT_EQ(back.getDefaultCount(), 3);
}

// A refused read must be all or nothing: name, entries, defaults and fixed-size state stay as they
// were, and no notice goes out. The set therefore can't be altered while the input is still being
// parsed.
TEST(ColorSet, CutOrForgedBinaryFormIsRefusedAndChangesNothing)
{
    UColorSet source("Theme");
    fillPrimaries(source);
    source.storeAsDefaults();
    const std::vector<uint8_t> whole = bytesOf(source);
    // The entry count sits right after the name's 4-byte length and "Theme\0".
    const size_t countOffset = 4 + 6;

    std::vector<std::vector<uint8_t>> broken;
    // The cuts fall at 2, inside the name length; at 12, inside the entry count; at 19, five bytes
    // into the entries; and one byte before the end. In the last one nearly everything has been
    // read, so it catches a reader that stores values as it goes.
    for (size_t cut : {size_t(2), countOffset + 2, countOffset + 4 + 5, whole.size() - 1})
        broken.emplace_back(whole.begin(), whole.begin() + long(cut));
    std::vector<uint8_t> hugeCount = whole;
    // All four count bytes become 0xFF, which is 4294967295 unsigned or -1 signed. Neither can
    // match the data that follows, and the read has to fail.
    std::memset(hugeCount.data() + countOffset, 0xFF, 4);
    broken.push_back(hugeCount);

    for (const std::vector<uint8_t>& bytes : broken)
    {
        SCOPED_TRACE(bytes.size());
        // Starts from contents unlike those in the bytes, so any part that leaked through would be
        // noticed.
        UColorSet set("Kept");
        set.insert("Only", rgb(0x445566), -1);
        set.storeAsDefaults();
        NoticeCounter notices(set);
        EXPECT_FALSE(readBytes(set, bytes));
        EXPECT_EQ(notices.take(), 0);
        EXPECT_STREQ(set.getSetName().text(), "Kept");
        EXPECT_EQ(namesOf(set), (std::vector<std::string>{"Only"}));
        EXPECT_EQ(colorsOf(set), (std::vector<uint32_t>{0x445566}));
        EXPECT_EQ(set.getDefaultCount(), 1);
        EXPECT_FALSE(set.isFixedSize());
    }
}

TEST(ColorSet, IsMadeByNameThroughTheClassRegistry)
{
    UColorSet set("Theme");
    fillPrimaries(set);
    FMemoryStream stream;
    {
        // The inner scope ends the writing archive before the same stream is rewound for reading.
        FSimpleArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(&set));
    }
    stream.rewind();
    FSimpleArchive reader(&stream, false);
    // The object is created from its class name and comes back as a plain CmObject, so the cast
    // below checks its real type before the entries are read.
    CmRef<CmObject> object = CmRef<CmObject>::adopt(reader.readObject("UColorSet"));
    UColorSet* back = cmCast<UColorSet>(object.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(namesOf(*back), namesOf(set));

    // clone() returns the base type; the adopting reference takes over the new object and releases
    // it at the end of the test.
    CmRef<UColorSet> copy = CmRef<UColorSet>::adopt(static_cast<UColorSet*>(set.clone()));
    EXPECT_EQ(colorsOf(*copy), colorsOf(set));
    EXPECT_STREQ(copy->getSetName().text(), "Theme");
}

}  // namespace
