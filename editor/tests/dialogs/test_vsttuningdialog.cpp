// The tuning dialog: key labels, live writes of the cents into the table,
// Reset with and without a reset table, the cents read back, Cancel; and the
// user tuning export: its exact text, truncation, that it is valid C, and
// that a failed save keeps the old file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/object/cmref.h"
#include "editor/dialogs/usertuningexport.h"
#include "editor/dialogs/vsttuningdialog.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "testsupport/filesystem/fulldisk.h"
#include "testsupport/filebytes.h"
#include "testsupport/tempfolder.h"

namespace
{

// The dialog goes on writing to the table after construction, so the array must outlive it. The
// tests declare their arrays before the dialog for this reason. With no reset table, the Reset
// button has no effect.
CmRef<VstTuningDialog> makeTuningDialog(double* table, const double* reset = nullptr)
{
    return CmRef<VstTuningDialog>::adopt(new VstTuningDialog("tuningScaleDialog", table, reset));
}

// An unknown name and a value that holds no string both end as an empty text, since the cast then
// gives null.
std::string tuningText(VstTuningDialog& dialog, const char* name)
{
    auto* label = dynamic_cast<UStringValue*>(dialog.getValue(name));
    return label && label->getString().text() ? label->getString().text() : "";
}

}  // namespace

// The labels are four characters wide, two for the note and two for the octave, with key 60 as
// octave 3. The table holds fractions of an octave, so 25 cents are stored as 25 / 1200 and shown
// as 25.
TEST(TuningDialogTest, LabelsKeysAndShowsTheTableInCents)
{
    double table[128] = {};
    table[1] = 25.0 / 1200.0;
    CmRef<VstTuningDialog> dialog = makeTuningDialog(table);
    EXPECT_EQ(tuningText(*dialog, "key0"), "C -2");
    EXPECT_EQ(tuningText(*dialog, "key60"), "C  3");
    EXPECT_EQ(tuningText(*dialog, "key127"), "G  8");
    UValue* tune1 = dialog->getValue("tune1");
    ASSERT_NE(tune1, nullptr);
    EXPECT_EQ(tune1->getTag(), 1001);
    EXPECT_FLOAT_EQ(tune1->getFloatValue(), 25.0f);
    EXPECT_EQ(dialog->getValue("Reset")->getTag(), VstTuningDialog::kResetTag);
}

TEST(TuningDialogTest, EditsReachTheTableAtOnceAndCancelKeepsThem)
{
    double table[128] = {};
    CmRef<VstTuningDialog> dialog = makeTuningDialog(table);
    dialog->getValue("tune60")->setFloatValue(50.0f, true);
    // The expected number is divided in float and then widened, as the dialog does it. The same
    // division in double gives slightly different digits and would fail this comparison.
    EXPECT_DOUBLE_EQ(table[60], double(50.0f / 1200.0f));
    // The range clamps what the user types.
    dialog->getValue("tune61")->setFloatValue(150.0f, true);
    // 150 is cut to the upper limit of 99 cents before it is written.
    EXPECT_DOUBLE_EQ(table[61], double(99.0f / 1200.0f));
    dialog->getValue("cancel")->setValueAndNotify(1);
    EXPECT_TRUE(dialog->isCancelled());
    // The edits were written as they were made, and Cancel does not take them back: it marks the
    // dialog as cancelled and leaves the table alone.
    EXPECT_DOUBLE_EQ(table[60], double(50.0f / 1200.0f));

    double shown[128];
    // The copy is in cents, not in the table's fractions of an octave, so 50 comes back as 50.0.
    dialog->copyValues(shown);
    EXPECT_DOUBLE_EQ(shown[60], 50.0);
    EXPECT_DOUBLE_EQ(shown[61], 99.0);
    EXPECT_DOUBLE_EQ(shown[0], 0.0);
}

