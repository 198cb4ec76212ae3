// VstSample: fitting range and loops to the opened file, the loop and range
// setters that reopen the stream only on a change, taking a file's
// instrument data and name, the crossfade bit, the kernel row and the info
// text.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/text/ulanguageinfo.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afsloop.h"
#include "engine/tests/zones/zonefixtures.h"
#include "gui/language/ulanguageservice.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/memory/countedallocators.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

using namespace zonetest;

namespace
{

// Drives VstSample with short wave files written to a temporary folder. Most tests put values into
// a zone, open its file and compare the zone's fields, its stream or its info text with what the
// file allows. Opening is the step that fits ranges and loops to the file, so several tests plant
// values past the end and look for corrected ones. The language service and the active file system
// are shared outside the zone, so the tests that replace them put them back.
class VstSampleTest : public ::testing::Test
{
protected:
    // Declared before the two paths, because their initializers call it.
    orvtest::TempFolder folder;
    CmRef<VstSamplesPool> pool = makePool();
    std::string mono = folder.at("mono.wav");
    std::string stereo = folder.at("stereo.wav");

    void SetUp() override
    {
        // Both files have 1000 frames, numbered 0 to 999; the limits of 999 and 1000 expected in
        // the tests follow from this.
        writeWave(mono, 1000, 1);
        writeWave(stereo, 1000, 2);
    }
    CmRef<VstSample> zone(const std::string& path) { return CmRef<VstSample>::adopt(zoneOn(pool.get(), path)); }
};

// A zone named from its file: the UTF-8 name in the program's encoding (Mac
// Roman, or Shift-JIS in a Japanese user interface), at most 63 bytes cut
// at a character boundary; a name with no form in that encoding stays
// UTF-8, cut at a UTF-8 boundary.
TEST_F(VstSampleTest, ANameFromTheFileNameIsInTheProgramsEncoding)
{
    // 62 letters leave one byte up to the limit of 63. The accented u takes one byte in Mac Roman
    // and fits, while the Japanese character takes two in Shift-JIS and is dropped whole. After 61
    // letters its three UTF-8 bytes would reach 64, so it is dropped there too.
    const std::string a62(62, 'a'), a61(61, 'a');
    const struct
    {
        const char* label;
        int32_t language;
        std::string file;  // UTF-8
        std::string name;  // in the program's encoding
    } cases[] = {
        {"Mac Roman", ULanguageInfo::kEnglish, "Fl\xC3\xBCgel C3.wav", "Fl\x9Fgel C3"},
        {"Mac Roman, the 63rd byte", ULanguageInfo::kEnglish,
         a62 + "\xC3\xBC"
               "b.wav",
         a62 + "\x9F"},
        {"Shift-JIS", ULanguageInfo::kJapanese,
         "\xE3\x81\x82"
         "C3.wav",
         "\x82\xA0"
         "C3"},
        {"Shift-JIS, a character across the 63rd byte", ULanguageInfo::kJapanese, a62 + "\xE3\x81\x82.wav", a62},
        {"no Mac Roman form: UTF-8", ULanguageInfo::kEnglish, a61 + "\xE3\x81\x82.wav", a61},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ULanguageService language;
        language.setLanguage(c.language);
        // The previous service is kept so it can be put back before language goes out of scope;
        // otherwise the global pointer would outlive its object.
        ILanguageService* previous = ULanguageInfo::setService(&language);
        CmRef<VstSample> z = CmRef<VstSample>::adopt(pool->createSample(nullptr));
        const VstPath file(folder.at(c.file).c_str());
        // No file exists at this path. The name is taken from the path all the same, so the return
        // value is not checked.
        z->setSampleFileAndRange(&file, KeyVelocityRangeStore(), false, true);
        ULanguageInfo::setService(previous);
        EXPECT_EQ(std::string(z->name()), c.name);
    }
}

TEST_F(VstSampleTest, OpeningFitsRangeAndLoopsToTheFile)
{
    // An end past the file moves to 999. If the start is then no longer below the end, as with 999
    // to 2000, it goes back to 0. A range of 0 to 0 becomes the whole file.
    const struct
    {
        double start, end, wantStart, wantEnd;
    } ranges[] = {{995, 2000, 995, 999}, {999, 2000, 0, 999}, {10, 20, 10, 20}, {0, 0, 0, 999}};
    for (const auto& r : ranges)
    {
        CmRef<VstSample> z = zone(mono);
        z->setSampleRange(r.start, r.end, 0);
        z->getLoop(0)->start = 0;
        z->getLoop(0)->end = 1200;
        // This loop starts one past the last frame, so its start falls back to 0. Loop 0 above
        // only ends too late, and its end comes down from 1200 to 1000.
        z->getLoop(1)->start = 1000;
        z->getLoop(1)->end = 1100;
        ASSERT_TRUE(z->openSampleFile(false)) << r.start;
        EXPECT_EQ(z->getSampleStart(), r.wantStart) << r.start;
        EXPECT_EQ(z->getSampleEnd(), r.wantEnd) << r.start;
        // A loop stores the frame after its last: at most the frame count.
        EXPECT_EQ(z->getLoop(0)->end, 1000);
        EXPECT_EQ(z->getLoop(1)->start, 0);
        EXPECT_EQ(z->getChannelCount(), 1);
        EXPECT_NE(z->flags2 & VstSample::kFileOpened, 0u);
    }
    CmRef<VstSample> missing = zone(folder.at("none.wav"));
    EXPECT_FALSE(missing->openSampleFile(false));
    EXPECT_FALSE(missing->isLoaded());
}

TEST_F(VstSampleTest, LoopTuneInCentsReachesTheStreamInOctaves)
{
    // The zone keeps loop tuning in cents and the stream keeps it in octaves, so the value is
    // divided by 1200: 12 cents make 0.01.
    const struct
    {
        double cents, octaves;
    } cases[] = {{0, 0}, {100, 1.0 / 12.0}, {-50, -1.0 / 24.0}, {12, 0.01}};
    for (const auto& c : cases)
    {
        CmRef<VstSample> z = zone(mono);
        z->getLoop(0)->start = 100;
        z->getLoop(0)->end = 900;
        z->getLoop(0)->mode = VstSampleLoop::kLoopUntilRelease;
        z->getLoop(0)->tune = c.cents;
        ASSERT_TRUE(z->openSampleFile(false));
        ASSERT_NE(z->getStream()->getLoop(0), nullptr);
        EXPECT_DOUBLE_EQ(z->getStream()->getLoop(0)->tuning, c.octaves) << c.cents << " cents on opening";
        // The editor's setter takes cents as well.
        z->setLoopTune(0, 2 * c.cents);
        // The file is not opened again by the test here, so the setter itself has to pass the new
        // tuning on to the stream.
        EXPECT_DOUBLE_EQ(z->getStream()->getLoop(0)->tuning, 2 * c.octaves) << c.cents << " cents doubled";
    }
}

TEST_F(VstSampleTest, ReopensOnlyWhenRangeOrReverseChanges)
{
    CmRef<VstSample> z = zone(mono);
    ASSERT_TRUE(z->openSampleFile(false));
    // A loop end past the file shows whether the stream was reopened: a
    // reopen fits it back to the file's end.
    auto reopened = [&](auto&& change)
    {
        z->getLoop(0)->end = 5000;
        change();
        return z->getLoop(0)->end == 1000;
    };
    // Setting the values the zone already has must leave the stream alone.
    EXPECT_FALSE(reopened([&] { z->setSampleRange(z->getSampleStart(), z->getSampleEnd(), z->getStartRange()); }));
    EXPECT_TRUE(reopened([&] { z->setSampleRange(10, 900, 0); }));
    // Going into reverse and coming back out both reopen the stream, because the playing direction
    // belongs to the open stream. Setting reverse a second time changes nothing and must not
    // reopen it.
    EXPECT_TRUE(reopened([&] { z->setLoopMode(0, VstSampleLoop::kPlayReverse); }));
    EXPECT_NE(z->flags2 & VstSample::kReverseLoop, 0u);
    EXPECT_TRUE(z->getStream()->isReverse());
    EXPECT_FALSE(reopened([&] { z->setLoopMode(0, VstSampleLoop::kPlayReverse); }));
    EXPECT_TRUE(reopened([&] { z->setLoopMode(0, VstSampleLoop::kLoopUntilRelease); }));
    EXPECT_EQ(z->flags2 & VstSample::kReverseLoop, 0u);

    z->getLoop(0)->end = 999;
    // The loop sets are numbered 0 and 1, so 2 is refused and set 0 stays selected.
    z->selectLoopSet(2);
    EXPECT_EQ(z->getLoopSet(), 0);
    // The setters count loops within the selected set, while getLoop counts through both sets.
    // With set 1 selected, setter index 0 reaches getLoop(2) and index 1 reaches getLoop(3).
    z->selectLoopSet(1);
    z->setLoopStart(0, 7);
    EXPECT_EQ(z->getLoop(2)->start, 7);
    EXPECT_EQ(z->getLoop(0)->start, 0);
    // The end is limited to the frame count, so 4000 comes back as 1000.
    z->setLoopEnd(1, 4000);
    EXPECT_EQ(z->getLoop(3)->end, 1000);

    // One-shot also changes the first loop of the selected set, which is loop 2 here, to play
    // until the end.
    z->setOneShot(true);
    EXPECT_TRUE(z->isOneShot());
    EXPECT_EQ(z->getLoop(2)->mode, VstSampleLoop::kPlayUntilEnd);
}

TEST_F(VstSampleTest, AllocationFailureKeepsTheFileClosed)
{
    CmRef<VstSample> z = zone(mono);
    countedmemory::failNextAllocations(1);
    EXPECT_EQ(countedNew(8), nullptr);
    countedmemory::failNextAllocations(0);
    EXPECT_FALSE(z->openSampleFile(false));
    EXPECT_EQ(z->getStream(), nullptr);
    EXPECT_TRUE(z->openSampleFile(false));
}

TEST_F(VstSampleTest, TakesInstrumentData)
{
    // Fine tuning in the file is a signed byte of cents, so 0xEC is 236 - 256 = -20. The zone
    // stores 0.5 + cents / 200: 20 cents give 0.6 and -20 give 0.4.
    const struct
    {
        Instrument instrument;
        int32_t lowVelocity, highVelocity;
        float tuneFine;
    } cases[] = {
        {{60, 20, 50, 70, 10, 127}, 1, 127, 0.6f},
        {{60, 20, 50, 70, 10, 100}, 10, 100, 0.6f},
        {{60, 0xEC, 50, 70, 100, 10}, 1, 127, 0.4f},  // -20 cents; velocities out of order
    };
    for (const auto& c : cases)
    {
        // Replaces the plain file from SetUp with one that carries this row's instrument data.
        writeWave(mono, 1000, 1, &c.instrument);
        CmRef<VstSample> z = CmRef<VstSample>::adopt(pool->createSample(nullptr));
        const VstPath file(mono.c_str());
        // The range passed in is the default one, so the keys checked below have to come from the
        // file.
        ASSERT_TRUE(z->setSampleFileAndRange(&file, KeyVelocityRangeStore(), false, true));
        EXPECT_STREQ(z->name(), "mono");
        EXPECT_EQ(z->rootKey, 60);
        EXPECT_EQ(z->lowKey, 50);
        EXPECT_EQ(z->highKey, 70);
        EXPECT_EQ(z->lowVelocity, c.lowVelocity);
        EXPECT_EQ(z->highVelocity, c.highVelocity);
        EXPECT_FLOAT_EQ(z->tuneFine, c.tuneFine);
        EXPECT_NE(z->zoneFlags & VstSample::kSelected, 0u);
    }
}

TEST_F(VstSampleTest, CrossfadeBitFollowsFadeRangesAndPedalCondition)
{
    // A fade range counts only if its low end is below its high end, so 45 to 40 and 0 to 0 have
    // no effect. The pedal condition rules out the key crossfade in the first row, but not the
    // velocity crossfade in the last.
    const struct
    {
        int32_t keyLow, keyHigh, velocityLow, velocityHigh;
        uint8_t playIf;
        bool want;
    } cases[] = {
        {40, 45, 0, 0, VstSample::kPlayIfPedalOn, false},
        {40, 45, 0, 0, 1, true},
        {45, 40, 0, 0, 1, false},
        {0, 0, 20, 90, VstSample::kPlayIfPedalOn, true},
    };
    for (const auto& c : cases)
    {
        CmRef<VstSample> z = zone(mono);
        z->setRange(KeyVelocityRange(0, 127, 1, 127));
        // Written straight to the field, so it has to come before the two setters that work out
        // the crossfade bit.
        z->playIf[0] = c.playIf;
        z->setVelocityFadeRange(c.velocityLow, c.velocityHigh);
        z->setKeyFadeRange(c.keyLow, c.keyHigh);
        EXPECT_EQ((z->flags2 & VstSample::kCrossfadeActive) != 0, c.want) << c.keyLow << " " << int(c.playIf);
    }
}

TEST_F(VstSampleTest, KernelRowByChannelsAndFilter)
{
    // Stereo rows lie three above the mono ones, except for vendor 1, which uses 7 for mono and 6
    // for stereo whatever the slope. Vendor 2 gives the same rows as vendor 0.
    const struct
    {
        bool bypass;
        int32_t vendor;
        float slope;
        int32_t mono, stereo;
    } cases[] = {{true, 0, 0, 0, 3},     {false, 0, 0, 1, 4}, {false, 0, 1.0f, 2, 5}, {false, 1, 0, 7, 6},
                 {false, 1, 1.0f, 7, 6}, {false, 2, 0, 1, 4}, {false, 2, 1.0f, 2, 5}};
    for (const auto& c : cases)
    {
        for (const std::string* path : {&mono, &stereo})
        {
            CmRef<VstSample> z = zone(*path);
            // The row is 0 for either file until it is opened.
            EXPECT_EQ(z->getKernelRow(), 0);
            ASSERT_TRUE(z->openSampleFile(false));
            z->zoneFlags =
                c.bypass ? (z->zoneFlags | VstSample::kFilterBypass) : (z->zoneFlags & ~VstSample::kFilterBypass);
            z->filterVendor = c.vendor;
            z->filterSlope = c.slope;
            // The fields above are written directly, so the state derived from them has to be
            // refreshed before the row is read.
            z->updateFeatureFlags();
            EXPECT_EQ(z->getKernelRow(), path == &mono ? c.mono : c.stereo) << c.vendor << " " << c.slope;
        }
    }
}

TEST_F(VstSampleTest, InfoText)
{
    CmRef<VstSample> z = zone(stereo);
    // Equal bounds are shown as one key, while the differing velocities get a low and a high
    // value. Key names count octaves as key / 12 - 2, so 60 is C 3 and 36 is C 1.
    z->setRange(KeyVelocityRange(60, 60, 1, 127));
    char text[VstSample::kInfoTextSize] = {};
    z->getSampleInfoText(text, false, false);
    EXPECT_STREQ(text, "-TKey C  3  (60)\n-TLow Velocity 1 - High Velocity 127");
    ASSERT_TRUE(z->openSampleFile(false));
    z->setRange(KeyVelocityRange(36, 48, 100, 100));
    text[0] = 0;
    z->getSampleInfoText(text, true, true);
    const std::string info = text;
    // Searching backward from position 0 can only match at the very start, so this tests a prefix.
    // The length shown is 1000 / 44100, about 0.02 seconds.
    EXPECT_EQ(info.rfind("-TLow Key C  1  (36) - High Key C  2  (48)\n-TVelocity 100\n-TRoot Key C  1  (36)\n-TWave "
                         "File - 0.02 sec - ",
                         0),
              0u)
        << info;
    EXPECT_NE(info.find("\n-TStereo - 44100 Hz - 16 bits\n-T" + stereo), std::string::npos) << info;

    // A sample in a mounted content archive shows the archive's short name,
    // as the plug-in file system shows its paths.
    orvtest::ScopedEnv config("XDG_CONFIG_HOME", folder.at("config").c_str());
    const std::string work = folder.at("work");
    std::filesystem::create_directories(work + "/Samples");
    std::ofstream(work + "/archive.xml")
        << "<ArchiveInfo><info name=\"FriendlyName\" value=\"Grand\"/><info name=\"ShortName\" value=\"GP\"/>"
           "<info name=\"GUID\" value=\"{0123ABCD-4567-89AB-CDEF-0123456789AB}\"/></ArchiveInfo>";
    // Four bytes are enough, because this zone is never opened and only its path is shown.
    std::ofstream(work + "/Samples/x.wav") << "RIFF";
    FNPath source(FPath::kFolder);
    source.fromNative(work.c_str());
    FNPath target(FPath::kFile);
    target.fromNative(folder.at("Grand.kbw").c_str());
    {
        // The archive object is released at the end of this block, before the same file is
        // mounted.
        auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&target));
        ASSERT_TRUE(archive->buildFromFolder(source, FResourceArchive::kIncludeSubfolders, nullptr, nullptr));
    }
    FVstFileSystem mounts;
    // Set before mount, so the archive's info, which holds the short name GP, is read while
    // mounting.
    mounts.setFlags(FVstFileSystem::kReadInfoOnMount);
    FString token;
    ASSERT_TRUE(mounts.mount(target, token, false));
    setActiveFileSystem(&mounts);
    // The path uses the token that mount returned; the info text must show GP in its place.
    CmRef<VstSample> inside = zone("archive://" + std::string(token.text()) + "/Samples/x.wav");
    text[0] = 0;
    inside->getSampleInfoText(text, false, true);
    // The file system is a local object, so the active pointer is cleared before that object is
    // destroyed.
    setActiveFileSystem(nullptr);
    const std::string lines = text;
    EXPECT_EQ(lines.substr(lines.rfind('\n') + 1), "-TGP/Samples/x.wav") << lines;
}

}  // namespace
