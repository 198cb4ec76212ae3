// Program and bank files, the host state chunk, the default bank and the
// missing-sample search of the sampler engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/patchchunkheader.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/bankglobalchunk.h"
#include "engine/sampler/fxpheader.h"
#include "engine/sampler/programfileprobes.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/voices/voicegroup.h"
#include "io/progress/uprogresshook.h"
#include "testsupport/tempfolder.h"

namespace
{

using samplefiletest::readFile;
using samplefiletest::writeFile;
using Bytes = std::vector<uint8_t>;

// The trailing slash lets a test append a bare file name such as "clamps.fxb" without a separator
// of its own.
const std::string kFixtures = std::string(ORV_SOURCE_DIR) + "/engine/tests/data/fxpfiles/";

// A sampler whose plug-in folder and host document a test chooses.
class FileSampler : public samplertest::EngineSampler
{
public:
    // Both string members are constructed, empty, before this body runs, so an engine that asks
    // for its folder or document while being created is told there is none. A test assigns them
    // afterwards.
    FileSampler() { createEngine(); }
    bool getPluginFolder(VstPath& folder) override
    {
        // An empty string makes the call return false and leaves folder untouched, which is how a
        // test says that there is no plug-in folder. getHostFileSpec answers for the host document
        // in the same way.
        return !pluginFolder.empty() && folder.setString(pluginFolder.c_str());
    }
    bool getHostFileSpec(VstPath& path) override { return !document.empty() && path.setString(document.c_str()); }
    VstSamplerPatch* program(int32_t slot) { return getProgramPatch(slot); }

    // Must end with a slash, as the path given by the engine's own getPluginFolder does.
    std::string pluginFolder;
    std::string document;
};

// Reads four bytes, highest first: 00 00 10 18 gives 4120. The first three are widened to unsigned
// before the shift, since a byte of 0x80 or more moved up by 24 would not fit a signed int. The
// caller ensures that offset + 3 is inside the vector.
int32_t int32At(const Bytes& bytes, size_t offset)
{
    return int32_t(uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 |
                   uint32_t(bytes[offset + 2]) << 8 | bytes[offset + 3]);
}

// The length is passed explicitly, so zero bytes inside the range stay in the result. The
// path-block checks need this, because their expected text contains zeros. The range must lie
// within bytes.
std::string textAt(const Bytes& bytes, size_t offset, size_t length)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, length);
}

// Joins the names in zone order with a space after each, so one zone A0 gives "A0 " and a program
// without zones gives an empty string. Comparing two results therefore checks count, order and
// names at once.
std::string zoneNames(VstSamplerPatch* patch)
{
    std::string names;
    for (int32_t k = 0; k < patch->getSampleCount(); ++k)
        names += std::string(patch->getSample(k)->name()) + " ";
    return names;
}

class SamplerFiles : public ::testing::Test
{
protected:
    // A fatal failure here keeps googletest from running the test body, so no test works with
    // paths below a folder that could not be made.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Slot holds count zones named prefix0, prefix1, ...
    void fill(FileSampler& s, int32_t slot, int32_t count, const char* prefix)
    {
        for (int32_t k = 0; k < count; ++k)
        {
            // Zone k takes the ten keys from 10 * k, so zone 1 covers 10 to 19 and the first zones
            // do not overlap.
            VstSample* zone = s.addZone(s.program(slot), 10 * k, 10 * k + 9);
            zone->setName((prefix + std::to_string(k)).c_str());
        }
        // With prefix "A" the program is called "A program", which lets a test tell the slots
        // apart after a load.
        s.program(slot)->setName((std::string(prefix) + " program").c_str());
    }
    // Builds the path only; the file need not exist.
    VstPath at(const std::string& name) const { return VstPath(folder.at(name).c_str()); }

    orvtest::TempFolder folder;
};

