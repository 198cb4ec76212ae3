// What the editor sets up when the bundle loads: the text table and its
// translation on first use, the time-code tables, the "VexoraControls" hook
// and its "patterntext" control, and the file-type icons of the defaults
// load hook.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/filetypes/filetyperegistry.h"
#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "editor/startup/timecodetables.h"
#include "editor/startup/vexoraconstants.h"
#include "editor/startup/vexoracontrols.h"
#include "editor/startup/vexoraskinresources.h"
#include "editor/startup/vexoratext.h"
#include "editor/tests/startup/vexoraskinfixture.h"
#include "editor/tests/startup/vexoratexttesthelpers.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/icons/uicondict.h"
#include "gui/skin/resources/uskinbitmap.h"
#include "gui/skin/resources/uskinbitmapcollection.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/texts/ustringvalue.h"

namespace
{

using vexoratexttest::CountingDictionary;
using vexoratexttest::FreshRecords;

}  // namespace

// The group starts are running sums of the group sizes, with one extra entry at the end that holds
// the record count, so a group's size is the difference of two neighbours. The test pins the
// sizes, some border texts and the texts that are shared or held twice.
TEST(VexoraText, TableHolds180RecordsInThirteenGroups)
{
    EXPECT_EQ(VexoraText::kGroupStart[0], 0);
    EXPECT_EQ(VexoraText::kGroupStart[VexoraText::kGroupCount], 180);
    // The sizes add up to 180. Groups 0 to 3 hold 3 + 21 + 5 + 16 = 45 records, so group 4 covers
    // the indices 45 to 53. A text added to one group shifts the start of the groups after it.
    const int32_t sizes[VexoraText::kGroupCount] = {3, 21, 5, 16, 9, 10, 6, 7, 19, 9, 60, 14, 1};
    for (int32_t g = 0; g < VexoraText::kGroupCount; ++g)
        EXPECT_EQ(VexoraText::kGroupStart[g + 1] - VexoraText::kGroupStart[g], sizes[g]) << "group " << g;

    // Group boundaries, by the first and last text of some groups.
    const struct
    {
        int32_t group;
        const char* first;
        const char* last;
    } ends[] = {
        {0, "Optimized for %d CPU(s)", "Global Commands"},
        {4, "Cancel", "Clear Current"},
        {10, "Pitch", "Import Sample(s) into %s"},
        {12, "Clear Key", "Clear Key"},
    };
    for (const auto& e : ends)
    {
        EXPECT_STREQ(VexoraText::kEnglish[VexoraText::kGroupStart[e.group]], e.first);
        // The last record of a group sits one before the next group's start. Group 12 has a single
        // record, index 179, so its first and last text are the same.
        EXPECT_STREQ(VexoraText::kEnglish[VexoraText::kGroupStart[e.group + 1] - 1], e.last);
    }

    // "Search in Directories..." has a record in the global menu and one
    // among the missing-sample texts; "Cancel" is one record for all.
    const int32_t menuSearch = VexoraText::indexInGroup(1, "Search in Directories...");
    const int32_t missingSearch = VexoraText::indexInGroup(3, "Search in Directories...");
    EXPECT_GE(menuSearch, 0);
    EXPECT_GE(missingSearch, 0);
    EXPECT_NE(menuSearch, missingSearch);
    int32_t cancels = 0;
    // Compared by content and not by pointer, so a second record with the same text counts even if
    // it is another literal.
    for (const char* english : VexoraText::kEnglish)
        cancels += std::strcmp(english, "Cancel") == 0;
    EXPECT_EQ(cancels, 1);
    // The index found is used on the table at once, so the text has to match to the last
    // character, inner quotes and full stop included.
    EXPECT_STREQ(VexoraText::kEnglish[VexoraText::indexOf("Content File(s) not found! Please select \"Locate "
                                                          "Content\" in Context Menu.")],
                 "Content File(s) not found! Please select \"Locate Content\" in Context Menu.");
    for (const VexoraText::WebLink& link : VexoraText::kWebLinks)
    {
        // Group 1 covers the indices 3 to 23, and the links have to point into it.
        EXPECT_GE(link.index, VexoraText::kGroupStart[1]);
        EXPECT_LT(link.index, VexoraText::kGroupStart[2]);
        EXPECT_EQ(std::strncmp(link.address, "https://", 8), 0);
    }
}

