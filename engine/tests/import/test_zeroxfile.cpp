// Zero-X groove files: markers in reverse file order with their names, the
// optional sections, refused headers and counts, and finding the wave file
// with its two messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/import/zeroxfile.h"
#include "engine/tests/import/importfixtures.h"
#include "io/paths/fnpath.h"
#include "platform/dialogs/platformalerts.h"

using namespace importtest;

namespace
{

CmRef<FNPath> nativePath(const std::string& text)
{
    return CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(text.c_str(), FPath::kFile)));
}

std::string nativeText(const FNPath& path)
{
    char native[FNPath::kNativeSize] = {};
    path.toNative(native);
    return native;
}

// Records the note alerts and answers them with the default button.
class RecordedAlerts final : public platform::DialogResponder
{
public:
    RecordedAlerts() : previous(platform::setDialogResponder(this)) {}
    ~RecordedAlerts() override { platform::setDialogResponder(previous); }

    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        messages.emplace_back(alert.message ? alert.message : "");
        return platform::kAlertDefaultItem;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }

    std::vector<std::string> messages;

private:
    platform::DialogResponder* previous;
};

}  // namespace

TEST(ZeroXFile, MarkersAreHeldInReverseFileOrderAndNamedAfterTheFile)
{
    auto groove = CmRef<ZeroXFile>::adopt(new ZeroXFile);
    EXPECT_STREQ(groove->getClassName(), "ZeroXFile");
    EXPECT_TRUE(groove->isKindOf("CmObject"));
    CmRef<FNPath> path = nativePath(fixture("groove.zgr"));
    ASSERT_TRUE(groove->load(path.get()));
    EXPECT_EQ(groove->getGroovePath(), path.get());
    EXPECT_EQ(groove->getBaseKey(), -1);
    ASSERT_EQ(groove->getMarkerCount(), 3);
    const int32_t positions[] = {9000, 5000, 1000};
    const char* const names[] = {"groove 1", "groove 2", ""};
    for (int32_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(groove->getMarker(k)->position, positions[k]);
        EXPECT_STREQ(groove->getMarker(k)->name.text() ? groove->getMarker(k)->name.text() : "", names[k]);
    }
    EXPECT_EQ(groove->getMarker(3), nullptr);

    // A copy has its own markers and shares the paths.
    auto copy = CmRef<ZeroXFile>::adopt(static_cast<ZeroXFile*>(groove->clone()));
    ASSERT_EQ(copy->getMarkerCount(), 3);
    EXPECT_NE(copy->getMarker(0), groove->getMarker(0));
    EXPECT_EQ(copy->getMarker(0)->position, 9000);
    EXPECT_EQ(copy->getGroovePath(), path.get());
}

TEST(ZeroXFile, OptionalSectionsGiveNamesPeaksWavePathAndBaseKey)
{
    auto groove = CmRef<ZeroXFile>::adopt(new ZeroXFile);
    CmRef<FNPath> path = nativePath(fixture("extras.zgr"));
    ASSERT_TRUE(groove->load(path.get()));
    EXPECT_EQ(groove->getBaseKey(), 48);
    ASSERT_EQ(groove->getMarkerCount(), 2);
    // Names go to the markers in list order, which is reverse file order.
    EXPECT_EQ(groove->getMarker(0)->position, 2000);
    EXPECT_STREQ(groove->getMarker(0)->name.text(), "Kick");
    EXPECT_STREQ(groove->getMarker(1)->name.text(), "Snare");
    ASSERT_NE(groove->getWavePath(), nullptr);
    EXPECT_EQ(nativeText(*groove->getWavePath()), "/nowhere/loops/beat.wav");
}

// A count or length beyond the file is refused before anything is made for
// it: a position count of 2^30 neither reserves room for it nor reads on.
TEST(ZeroXFile, DamagedFilesAreRefused)
{
    const char* const files[] = {"header50.zgr",  "othertext.zgr",     "mask0.zgr",    "maskzero.zgr",
                                 "hugecount.zgr", "negativecount.zgr", "longname.zgr", "missing.zgr"};
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        auto groove = CmRef<ZeroXFile>::adopt(new ZeroXFile);
        CmRef<FNPath> path = nativePath(fixture(file));
        EXPECT_FALSE(groove->load(path.get()));
        EXPECT_EQ(groove->getGroovePath(), nullptr);
    }
    EXPECT_FALSE(ZeroXFile().load(nullptr));
}

