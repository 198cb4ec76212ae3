// The import and mapping dialogs: the import dialog's slots and exclusive
// manners, its options kept in the defaults unless cancelled; the mapping
// dialog's key snapping by mode, its end kept at or above the start, its
// radio of modes and the end values that only two modes use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/fstring.h"
#include "editor/dialogs/vstimportdialog.h"
#include "editor/dialogs/vstmappingdialog.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

// A sampler with its 128 program slots.
class SlotSampler : public samplertest::EngineSampler
{
public:
    // The engine is created in the constructor, so a test can ask for program patches as soon as
    // the object exists.
    SlotSampler() { createEngine(); }
};

// The dialog reads and writes its options in one defaults group of the process-wide pool. That
// group is removed before and after each test, so each starts from the dialog's own initial values
// and leaves nothing for the next one.
class ImportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A plug-in application that ran earlier in this process has closed
        // the store; it is opened again as the next plug-in start would.
        if (FDefaultPool::get()->isClosed())
            FDefaultPool::startUp();
        // This comes after the reopening above, because the group has to be removed from an open
        // store. An option left here by other code would change the initial manners and modes that
        // the tests expect.
        FDefaultPool::get()->removeGroup(VstImportDialog::kDefaultsGroup, 0);
    }
    void TearDown() override { FDefaultPool::get()->removeGroup(VstImportDialog::kDefaultsGroup, 0); }

    // Reads one kept option straight from the pool, past the dialog. A key that was not stored
    // leaves the variable untouched, so -1 means "not there" while 0 means "stored as off".
    static int32_t stored(const char* key)
    {
        // The result of getInt is not looked at, so this start value is what marks a missing key.
        // It must be a number that no option takes, and the options are 0 or 1.
        int32_t value = -1;
        FDefaultPool::get()->getInt(VstImportDialog::kDefaultsGroup, key, &value);
        return value;
    }
    // Gives the three exclusive switches in the order merge, insertAtTarget, useEmpty. The
    // expected vectors in the case table use the same order, so {0, 1, 0} means that
    // insertAtTarget alone is on.
    static std::vector<int32_t> manners(VstImportDialog& dialog)
    {
        UValueContainer& values = dialog.getValues();
        return {values.getValueByName("merge"), values.getValueByName("insertAtTarget"),
                values.getValueByName("useEmpty")};
    }
};

// The texts of the mapping dialog's start and end: note name and octave.
std::string startKeyText(VstMappingDialog& dialog)
{
    // The texts are what the dialog displays, not the indices behind them. Note "C#" and octave
    // "3" are joined to "C#3".
    FString note, octave;
    dialog.getValues().getTextByName("noteStart", note);
    dialog.getValues().getTextByName("octaveStart", octave);
    return std::string(note.text()) + octave.text();
}

// Does for the end of the range what startKeyText does for its start, so the two results can be
// compared directly.
std::string endKeyText(VstMappingDialog& dialog)
{
    FString note, octave;
    dialog.getValues().getTextByName("noteEnd", note);
    dialog.getValues().getTextByName("octaveEnd", octave);
    return std::string(note.text()) + octave.text();
}

}  // namespace

// A slot's title is its index plus one, padded to two digits, then the program's name: index 4
// becomes "05. Grand". The target itself stays the zero-based index.
TEST_F(ImportDialogTest, SlotsShowNumberAndNameAndTheCurrentProgramIsTheTarget)
{
    SlotSampler sampler;
    sampler.getProgramPatch(4)->setName("Grand");
    sampler.setCurrentProgramPatch(sampler.getProgramPatch(4));
    VstImportDialog dialog(&sampler, "simpleImportDialog");
    EXPECT_STREQ(dialog.getDescriptionName(), "simpleImportDialog");
    auto* target = static_cast<UStringListValue*>(dialog.getValue("target"));
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->getCount(), 128);
    EXPECT_STREQ(target->getStringAt(0), "01. Program 1");
    EXPECT_STREQ(target->getStringAt(4), "05. Grand");
    // Two digits are a minimum, so the last slot takes three. Five characters cover "128. ", and
    // the name after them is left out of the comparison.
    EXPECT_EQ(std::string(target->getStringAt(127)).substr(0, 5), "128. ");
    EXPECT_EQ(dialog.getTarget(), 4);

    // The patch is turned into its slot index. The root patch and null below have none, so they
    // must leave the 9 chosen here.
    dialog.selectTarget(sampler.getProgramPatch(9));
    EXPECT_EQ(dialog.getTarget(), 9);
    dialog.selectTarget(sampler.getRootPatch());  // no slot
    dialog.selectTarget(nullptr);
    EXPECT_EQ(dialog.getTarget(), 9);
    EXPECT_EQ(dialog.getValue("unknown"), nullptr);

    // A dialog without a sampler still offers 128 numbered slots.
    VstImportDialog bare(nullptr, "simpleImportDialog");
    auto* slots = static_cast<UStringListValue*>(bare.getValue("target"));
    EXPECT_EQ(slots->getCount(), 128);
    // Without a sampler there is no name to add, so the title ends after the number, the dot and
    // the space.
    EXPECT_STREQ(slots->getStringAt(1), "02. ");
}