TEST(VexoraText, EachRecordIsTranslatedOnceAndSharedRecordsChangeEveryUser)
{
    // Locals go in reverse order: the dictionary hands the language service back first, then the
    // saved records are restored, so a translation made here does not reach a later test.
    FreshRecords fresh;
    CountingDictionary dictionary;
    dictionary.translations["Cancel"] = "Abbrechen";
    dictionary.translations["Reload"] = "Neu laden";

    // No translation: the English text, looked up once.
    const int32_t undo = VexoraText::indexOf("Undo");
    EXPECT_STREQ(VexoraText::text(undo), "Undo");
    EXPECT_STREQ(VexoraText::text(undo), "Undo");
    // Two reads and one lookup: the first read marks the record as translated, and the second is
    // answered from the record.
    EXPECT_EQ(dictionary.lookups["Undo"], 1);
    EXPECT_TRUE(VexoraText::record(undo).translated);

    // The RAMSave question's buttons: its own "Reload" and the shared
    // "Cancel", which every dialog reads through the same record.
    EXPECT_STREQ(getTranslatedText(VexoraText::reloadButton), "Neu laden");
    EXPECT_STREQ(getTranslatedText(VexoraText::record(VexoraText::kCancel)), "Abbrechen");
    EXPECT_STREQ(VexoraText::text(VexoraText::kCancel), "Abbrechen");
    EXPECT_EQ(dictionary.lookups["Cancel"], 1);

    // Two records of the same text are translated separately.
    dictionary.translations["Search in Directories..."] = "Suchen...";
    EXPECT_STREQ(VexoraText::text(VexoraText::indexInGroup(1, "Search in Directories...")), "Suchen...");
    EXPECT_STREQ(VexoraText::text(VexoraText::indexInGroup(3, "Search in Directories...")), "Suchen...");
    // The translation could still be added above because neither record had been read yet. Each of
    // the two then did its own lookup.
    EXPECT_EQ(dictionary.lookups["Search in Directories..."], 2);

    // Indices just outside the table give an empty string and not null; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(VexoraText::text(-1), "");
    EXPECT_STREQ(VexoraText::text(VexoraText::kCount), "");
}

TEST(TimeCode, TablesAndSplitFollowTheFrameRates)
{
    const struct
    {
        int32_t rate;
        // Sub-frames in one unit, at 80 to a frame: rate 1 has 25 x 80 = 2000 a second and 120000
        // a minute. The fractional rates keep the seconds and minutes of the whole rate above them
        // and shorten the hour alone: 29.97 has 8640000 - 8631360 = 8640 sub-frames less, which is
        // 108 frames.
        int64_t second, minute, hour;
    } rows[] = {
        {0, 1920, 115200, 6912000},   // 24: 24 x 288000
        {1, 2000, 120000, 7200000},   // 25
        {2, 2400, 144000, 8631360},   // 29.97
        {3, 2400, 144000, 8640000},   // 30
        {4, 2400, 144000, 8631360},   // 29.97 drop-frame
        {5, 2400, 144000, 8640000},   // 30 drop-frame
        {6, 1920, 115200, 6905040},   // 23.976
        {7, 2000, 120000, 7192800},   // 24.975
        {8, 4800, 288000, 17262720},  // 59.94
        {9, 4800, 288000, 17280000},  // 60
        {10, 0, 0, 0},
        {-1, 0, 0, 0},
    };
    // The last two rows lie just outside the rates 0 to 9 and give 0 for all three units.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.rate);
        EXPECT_EQ(TimeCode::subFramesPerSecond(row.rate), row.second);
        EXPECT_EQ(TimeCode::subFramesPerMinute(row.rate), row.minute);
        EXPECT_EQ(TimeCode::subFramesPerHour(row.rate), row.hour);
    }

    // 1 h 2 min 3 s 4 frames 5 sub-frames at 25 frames per second, and a
    // day and an hour, which wraps to 1 h.
    const int64_t count = 7200000 + 2 * 120000 + 3 * 2000 + 4 * 80 + 5;
    // The count is 7200000 + 240000 + 6000 + 320 + 5 = 7446325 sub-frames, one part for each field
    // expected below.
    TimeCode::Position p = TimeCode::split(count, 1);
    EXPECT_EQ(std::vector<int32_t>({p.hours, p.minutes, p.seconds, p.frames, p.subFrames}),
              std::vector<int32_t>({1, 2, 3, 4, 5}));
    // 25 hours wrap at 24 to hour 1. 79 is the highest sub-frame number within a frame of 80, so
    // nothing carries into the frames.
    p = TimeCode::split(25 * 7200000LL + 79, 1);
    EXPECT_EQ(std::vector<int32_t>({p.hours, p.minutes, p.seconds, p.frames, p.subFrames}),
              std::vector<int32_t>({1, 0, 0, 0, 79}));
    // A negative count does not wrap back into the previous day; it gives a zero position.
    p = TimeCode::split(-5, 0);
    EXPECT_EQ(p.hours + p.minutes + p.seconds + p.frames + p.subFrames, 0);
    // Rate 12 has no units, and dividing by a unit of 0 is undefined, so the split has to answer
    // with a zero position instead.
    p = TimeCode::split(count, 12);
    EXPECT_EQ(p.hours + p.minutes + p.seconds + p.frames + p.subFrames, 0);

    EXPECT_DOUBLE_EQ(VexoraConstants::kHalfPi * 2, 3.14159265358979323846);
    // A third of 16384 is 5461.33 and a fraction more, so the constant is checked by multiplying
    // back, within the tolerance of EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(VexoraConstants::kBendThird * 3, 16384.0);
    EXPECT_DOUBLE_EQ(VexoraConstants::kNegativeBendThird, -VexoraConstants::kBendThird);
}