TEST(ZeroXFile, FindsTheWaveFileAndSaysWhyNotOnlyWhenAsked)
{
    orvtest::TempFolder folder;
    std::filesystem::copy_file(fixture("groove.zgr"), folder.at("groove.zgr"));
    auto groove = CmRef<ZeroXFile>::adopt(new ZeroXFile);
    CmRef<FNPath> path = nativePath(folder.at("groove.zgr"));
    ASSERT_TRUE(groove->load(path.get()));

    // The stored Windows path names no file here, and beat.wav is not yet
    // beside the groove file.
    {
        RecordedAlerts alerts;
        EXPECT_EQ(groove->findWaveFile(false), nullptr);
        EXPECT_TRUE(alerts.messages.empty());
        EXPECT_EQ(groove->findWaveFile(true), nullptr);
        ASSERT_EQ(alerts.messages.size(), 1u);
        EXPECT_EQ(alerts.messages[0], "The file " + folder.at("beat.wav") + " was not found!");
    }
    // Moved next to the groove file, it is found there.
    zonetest::writeWave(folder.at("beat.wav"), 100, 1);
    {
        RecordedAlerts alerts;
        auto found = CmRef<FNPath>::adopt(groove->findWaveFile(true));
        ASSERT_NE(found.get(), nullptr);
        EXPECT_EQ(nativeText(*found), folder.at("beat.wav"));
        EXPECT_TRUE(alerts.messages.empty());
    }
    // A native stored path is cut at its last '/'.
    {
        std::filesystem::copy_file(fixture("extras.zgr"), folder.at("extras.zgr"));
        auto extras = CmRef<ZeroXFile>::adopt(new ZeroXFile);
        CmRef<FNPath> extrasPath = nativePath(folder.at("extras.zgr"));
        ASSERT_TRUE(extras->load(extrasPath.get()));
        auto found = CmRef<FNPath>::adopt(extras->findWaveFile(false));
        ASSERT_NE(found.get(), nullptr);
        EXPECT_EQ(nativeText(*found), folder.at("beat.wav"));
    }
    // A stored path naming a file that exists is taken as it is.
    {
        std::vector<uint8_t> bytes = samplefiletest::readFile(fixture("extras.zgr"));
        const std::string storedText = "/nowhere/loops/beat.wav";
        const std::string elsewhere = folder.at("elsewhere.wav");
        zonetest::writeWave(elsewhere, 100, 1);
        const auto offset =
            size_t(std::search(bytes.begin(), bytes.end(), storedText.begin(), storedText.end()) - bytes.begin());
        ASSERT_LT(offset, bytes.size());
        // The string's little-endian length stands in front of it.
        const auto size = uint32_t(elsewhere.size());
        for (size_t k = 0; k < 4; ++k)
            bytes[offset - 4 + k] = uint8_t(size >> (8 * k));
        bytes.erase(bytes.begin() + ptrdiff_t(offset), bytes.begin() + ptrdiff_t(offset + storedText.size()));
        bytes.insert(bytes.begin() + ptrdiff_t(offset), elsewhere.begin(), elsewhere.end());
        samplefiletest::writeFile(folder.at("stored.zgr"), bytes);
        auto stored = CmRef<ZeroXFile>::adopt(new ZeroXFile);
        CmRef<FNPath> storedPath = nativePath(folder.at("stored.zgr"));
        ASSERT_TRUE(stored->load(storedPath.get()));
        auto found = CmRef<FNPath>::adopt(stored->findWaveFile(false));
        ASSERT_NE(found.get(), nullptr);
        EXPECT_NE(found.get(), stored->getWavePath());
        EXPECT_EQ(nativeText(*found), elsewhere);
    }
    // Without a wave path.
    {
        RecordedAlerts alerts;
        ZeroXFile empty;
        EXPECT_EQ(empty.findWaveFile(false), nullptr);
        EXPECT_TRUE(alerts.messages.empty());
        EXPECT_EQ(empty.findWaveFile(true), nullptr);
        ASSERT_EQ(alerts.messages.size(), 1u);
        EXPECT_EQ(alerts.messages[0], ZeroXFile::kNoWaveFileMessage);
    }
}