// Checks the saved bytes against fixed offsets first, then loads the file into a second engine and
// saves it again. The byte checks catch a layout change that a writer and a reader altered
// together would hide from the round trip.
TEST_F(SamplerFiles, ProgramFileHeadAndRoundTrip)
{
    FileSampler sampler;
    fill(sampler, 0, 1, "A");
    // At 36 characters the name is longer than the file head can hold, so the head and the chunk
    // have to give different results below.
    sampler.program(0)->setName("A very long program name that is cut");
    // A read gives every voice group steal mode 2 whatever was stored.
    for (int32_t k = 0; k < VstSamplerPatch::kVoiceGroupCount; ++k)
        sampler.program(0)->getVoiceGroup(k)->stealMode = 2;
    const VstPath path = at("one.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(path, sampler.program(0)));

    const Bytes file = readFile(path.getString());
    ASSERT_GT(file.size(), 60u);
    EXPECT_EQ(textAt(file, 0, 4), "CcnK");
    // The size field leaves out the identifier and itself, hence 8 bytes less than the file.
    EXPECT_EQ(int32At(file, 4), int32_t(file.size() - 8));
    EXPECT_EQ(textAt(file, 8, 4), "FPCh");
    EXPECT_EQ(int32At(file, 12), 1);
    EXPECT_EQ(textAt(file, 16, 4), "QtNi");
    EXPECT_EQ(int32At(file, 20), VstSampler::kVersion);
    // The name field takes bytes 28 to 55: 27 characters and the final zero that the next line
    // checks. Reading it as a C string is possible because of that zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[28])), "A very long program name th");
    EXPECT_EQ(file[55], 0);
    // A program file's head is 60 bytes long and the chunk takes up the rest.
    EXPECT_EQ(int32At(file, 56), int32_t(file.size() - 60));
    EXPECT_EQ(textAt(file, 60, 4), "VxPa");
    // The file-path block closes the chunk.
    const std::string tail =
        std::string("Vxrp") + char(0) + char(0) + char(0) + char(path.getBufferSize()) + path.getString() + char(0);
    // The expected block is the identifier, a four-byte length, the path and its final zero. The
    // length is built from three zeros and one byte, so the comparison needs a path whose buffer
    // size is below 256.
    EXPECT_EQ(textAt(file, file.size() - tail.size(), tail.size()), tail);
    EXPECT_TRUE(isProgramFile(path));
    EXPECT_FALSE(isBankFile(path));

    FileSampler other;
    ASSERT_TRUE(other.loadProgramFile(path, other.program(0), false));
    EXPECT_EQ(zoneNames(other.program(0)), "A0 ");
    // The full name comes back although the head kept 27 characters, so it was read from the
    // chunk.
    EXPECT_STREQ(other.program(0)->getNameText(), "A very long program name that is cut");
    EXPECT_STREQ(other.getFilePath().getString(), path.getString());

    // Saved again, the chunk is the same apart from its padding.
    const VstPath again = at("again.fxp");
    ASSERT_TRUE(other.saveProgramFile(again, other.program(0)));
    Bytes second = readFile(again.getString());
    // The two chunks may differ in length by the stored path alone, and "again.fxp" is two
    // characters longer than "one.fxp". Equal lengths elsewhere are what allow one chunkEnd to
    // serve both files.
    ASSERT_EQ(second.size(), file.size() + (again.getBufferSize() - path.getBufferSize()));
    const size_t chunkEnd = file.size() - tail.size();
    // Starts behind the 60-byte head and stops before the path block, since the paths differ
    // between the files.
    Bytes first(file.begin() + 60, file.begin() + long(chunkEnd));
    Bytes copy(second.begin() + 60, second.begin() + long(chunkEnd));
    // The patch head's filler after its 0xFF byte is random.
    for (size_t k = PatchChunkHeader::kFieldsSize + 1; k < sizeof(PatchChunkHeader); ++k)
        first[k] = copy[k] = 0;
    EXPECT_EQ(first, copy);
}

TEST_F(SamplerFiles, ProgramCategoryIsWrittenInPlace)
{
    FileSampler sampler;
    fill(sampler, 0, 1, "A");
    const VstPath path = at("category.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(path, sampler.program(0)));
    const auto size = std::filesystem::file_size(path.getString());

    // The first element is the category and the second the subcategory, as the load into slot 1
    // shows further down.
    int16_t written[2] = {3, 5};
    ASSERT_TRUE(accessProgramFileCategory(path, written, true));
    // Cleared first, so that 3 and 5 can come from nowhere but the file.
    int16_t read[2] = {0, 0};
    ASSERT_TRUE(accessProgramFileCategory(path, read, false));
    EXPECT_EQ(read[0], 3);
    EXPECT_EQ(read[1], 5);
    EXPECT_EQ(std::filesystem::file_size(path.getString()), size);
    // The loader has to find the values where the in-place write put them. Reading them back with
    // accessProgramFileCategory alone would not show that both use the same position.
    ASSERT_TRUE(sampler.loadProgramFile(path, sampler.program(1), false));
    EXPECT_EQ(sampler.program(1)->category, 3);
    EXPECT_EQ(sampler.program(1)->subCategory, 5);

    // Not a program of this plug-in, or no file: nothing moves.
    EXPECT_FALSE(accessProgramFileCategory(VstPath((kFixtures + "foreign.fxp").c_str()), read, false));
    EXPECT_FALSE(accessProgramFileCategory(VstPath((kFixtures + "clamps.fxb").c_str()), read, false));
    EXPECT_FALSE(accessProgramFileCategory(VstPath("archive://none/x.fxp"), read, false));
}

TEST_F(SamplerFiles, ProgramFileRefusalsAndTheEmptyChunk)
{
    struct Case
    {
        const char* file;
        bool loads;
        // Each case starts with one zone, so 1 means that the program kept it. The truncated file
        // fails and still leaves 0: by the time the read breaks off, the old zone is gone. The
        // empty chunk counts as loaded and keeps the zone.
        int32_t zonesAfter;
    };
    const Case cases[] = {
        {"foreign.fxp", false, 1}, {"truncated.fxp", false, 0}, {"empty.fxp", true, 1},
        {"clamps.fxb", false, 1},  {"missing.fxp", false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A new engine for each case, so that the truncated file's emptied program does not affect
        // the next count.
        FileSampler sampler;
        fill(sampler, 0, 1, "Z");
        EXPECT_EQ(sampler.loadProgramFile(VstPath((kFixtures + c.file).c_str()), sampler.program(0), false), c.loads);
        EXPECT_EQ(sampler.program(0)->getSampleCount(), c.zonesAfter);
    }
    EXPECT_FALSE(isProgramFile(VstPath((kFixtures + "foreign.fxp").c_str())));
    EXPECT_FALSE(isProgramFile(VstPath((kFixtures + "missing.fxp").c_str())));
    EXPECT_TRUE(isBankFile(VstPath((kFixtures + "clamps.fxb").c_str())));
}

// Saves three programs, checks the bank's bytes section by section, then loads it over occupied
// slots and finally into a folder. The order in the file is a 160-byte head, a 1024-byte bank
// header, 32768 bytes of global settings and the programs.
TEST_F(SamplerFiles, BankFileLayoutAndLoadEmptiesTheRemainingSlots)
{
    FileSampler sampler;
    fill(sampler, 0, 2, "A");
    fill(sampler, 1, 1, "B");
    fill(sampler, 2, 3, "C");
    const VstPath path = at("bank.fxb");
    ASSERT_TRUE(sampler.saveBankFile(path, nullptr));

    const Bytes file = readFile(path.getString());
    // Together the fixed sections take 33952 bytes, and a larger file is needed before the offsets
    // below may be read.
    ASSERT_GT(file.size(), 160u + 1024 + 32768);
    EXPECT_EQ(textAt(file, 8, 4), "FBCh");
    EXPECT_EQ(int32At(file, 24), 1);
    // Where a program file has its name, a bank file has 128 zero bytes.
    EXPECT_EQ(Bytes(file.begin() + 28, file.begin() + 156), Bytes(128, 0));
    EXPECT_EQ(int32At(file, 156), int32_t(file.size() - 160));
    const size_t bank = 160;
    EXPECT_EQ(textAt(file, bank, 4), "Vexo");
    // Counts from behind the bank's identifier and size field, so it is 8 less than the chunk size
    // checked at offset 156.
    EXPECT_EQ(int32At(file, bank + 4), int32_t(file.size() - bank - 8));
    EXPECT_EQ(int32At(file, bank + 8), 4120);
    EXPECT_EQ(int32At(file, bank + 16), 1016);
    const int32_t constantsA[] = {32760, 2040, -1, 4, 12, 35, 22, 1024, 64};
    // The nine values fill the words from bank + 20 to bank + 52, and the next word, at bank + 56,
    // equals the number of slots filled above.
    for (size_t k = 0; k < 9; ++k)
        EXPECT_EQ(int32At(file, bank + 20 + 4 * k), constantsA[k]) << k;
    EXPECT_EQ(int32At(file, bank + 56), 3);
    const int32_t constantsB[] = {0, 2048, 128, 512, 16, 128};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(int32At(file, bank + 64 + 4 * k), constantsB[k]) << k;
    EXPECT_EQ(file[bank + 92], 0xFF);
    EXPECT_EQ(textAt(file, bank + 1024, 4), "VxGl");
    // 32768 bytes less the 8 for identifier and size, which puts the first program exactly at bank
    // + 1024 + 32768.
    EXPECT_EQ(int32At(file, bank + 1028), 32760);
    EXPECT_EQ(textAt(file, bank + 1024 + 32768, 4), "VxPa");

    FileSampler other;
    // Slots 3 and 127 lie beyond the three programs in the file. Without zones in them, the loop
    // below could not tell a load that empties the remaining slots from one that leaves them
    // alone.
    fill(other, 3, 1, "D");
    fill(other, 127, 1, "E");
    ASSERT_TRUE(other.loadBankFile(path, nullptr));
    EXPECT_EQ(other.program(0)->getSampleCount(), 2);
    EXPECT_EQ(other.program(2)->getSampleCount(), 3);
    EXPECT_STREQ(other.program(1)->getNameText(), "B program");
    for (int32_t slot = 3; slot < VstSampler::kProgramCount; ++slot)
    {
        EXPECT_EQ(other.program(slot)->getSampleCount(), 0) << slot;
        // Names count from 1, so slot 3 is "Program 4".
        EXPECT_EQ(std::string(other.program(slot)->getNameText()), "Program " + std::to_string(slot + 1));
    }
    // The bank takes its name from the file, without folder and extension.
    EXPECT_STREQ(other.getBankName(), "bank");

    // Imported into a folder, the programs become its children.
    FileSampler third;
    // Passing a program instead of null adds the bank below it rather than replacing the slots.
    ASSERT_TRUE(third.loadBankFile(path, third.program(4)));
    EXPECT_EQ(third.program(4)->getChildCount(), 3);
    EXPECT_EQ(third.program(4)->getChild(2)->getSampleCount(), 3);
}

TEST_F(SamplerFiles, BankGlobalSettingsByVersionAndLimits)
{
    {
        SCOPED_TRACE("refused");
        FileSampler sampler;
        EXPECT_FALSE(sampler.loadBankFile(VstPath((kFixtures + "refused4104.fxb").c_str()), nullptr));
    }
    {
        SCOPED_TRACE("4105");
        FileSampler sampler;
        ASSERT_TRUE(sampler.loadBankFile(VstPath((kFixtures + "old4105.fxb").c_str()), nullptr));
        EXPECT_EQ(sampler.getChannelVolume(0), 1.0);
        EXPECT_EQ(sampler.getChannelPan(0), 0.5);
        EXPECT_EQ(sampler.getVelocitySensitivity(), 0.0);
    }
    {
        SCOPED_TRACE("clamps");
        FileSampler sampler;
        // Narrowed beforehand, so that the full range 0 to 127 at the end of this block must come
        // from the load.
        sampler.getVoices()->setChannelKeyRange(0, 10, 20);
        ASSERT_TRUE(sampler.loadBankFile(VstPath((kFixtures + "clamps.fxb").c_str()), nullptr));
        EXPECT_EQ(sampler.getSamplesPool()->getPreloadTime(), 0.1);
        EXPECT_EQ(sampler.getSamplesPool()->getStreamCount(), 512);
        EXPECT_EQ(sampler.getVoices()->fadeTime, 0.05f);
        // An output number beyond those present wraps round instead of being refused: with 4
        // outputs, 7 becomes 3.
        EXPECT_EQ(sampler.getChannelOutput(0), 7 % sampler.getOutputCount(VstSampler::kAllChannels));
        EXPECT_EQ(sampler.getMasterVolume(), 1.0);
        // 0.8 has no exact binary form, so this compares as float with a small tolerance. 0.25 and
        // 1.0 are exact and can use plain equality.
        EXPECT_FLOAT_EQ(float(sampler.getChannelVolume(0)), 0.8f);
        EXPECT_EQ(sampler.getVelocitySensitivity(), 0.25f);
        // The channel record: keys 0..127.
        EXPECT_EQ(sampler.getVoices()->getChannel()->keyLow, 0);
        EXPECT_EQ(sampler.getVoices()->getChannel()->keyHigh, 127);
    }
}

TEST_F(SamplerFiles, HostStateOfAProgramAndOfTheBank)
{
    FileSampler sampler;
    fill(sampler, 0, 2, "A");
    fill(sampler, 1, 1, "B");
    // Only the path matters here; no such file is written.
    sampler.document = folder.at("Song.song");

    void* data = nullptr;
    const int32_t size = sampler.getStateChunk(&data, true);
    ASSERT_GT(size, 0);
    // Copied out at once, because later getStateChunk calls store a new address in data.
    const Bytes program(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    EXPECT_EQ(textAt(program, 0, 4), "VxPa");
    const std::string tail = "Vxrp" + std::string(3, '\0') + char(sampler.document.size() + 1) + sampler.document;
    // The expected tail omits the path's final zero, so the comparison starts one byte earlier.
    // The length byte does count that zero, hence size() + 1 above.
    EXPECT_EQ(textAt(program, program.size() - tail.size() - 1, tail.size()), tail);

    FileSampler restored;
    restored.document = folder.at("Other.song");
    EXPECT_EQ(restored.setStateChunk(program.data(), int32_t(program.size()), true), 1);
    EXPECT_EQ(zoneNames(restored.program(0)), zoneNames(sampler.program(0)));

    // Without a host document the chunk has no path block and the file
    // path stays empty.
    sampler.document.clear();
    ASSERT_GT(sampler.getStateChunk(&data, true), 0);
    FileSampler plain;
    plain.document.clear();
    EXPECT_EQ(plain.setStateChunk(data, sampler.getStateChunk(&data, true), true), 1);
    EXPECT_TRUE(plain.getFilePath().isEmpty());

    // A bank state round-trips; without a document the bank is "Orvelune".
    const int32_t bankSize = sampler.getStateChunk(&data, false);
    // The state has no 160-byte file head, so the bank header and the global settings alone take
    // 33792 bytes and the programs must go beyond that.
    ASSERT_GT(bankSize, 1024 + 32768);
    Bytes bank(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + bankSize);
    FileSampler copy;
    EXPECT_EQ(copy.setStateChunk(bank.data(), bankSize, false), 1);
    EXPECT_EQ(zoneNames(copy.program(1)), "B0 ");
    EXPECT_STREQ(copy.getBankName(), "Orvelune");

    // A refused bank and a cut chunk are reported to the host.
    Bytes refused = bank;
    // The version is at bytes 8 to 11 of the bank, highest byte first. 4104 is 0x1008, so byte 11
    // becomes 0x08 and byte 10 becomes 0x10. Everything else stays valid, which leaves the version
    // as the one reason to refuse.
    refused[11] = uint8_t(4104 & 0xFF);
    refused[10] = uint8_t(4104 >> 8);
    EXPECT_EQ(copy.setStateChunk(refused.data(), int32_t(refused.size()), false), 0);
    // The lengths end in each section in turn: 0 to 1023 within the bank header, 2000 in the
    // global settings, 33791 one byte short of their end, 33892 a hundred bytes into the first
    // program, and the last one misses a single byte. Each must return 0 and not read past the
    // given size.
    for (int32_t cut : {0, 4, 9, 60, 1023, 2000, 1024 + 32767, 1024 + 32768 + 100, bankSize - 1})
        EXPECT_EQ(copy.setStateChunk(bank.data(), cut, false), 0) << cut;
    EXPECT_EQ(copy.setStateChunk(program.data(), 100, true), 0);
}

TEST_F(SamplerFiles, AFailingSaveLeavesTheOldFileIntact)
{
    FileSampler sampler;
    fill(sampler, 0, 1, "A");
    const VstPath path = at("keep.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(path, sampler.program(0)));
    const Bytes before = readFile(path.getString());

    // A file-size limit makes every write past it fail, as a full disk does.
    fill(sampler, 0, 40, "B");
    // With 40 more zones the new file has to be larger than the limit set below; otherwise the
    // save would succeed and prove nothing.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the save can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Only the soft limit is lowered, because an unprivileged process may raise it again up to the
    // hard limit. The extra 64 bytes let a write run past the old length before failing, so a save
    // made straight over the old file would show as changed content.
    limited.rlim_cur = before.size() + 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked after the limit and the signal handler are restored, so a
    // failed expectation neither skips the restoring nor writes its report under the limit.
    const bool saved = sampler.saveProgramFile(path, sampler.program(0));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(path.getString()), before);
}

TEST_F(SamplerFiles, DefaultBankLivesInThePluginFolder)
{
    FileSampler sampler;
    // With no plug-in folder both calls return false.
    EXPECT_FALSE(sampler.saveDefaultBank());
    EXPECT_FALSE(sampler.loadDefaultBank());
    sampler.pluginFolder = folder.path().string() + "/";
    // Now the folder exists but holds no bank yet, which is a failure too.
    EXPECT_FALSE(sampler.loadDefaultBank());
    fill(sampler, 0, 2, "A");
    ASSERT_TRUE(sampler.saveDefaultBank());
    EXPECT_TRUE(std::filesystem::exists(folder.at("Orvelune.fxb")));

    FileSampler other;
    other.pluginFolder = sampler.pluginFolder;
    ASSERT_TRUE(other.loadDefaultBank());
    EXPECT_EQ(zoneNames(other.program(0)), zoneNames(sampler.program(0)));

    // The real folder is the one of the image holding the code.
    VstPath image;
    // The qualified name bypasses the override in FileSampler and runs the engine's own version,
    // which the rest of this test replaces.
    ASSERT_TRUE(other.VstSampler::getPluginFolder(image));
    EXPECT_EQ(std::string(image.getString()).back(), '/');
}

// Records each search attempt the progress shows.
class AttemptLog : public UProgressHook
{
public:
    // Each text is copied into a string, so the log does not depend on the caller's buffer. A null
    // text is not allowed.
    void setText(const char* text) override { texts.push_back(text); }
    // With cancelAfterFirst the user cancels once the first attempt shows.
    bool isCanceled() override { return cancelAfterFirst && !texts.empty(); }
    std::vector<std::string> texts;
    bool cancelAfterFirst = false;
};

// Plays keys 60 and 70 offline and records every output frame.
std::vector<float> renderTwoNotes(FileSampler& sampler)
{
    // Two renderings are compared byte for byte, so the level, the block size and the notes are
    // the same on each call and the samples are the one thing that may differ.
    sampler.level = VstSampler::kOfflineLevel;
    sampler.setBlockSize(256);
    // Key 60 falls into the caller's low zone, 0 to 63, and key 70 into its high zone, 64 to 127,
    // so both sample files contribute to the output.
    sampler.queueNote(0, 60, 100, true);
    sampler.queueNote(0, 70, 100, true);
    std::vector<float> left(256), right(256), recorded;
    float* outputs[2] = {left.data(), right.data()};
    // 24 blocks of 256 frames give 6144 frames for each side. A block's left samples are stored
    // before its right ones, so the result holds 12288 values and is not interleaved.
    for (int32_t block = 0; block < 24; ++block)
    {
        sampler.clearAndProcess(outputs, 256);
        recorded.insert(recorded.end(), left.begin(), left.end());
        recorded.insert(recorded.end(), right.begin(), right.end());
    }
    return recorded;
}

TEST_F(SamplerFiles, ABankOrProgramMovedWithItsSamplesFindsThemBesideItsNewPlace)
{
    namespace fs = std::filesystem;
    // One sample below the bank's folder, one in a folder beside it.
    fs::create_directories(folder.at("Old/Lib/Samples"));
    fs::create_directories(folder.at("Old/Shared"));
    zonetest::writeWave(folder.at("Old/Lib/Samples/low.wav"), 6000, 1);
    zonetest::writeWave(folder.at("Old/Shared/high.wav"), 5000, 2);
    {
        // The inner block destroys this engine before the tree is moved, so the later loads depend
        // on the saved files alone.
        FileSampler original;
        VstSample* low = original.addFileZone(original.program(0), folder.at("Old/Lib/Samples/low.wav"));
        VstSample* high = original.addFileZone(original.program(0), folder.at("Old/Shared/high.wav"));
        low->setName("low");
        high->setName("high");
        low->setRange(KeyVelocityRange(0, 63, 0, 127));
        high->setRange(KeyVelocityRange(64, 127, 0, 127));
        original.patchChanged(original.program(0), true);
        ASSERT_TRUE(original.saveBankFile(at("Old/Lib/Piano.fxb"), nullptr));
        ASSERT_TRUE(original.saveProgramFile(at("Old/Lib/Piano.fxp"), original.program(0)));
    }
    std::vector<float> before;
    {
        FileSampler sampler;
        ASSERT_TRUE(sampler.loadBankFile(at("Old/Lib/Piano.fxb"), nullptr));
        for (int32_t k = 0; k < sampler.program(0)->getSampleCount(); ++k)
            ASSERT_TRUE(sampler.program(0)->getSample(k)->isLoaded()) << k;
        before = renderTwoNotes(sampler);
    }
    // Two silent renderings would also be equal, so the reference must contain sound before the
    // comparison means anything.
    ASSERT_GT(std::count_if(before.begin(), before.end(), [](float v) { return v != 0.0f; }), 1000);

    // The whole tree moves; nothing is left at the old place.
    fs::create_directories(folder.at("Moved"));
    fs::copy(folder.at("Old"), folder.at("Moved/New"), fs::copy_options::recursive);
    // The files store the samples' old absolute paths. Once the old tree is gone, a zone can load
    // only if its path is carried over to the new place.
    fs::remove_all(folder.at("Old"));

    // The zone named name of slot 0's program.
    auto zoneOf = [](FileSampler& sampler, const char* name) -> VstSample*
    {
        // Returns the first zone with that name, or null. The program keeps ownership of it.
        for (int32_t k = 0; k < sampler.program(0)->getSampleCount(); ++k)
            if (std::strcmp(sampler.program(0)->getSample(k)->name(), name) == 0)
                return sampler.program(0)->getSample(k);
        return nullptr;
    };
    auto pathOf = [&](FileSampler& sampler, const char* name)
    {
        VstSample* zone = zoneOf(sampler, name);
        // A missing zone or path becomes an empty string, so the expectation fails with a readable
        // text instead of a null access.
        return zone && zone->getSamplePath() ? std::string(zone->getSamplePath()->getString()) : std::string();
    };
    FileSampler bank;
    ASSERT_TRUE(bank.loadBankFile(at("Moved/New/Lib/Piano.fxb"), nullptr));
    // The bank was at Old/Lib and the sample in Samples below it, so from Moved/New/Lib the same
    // step leads to Samples/low.wav. For high.wav the step goes up one folder and into Shared.
    EXPECT_EQ(pathOf(bank, "low"), folder.at("Moved/New/Lib/Samples/low.wav"));
    EXPECT_EQ(pathOf(bank, "high"), folder.at("Moved/New/Shared/high.wav"));
    const std::vector<float> after = renderTwoNotes(bank);
    ASSERT_EQ(after.size(), before.size());
    // The size check above must come first, as memcmp reads before.size() floats from both
    // buffers.
    EXPECT_EQ(0, std::memcmp(after.data(), before.data(), before.size() * sizeof(float)));

    FileSampler program;
    ASSERT_TRUE(program.loadProgramFile(at("Moved/New/Lib/Piano.fxp"), program.program(0), false));
    EXPECT_EQ(pathOf(program, "high"), folder.at("Moved/New/Shared/high.wav"));
    ASSERT_NE(zoneOf(program, "high"), nullptr);
    EXPECT_TRUE(zoneOf(program, "high")->isLoaded());

    // A zone whose file is not beside the moved file keeps the path it names.
    FileSampler alone;
    // The file is now at neither place. The load still succeeds, high keeps the path stored in the
    // program, and low is moved all the same, so each zone is decided by itself.
    fs::remove(folder.at("Moved/New/Shared/high.wav"));
    ASSERT_TRUE(alone.loadProgramFile(at("Moved/New/Lib/Piano.fxp"), alone.program(0), false));
    EXPECT_EQ(pathOf(alone, "high"), folder.at("Old/Shared/high.wav"));
    EXPECT_EQ(pathOf(alone, "low"), folder.at("Moved/New/Lib/Samples/low.wav"));
}

TEST_F(SamplerFiles, ABankImportedIntoAFolderAndHostStateFollowTheirSamplesToo)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder.at("Old/Lib/Samples"));
    zonetest::writeWave(folder.at("Old/Lib/Samples/low.wav"), 6000, 1);
    std::vector<uint8_t> bankState;
    std::vector<uint8_t> programState;
    {
        FileSampler original;
        // Saved into both states as the place they belong to. The document itself is not created,
        // as only its folder is needed.
        original.document = folder.at("Old/Lib/Song.doc");
        original.addFileZone(original.program(0), folder.at("Old/Lib/Samples/low.wav"))->setName("low");
        original.patchChanged(original.program(0), true);
        ASSERT_TRUE(original.saveBankFile(at("Old/Lib/Piano.fxb"), nullptr));
        void* data = nullptr;
        const int32_t bankSize = original.getStateChunk(&data, false);
        ASSERT_GT(bankSize, 0);
        // Taken before the next getStateChunk call, which sets data again.
        bankState.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + bankSize);
        const int32_t programSize = original.getStateChunk(&data, true);
        ASSERT_GT(programSize, 0);
        programState.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + programSize);
    }
    // The rename below does not create the parent folder, so it has to exist first.
    fs::create_directories(folder.at("Moved"));
    fs::rename(folder.at("Old"), folder.at("Moved/New"));
    const std::string moved = folder.at("Moved/New/Lib/Samples/low.wav");
    const auto pathOf = [](VstSamplerPatch* patch)
    {
        // A wrong count is reported without leaving the lambda, and the next line therefore still
        // guards the access to zone 0.
        EXPECT_EQ(patch->getSampleCount(), 1);
        const VstPath* path = patch->getSampleCount() > 0 ? patch->getSample(0)->getSamplePath() : nullptr;
        return path ? std::string(path->getString()) : std::string();
    };

    // Read into a folder, as an import does: its zones follow the bank.
    FileSampler importer;
    ASSERT_TRUE(importer.loadBankFile(at("Moved/New/Lib/Piano.fxb"), importer.program(3)));
    // Programs of an imported bank become children of the folder, so the zones are found at child
    // 0 and not in slot 3 itself.
    ASSERT_GE(importer.program(3)->getChildCount(), 1);
    EXPECT_EQ(pathOf(importer.program(3)->getChild(0)), moved);
    EXPECT_TRUE(importer.program(3)->getChild(0)->getSample(0)->isLoaded());

    // The host's state follows the document it was saved with.
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* state;
        bool isProgram;
        const char* document;  // null: the host names none
        bool follows;
    };
    const Case cases[] = {
        {"bank state", &bankState, false, "Moved/New/Lib/Song.doc", true},
        {"program state", &programState, true, "Moved/New/Lib/Song.doc", true},
        {"bank state without a document", &bankState, false, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileSampler host;
        // With a null document the member stays empty and getHostFileSpec returns false. The
        // engine then has no new place to compare with the saved one, and the zone keeps its old
        // path.
        if (c.document)
            host.document = folder.at(c.document);
        ASSERT_EQ(host.setStateChunk(c.state->data(), int32_t(c.state->size()), c.isProgram), 1);
        EXPECT_EQ(pathOf(host.program(0)), c.follows ? moved : folder.at("Old/Lib/Samples/low.wav"));
    }
}