TEST(TuningDialogTest, ResetRestoresTheResetTableAndIsIgnoredWithoutOne)
{
    double table[128] = {};
    CmRef<VstTuningDialog> bare = makeTuningDialog(table);
    bare->getValue("tune5")->setFloatValue(12.0f, true);
    bare->getValue("Reset")->setValueAndNotify(1);
    // Without a reset table the button leaves the edit of 12 cents in place.
    EXPECT_DOUBLE_EQ(table[5], double(12.0f / 1200.0f));

    double reset[128] = {};
    // Unlike the table, the reset values are in cents: -30 here becomes -30 / 1200 in the table.
    reset[5] = -30.0;
    CmRef<VstTuningDialog> dialog = makeTuningDialog(table, reset);
    dialog->getValue("Reset")->setValueAndNotify(1);
    EXPECT_DOUBLE_EQ(table[5], double(-30.0f / 1200.0f));
    // Reset must change the displayed value along with the table, or the dialog would go on
    // showing the old 12 cents.
    EXPECT_FLOAT_EQ(dialog->getValue("tune5")->getFloatValue(), -30.0f);
    EXPECT_FALSE(dialog->isCancelled());
}

TEST(UserTuningExportTest, ZeroTableMatchesTheFixtureByteForByte)
{
    const double cents[128] = {};
    const std::string text = formatUserTuningText(cents);
    const std::string fixture =
        testsupport::readFileBytes(std::string(ORV_SOURCE_DIR) + "/editor/tests/data/tuning/usertuning_zero.txt");
    EXPECT_EQ(text.size(), 575u);
    // The fixture is read as raw bytes, so its line ends take part in the comparison.
    EXPECT_EQ(text, fixture);
}

TEST(UserTuningExportTest, TruncatesTowardZeroAndCompilesAsC)
{
    double cents[128] = {};
    cents[0] = -12.7;
    cents[13] = 99.9;
    cents[127] = -0.5;
    const std::string text = formatUserTuningText(cents);
    // The first number must follow directly after the two head lines, so its position equals their
    // combined length.
    EXPECT_EQ(text.find("-12, "), std::string("static double userTuningTab[128] =\r").size() +
                                      std::string("{ // C   C#  D   D#  E   F   F#  G   G#  A   A#  B\r").size());
    // A row holds twelve keys, so key 12 begins the second row and key 13, with its 99, is the
    // second number there.
    EXPECT_NE(text.find("\r0, 99, 0, "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), ", 0\r};");

    if (std::system("g++ --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no g++ to check the text with";
    orvtest::TempFolder folder;
    const std::string source = folder.at("tuning.cpp");
    // The added main uses the array by name, so the check also fails if the exported declaration
    // cannot be used from other code.
    testsupport::writeFileBytes(source, text + "\nint main() { return int(userTuningTab[0]); }\n");
    EXPECT_EQ(std::system(("g++ -fsyntax-only -x c++ " + source + " 2>/dev/null").c_str()), 0);
}

TEST(UserTuningExportTest, SavesAndAFailedSaveKeepsTheOldFile)
{
    orvtest::TempFolder folder;
    const std::string file = folder.at("tuning.txt");
    // The file system is a process-wide pointer. The previous one is kept because the replacement
    // is a local object that ends with this test.
    FFileSystem* previous = FFileSystem::instance;
    FNFileSystem native;
    FFileSystem::instance = &native;
    double cents[128] = {};
    FNPath target = FNPath::FNPathFromNative(file.c_str(), FPath::kFile);
    ASSERT_TRUE(saveUserTuningText(target, cents));
    EXPECT_EQ(testsupport::readFileBytes(file), formatUserTuningText(cents));

    if (!orvtest::FullDisk::isAvailable())
    {
        // The skip leaves the function at once, so the pointer must be put back first. Otherwise
        // it would refer to the destroyed local object.
        FFileSystem::instance = previous;
        GTEST_SKIP() << "no /dev/full";
    }
    testsupport::writeFileBytes(file, "old tuning");
    orvtest::FullDisk fullDisk;
    // The table is changed so that the new text differs from the one saved before.
    cents[3] = 40.0;
    EXPECT_FALSE(saveUserTuningText(target, cents));
    // The old bytes must survive whole, so the target may not be emptied or overwritten before the
    // new text has been written successfully.
    EXPECT_EQ(testsupport::readFileBytes(file), "old tuning");
    FFileSystem::instance = previous;
}