// Each case clicks through a new dialog and compares both the switches and the mode derived from
// them: merge gives 1, insertAtTarget 2, useEmpty 3, and no manner at all 0.
TEST_F(ImportDialogTest, MannersAreExclusiveAndGiveTheImportMode)
{
    const struct
    {
        const char* label;
        // Pairs of value name and new value, applied in this order. An empty list checks the state
        // right after construction.
        std::vector<std::pair<const char*, int32_t>> clicks;
        std::vector<int32_t> manners;
        int32_t mode;
    } cases[] = {
        {"initially merge", {}, {1, 0, 0}, 1},
        {"insert clears merge", {{"insertAtTarget", 1}}, {0, 1, 0}, 2},
        {"use empty clears both", {{"insertAtTarget", 1}, {"merge", 1}, {"useEmpty", 1}}, {0, 0, 1}, 3},
        {"use empty off leaves all off", {{"useEmpty", 1}, {"useEmpty", 0}}, {0, 0, 0}, 0},
        {"merge off alone", {{"merge", 0}}, {0, 0, 0}, 0},
        {"options do not touch the manners", {{"createFolders", 1}, {"shareSamples", 0}}, {1, 0, 0}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        VstImportDialog dialog(nullptr, "simpleImportDialog");
        // The clicks notify, because clearing the other manners is the dialog's reaction to a
        // change. In the third case insertAtTarget clears merge, merge clears insertAtTarget, and
        // useEmpty then clears merge, which leaves {0, 0, 1}.
        for (const auto& [name, value] : c.clicks)
            dialog.getValue(name)->setValueAndNotify(value);
        EXPECT_EQ(manners(dialog), c.manners);
        EXPECT_EQ(dialog.getImportMode(), c.mode);
        dialog.getValue("cancel")->setValue(1);  // keep the defaults clean
    }
}

// The inner blocks matter: each dialog is destroyed before the store is read, so the checks see
// what remains after the dialog is gone.
TEST_F(ImportDialogTest, OptionsAreKeptUnlessCancelled)
{
    {
        VstImportDialog first(nullptr, "simpleImportDialog");
        const std::vector<int32_t> initial = {
            first.getValues().getValueByName("createFolders"), first.getValues().getValueByName("createDirectories"),
            first.getValues().getValueByName("shareSamples"), first.getValues().getValueByName("createFXP")};
        // SetUp removed the group, so these are the dialog's own initial options: createFolders is
        // off and the other three are on.
        EXPECT_EQ(initial, (std::vector<int32_t>{0, 1, 1, 1}));
        first.getValue("createFXP")->setValueAndNotify(0);
        first.getValue("useEmpty")->setValueAndNotify(1);
        first.getValue("ok")->setValueAndNotify(1);
    }
    EXPECT_EQ(stored("createFXP"), 0);
    EXPECT_EQ(stored("useEmpty"), 1);
    // Nobody clicked merge. It was on at the start and went off when useEmpty was switched on, and
    // that derived state is stored too.
    EXPECT_EQ(stored("merge"), 0);
    EXPECT_EQ(stored("ok"), -1) << "only the seven options are kept";

    {
        VstImportDialog second(nullptr, "simpleImportDialog");
        EXPECT_EQ(second.getValues().getValueByName("createFXP"), 0);
        // The stored useEmpty of 1 and merge of 0 come back as mode 3, so the manner is kept along
        // with the plain options.
        EXPECT_EQ(second.getImportMode(), 3);
        // Cancelled: what changed here is not kept.
        second.getValue("createFXP")->setValueAndNotify(1);
        second.getValue("merge")->setValueAndNotify(1);
        second.getValue("cancel")->setValueAndNotify(1);
        EXPECT_TRUE(second.isCancelled());
    }
    EXPECT_EQ(stored("createFXP"), 0);
    EXPECT_EQ(stored("merge"), 0);
    // Inside the second dialog the click on merge had cleared useEmpty. The 1 found here shows
    // that this indirect change was dropped as well.
    EXPECT_EQ(stored("useEmpty"), 1);
}

// Keys are named with 60 as C3, so the octave is key / 12 - 2: key 0 is C-2, and 127 is 10 * 12 +
// 7, which is G8. A moved start takes the end along, as 61 to 61 becomes C3 to C3. If the start
// stays, the end is not snapped, so 70 remains A#3 in the white key mode.
TEST(MappingDialog, StartKeySnapsToTheModesKeysAndTheEndFollows)
{
    const struct
    {
        const char* label;
        // The start and end are MIDI keys, and -1 stands for no key. In the black key mode 71
        // passes over 72, the white C4, and lands on 73.
        int32_t mode, start, end;
        const char* shownStart;
        const char* shownEnd;
    } cases[] = {
        {"white keys: C#3 moves down to C3", 3, 61, 61, "C3", "C3"},
        {"white keys: a white start stays", 3, 62, 70, "D3", "A#3"},
        {"black keys: E3 moves up to F#3", 4, 64, 64, "F#3", "F#3"},
        {"black keys: B3 moves up to C#4", 4, 71, 71, "C#4", "C#4"},
        {"black keys: C3 moves up to C#3", 4, 60, 60, "C#3", "C#3"},
        {"black keys: a black start stays", 4, 63, 63, "D#3", "D#3"},
        {"chromatic keeps the start", 0, 61, 72, "C#3", "C4"},
        {"an end below the start becomes the start", 5, 72, 60, "C4", "C4"},
        {"no keys: both start at C1", 0, -1, -1, "C1", "C1"},
        {"lowest key", 6, 0, 127, "C-2", "G8"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The range takes the low and high key, then the low and high velocity. The last argument
        // is the initial state of the root key switch.
        VstMappingDialog dialog(KeyVelocityRangeStore(c.start, c.end, 0, 127), c.mode, true);
        EXPECT_EQ(dialog.getMappingMode(), c.mode);
        EXPECT_EQ(startKeyText(dialog), c.shownStart);
        EXPECT_EQ(endKeyText(dialog), c.shownEnd);
        EXPECT_GE(dialog.getRange().highKey(), dialog.getRange().lowKey());
    }
}

// One dialog goes through the whole test, so each step starts from the mode and keys that the step
// before left. Moving a step changes what the later ones expect.
TEST(MappingDialog, ModesFormARadioAndEditsApplyTheRangeAgain)
{
    VstMappingDialog dialog(KeyVelocityRangeStore(60, 64, 10, 100), 0, false);
    EXPECT_FALSE(dialog.useRootKey());
    EXPECT_STREQ(dialog.getDescriptionName(), "mappingDialog");
    // Reads the two values again at each call, so the same lambda can be used after every change
    // of mode. Note and octave of the end are expected to be switched together.
    auto enabledEnds = [&] {
        return std::vector<bool>{dialog.getValue("noteEnd")->isEnabled(), dialog.getValue("octaveEnd")->isEnabled()};
    };
    EXPECT_EQ(enabledEnds(), (std::vector<bool>{false, false})) << "chromatic uses the start only";

    // Clicking the mode that is on keeps it on.
    dialog.getValue("chroma")->setValueAndNotify(0);
    EXPECT_EQ(dialog.getValue("chroma")->getValue(), 1);
    EXPECT_EQ(dialog.getMappingMode(), 0);

    // Choosing another switches the first off and applies the range.
    dialog.getValue("noteStart")->setValueAndNotify(1);  // C#3
    // Note index 1 with the octave unchanged moves the start from 60 to 61, a black key. The
    // chromatic mode leaves it there, which gives the white key mode below something to snap.
    EXPECT_EQ(startKeyText(dialog), "C#3");
    dialog.getValue("whiteKeys")->setValueAndNotify(1);
    EXPECT_EQ(dialog.getValue("chroma")->getValue(), 0);
    EXPECT_EQ(dialog.getMappingMode(), 3);
    EXPECT_EQ(startKeyText(dialog), "C3");

    // The position in this array is the mode number, so "whiteKeys" at index 3 is mode 3. The loop
    // relies on this order.
    const char* modes[] = {"chroma", "noteName", "noteNumber", "whiteKeys", "blackKeys", "stack", "velocity"};
    for (int32_t mode = 0; mode < 7; ++mode)
    {
        SCOPED_TRACE(modes[mode]);
        dialog.getValue(modes[mode])->setValueAndNotify(1);
        EXPECT_EQ(dialog.getMappingMode(), mode);
        int32_t on = 0;
        // The values are 0 or 1, so their sum is the number of modes switched on.
        for (const char* name : modes)
            on += dialog.getValue(name)->getValue();
        EXPECT_EQ(on, 1);
        // Modes 5 and 6, stack and velocity, use the end values. For 0 to 4 both are disabled.
        EXPECT_EQ(enabledEnds(), (std::vector<bool>{mode > 4, mode > 4}));
    }

    // An end chosen below the start is set to the start; the velocities stay.
    dialog.getValue("octaveEnd")->setValueAndNotify(2);  // C0
    // Octave index 2 is octave 0, because index 0 is octave -2. The start is still in octave 3, so
    // the chosen end lies below it.
    EXPECT_EQ(endKeyText(dialog), startKeyText(dialog));
    EXPECT_EQ(dialog.getRange().lowVelocity(), 10);
    EXPECT_EQ(dialog.getRange().highVelocity(), 100);

    // The highest octave's B would be key 131: the range stays a MIDI range.
    dialog.getValue("octaveEnd")->setValueAndNotify(10);
    dialog.getValue("noteEnd")->setValueAndNotify(11);
    // Octave index 10 and note index 11 give 10 * 12 + 11 = 131, which is cut to 127. The range is
    // worked out from the values here, not taken from getRange.
    EXPECT_EQ(dialog.rangeFromValues().highKey(), 127);

    dialog.getValue("useRootKey")->setValueAndNotify(1);
    EXPECT_TRUE(dialog.useRootKey());
    // The root key switch stands outside the radio: mode 6, the last one chosen in the loop, is
    // still on.
    EXPECT_EQ(dialog.getMappingMode(), 6);
}