TEST_F(SamplerFiles, RepairingAProgramFileStoresTheSampleFoundBesideItsOldFolder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder.at("Lib/Old"));
    fs::create_directories(folder.at("Lib/New"));
    zonetest::writeWave(folder.at("Lib/Old/x.wav"), 100, 1);
    {
        FileSampler original;
        original.addFileZone(original.program(0), folder.at("Lib/Old/x.wav"));
        // The blanks around the name give repairNamesAndPaths something to trim, which the last
        // check of this test confirms.
        original.program(0)->setName(" Piano ");
        ASSERT_TRUE(original.saveProgramFile(at("Lib/Piano.fxp"), original.program(0)));
    }
    // The program file stays where it is and only the sample changes folder, from Old to its
    // neighbour New. Following a moved program file would not find it, so the repair has to
    // search.
    fs::rename(folder.at("Lib/Old/x.wav"), folder.at("Lib/New/x.wav"));

    // What "Repair FXP" does with the file: read, repair, write back.
    FileSampler sampler;
    // A program outside the slots, so the repair leaves the engine's own programs alone. It refers
    // to the sampler and is declared after it, so it is destroyed first.
    CmRef<VstSamplerPatch> temporary = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, nullptr));
    ASSERT_TRUE(sampler.loadProgramFile(at("Lib/Piano.fxp"), temporary.get(), false));
    temporary->repairNamesAndPaths();
    ASSERT_TRUE(sampler.saveProgramFile(at("Lib/Piano.fxp"), temporary.get()));

    // A new engine shows that the corrected path and name are in the file and not just in the
    // repaired object.
    FileSampler reader;
    ASSERT_TRUE(reader.loadProgramFile(at("Lib/Piano.fxp"), reader.program(0), false));
    ASSERT_EQ(reader.program(0)->getSampleCount(), 1);
    EXPECT_STREQ(reader.program(0)->getSample(0)->getSamplePath()->getString(), folder.at("Lib/New/x.wav").c_str());
    EXPECT_STREQ(reader.program(0)->getNameText(), "Piano");
}