using VexoraStartupSkinTest = vexoraskin::VexoraSkinTest;

TEST_F(VexoraStartupSkinTest, ControlsHookRegistersPatternTextThatFollowsItsValues)
{
    EXPECT_STREQ(VexoraControls::initializer.getName(), "VexoraControls");
    EXPECT_EQ(VexoraControls::initializer.getPredecessor(), nullptr);
    // Asserted, because the "patterns" template built below contains a "patterntext" control, the
    // class this hook registers.
    ASSERT_TRUE(VexoraControls::initializer.call());
    EXPECT_TRUE(UIWizard::isControlClassRegistered("patterntext"));
    ASSERT_TRUE(loadSkin()) << UIWizard::getInstance()->getErrorText();

    UValueContainer values;
    // The control finds its values by these names, so both are in the container before the view is
    // built.
    values.addStringValue(nullptr, 0, "version")->fromString("2.0");
    values.addStringValue(nullptr, 0, "product")->fromString("Orvelune");
    UView* built = UIWizard::getInstance()->createViewByName("patterns", &values, nullptr);
    ASSERT_NE(built, nullptr);
    auto* display = cmCast<UTextDisplay>(built->getFirstChild());
    ASSERT_NE(display, nullptr);
    // The mask leaves the border bit alone, so other options of the display do not matter here.
    EXPECT_EQ(display->getOptions() & UTextDisplay::kBorder, UTextDisplay::kBorder);
    const FTypes::Rect frame = display->getRect();
    EXPECT_EQ(std::vector<int32_t>({frame.left, frame.top, frame.right, frame.bottom}),
              std::vector<int32_t>({4, 4, 164, 20}));
    FString shown;
    display->getDisplayText(shown);
    EXPECT_STREQ(shown.text(), "2.0 of Orvelune");
    values.setStringByName("version", "2.1");
    // The display hears of the change through a deferred notification; its new text is read after
    // the delivery.
    valuetest::deliverDeferred();
    display->getDisplayText(shown);
    EXPECT_STREQ(shown.text(), "2.1 of Orvelune");
    // The view goes while values, a local of this test, still exists, since the control takes its
    // text from there.
    built->release();

    // A node of another element makes nothing.
    FViewNode plain;
    EXPECT_EQ(VexoraControls::createPatternText(&plain, &values), nullptr);
}