TEST_F(SamplerFiles, MissingSamplesAreSoughtNearTheLoadedFileInOrder)
{
    const std::string farSamples = "Search in Folder named \"../Samples\"";
    struct Case
    {
        const char* where;  // the sample file, below the temporary folder
        // Folders to create without the sample in them. A place that does not exist is passed over
        // without an attempt, as the second case shows: it has no Piano folder and logs the
        // Samples folder alone. Empty folders are needed to see the full order.
        std::vector<std::string> folders;
        std::vector<std::string> attempts;
        bool found;
        bool cancel = false;
    };
    // The search starts from Lib/Banks/Piano.fxp, so the places are Lib/Banks/Piano,
    // Lib/Banks/Samples and Lib/Samples, in that order. In the .aif cases the zone names x.wav and
    // accepts the same name with the other extension.
    const Case cases[] = {
        {"Lib/Banks/Piano/x.wav", {}, {"Search in Folder with the FXP Name"}, true},
        {"Lib/Banks/Samples/x.wav", {}, {"Search in Folder named \"Samples\""}, true},
        {"Lib/Banks/Samples/x.aif", {}, {"Search in Folder named \"Samples\""}, true},
        {"Lib/Samples/x.wav",
         {"Lib/Banks/Piano", "Lib/Banks/Samples"},
         {"Search in Folder with the FXP Name", "Search in Folder named \"Samples\"", farSamples},
         true},
        {"Lib/Samples/x.aif", {}, {farSamples}, true},
        {"Elsewhere/x.wav", {}, {"Search in AutoBrowse Result"}, false},
        // Cancelled after the first place: the rest is not searched.
        {"Lib/Samples/x.wav",
         {"Lib/Banks/Piano", "Lib/Banks/Samples"},
         {"Search in Folder with the FXP Name"},
         false,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        orvtest::TempFolder tree;
        for (const std::string& name : c.folders)
            std::filesystem::create_directories(tree.at(name));
        const std::string sample = tree.at(c.where);
        std::filesystem::create_directories(std::filesystem::path(sample).parent_path());
        zonetest::writeWave(sample, 10, 1);
        // Needed for the case under Elsewhere, which creates nothing below Lib. For the others the
        // folder may exist already, which create_directories accepts.
        std::filesystem::create_directories(tree.at("Lib/Banks"));

        FileSampler sampler;
        // Gone is not created in any case, so opening the file fails and the zone is missing when
        // the search begins.
        VstSample* zone = sampler.addFileZone(sampler.program(0), tree.at("Gone/x.wav"));
        zone->openSampleFile(false);
        ASSERT_FALSE(zone->isLoaded());
        AttemptLog log;
        log.cancelAfterFirst = c.cancel;
        const VstPath loaded(tree.at("Lib/Banks/Piano.fxp").c_str());
        sampler.locateMissingSamples(&loaded, false, &log);

        EXPECT_EQ(log.texts, c.attempts);
        // The pool must agree with the outcome: samples stay missing after an unsuccessful or
        // cancelled search and no longer after a successful one.
        EXPECT_EQ(sampler.getSamplesPool()->areSamplesMissing(), !c.found);
        if (c.found)
        {
            // The zone now names the file actually found, including a changed extension such as
            // x.aif.
            EXPECT_STREQ(zone->getSamplePath()->getString(), sample.c_str());
        }
    }
}

}  // namespace