TEST_F(VexoraStartupSkinTest, LoadHookEntersEveryFileTypesSkinIcon)
{
    // Static, because the registry is handed their addresses and this test does not take them out
    // again.
    static const FFileType programType("Test Program", "TPRG", "fxp");
    static const FFileType otherType("Test Other", "TOTH", "zzq");
    static const FFileType nameless("Test Nameless", "TNAM");
    // The test may run more than once in a process, so a type that is already registered is not
    // entered a second time.
    for (const FFileType* type : {&programType, &otherType, &nameless})
        if (FFileType::countRegistrations(type) == 0)
            FFileType::registerFileType(type);
    EXPECT_EQ(getRegisteredFileType(-1), nullptr);
    EXPECT_EQ(getRegisteredFileType(getRegisteredFileTypeCount()), nullptr);

    VexoraSkinResources::registerFileTypeIcons();  // no dictionary: nothing
    ASSERT_TRUE(loadSkin());
    // The hook is not handed a dictionary: it fills the one that exists when it is called. That is
    // why this one is made between the two calls.
    UIconDict dictionary;
    VexoraSkinResources::registerFileTypeIcons();

    auto* fxp = cmCast<USkinBitmap>(dictionary.getIconForKey(programType, 0));
    ASSERT_NE(fxp, nullptr);
    EXPECT_STREQ(fxp->getName(), "icon.fxp");
    EXPECT_EQ(fxp->getWidth(), 8) << "the skin has the icon";
    auto* other = cmCast<USkinBitmap>(dictionary.getIconForKey(otherType, 0));
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->getName(), "icon.zzq");
    // The entry and its bitmap are made from the extension alone; whether the skin has a picture
    // shows in isValid.
    EXPECT_FALSE(other->isValid()) << "the skin has none";
    EXPECT_EQ(dictionary.findEntry(nameless), nullptr) << "a type without extension gets no icon";
}

TEST_F(VexoraStartupSkinTest, NamedBitmapsFollowTheSkinAndThePointersCanBeReplaced)
{
    const char* expected[] = {"discDriveIcon", "favoriteIcon",    "folderIcon",   "programIcon", "sampleIcon",
                              "progressBar",   "contentIcon",     "categoryIcon", "icon.fxp",    "icon.fxb",
                              "icon.zov",      "icon.zov.broken", "folderIcon1",  "folderIcon2", "folderIcon3",
                              "folderIcon4",   "folderIcon5",     "giga1Icon",    "giga2Icon",   "giga3Icon",
                              "kontakt2Icon"};
    // Asserted, because the loop below indexes expected up to kBitmapCount. The names stand in the
    // order of the bitmap indices.
    ASSERT_EQ(int32_t(std::size(expected)), int32_t(VexoraSkinResources::kBitmapCount));
    for (int32_t i = 0; i < VexoraSkinResources::kBitmapCount; ++i)
    {
        EXPECT_STREQ(VexoraSkinResources::bitmapName(i), expected[i]);
        EXPECT_STREQ(VexoraSkinResources::getBitmap(i)->getName(), expected[i]);
    }
    EXPECT_EQ(VexoraSkinResources::bitmapName(VexoraSkinResources::kBitmapCount), nullptr);
    EXPECT_EQ(VexoraSkinResources::getBitmap(-1), nullptr);

    // Made before the skin: they resolve when it arrives.
    EXPECT_FALSE(VexoraSkinResources::getProgressBarBitmap()->isValid());
    ASSERT_TRUE(loadSkin());
    EXPECT_EQ(VexoraSkinResources::getProgressBarBitmap()->getWidth(), 100);
    EXPECT_EQ(VexoraSkinResources::getScrollbarFrames()->getCount(), 12);
    EXPECT_EQ(VexoraSkinResources::getFolderIcon(),
              static_cast<UBitmap*>(VexoraSkinResources::getBitmap(VexoraSkinResources::kFolderIcon)));

    // adopt takes over the reference the bitmap is born with, so the count starts at 1.
    CmRef<UBitmap> other = CmRef<UBitmap>::adopt(new UBitmap(UPoint(4, 4)));
    VexoraSkinResources::setFolderIcon(other.get());
    VexoraSkinResources::setDiscDriveIcon(other.get());
    EXPECT_EQ(VexoraSkinResources::getFolderIcon(), other.get());
    EXPECT_EQ(VexoraSkinResources::getDiscDriveIcon(), other.get());
    // One reference is held here and one by each of the two replaced icons: 1 + 2 = 3.
    EXPECT_EQ(other->getRefCount(), 3);
    // Null is not stored as an icon; it brings the skin's own named bitmap back.
    VexoraSkinResources::setFolderIcon(nullptr);
    EXPECT_EQ(VexoraSkinResources::getFolderIcon(),
              static_cast<UBitmap*>(VexoraSkinResources::getBitmap(VexoraSkinResources::kFolderIcon)));
    // After the release this test holds the last reference, so the replaced pointers have let go
    // as well.
    VexoraSkinResources::release();
    EXPECT_EQ(other->getRefCount(), 1);
}
