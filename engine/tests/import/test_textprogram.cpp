// Text programs: the three field readers, the header, one record's zone and
// the checks that end the list or fall back to defaults.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/import/textprogram.h"
#include "engine/tests/import/importfixtures.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"

using namespace importtest;

namespace
{

// ASSERT_NE returns from this helper alone, so after a failed open the calling test still runs on,
// without its file. Binary mode keeps the bytes as given, which the field tests rely on because
// they count single characters.
void writeText(const std::string& path, const std::string& text)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// The word "default" in the second field makes the program take its name from the file, while
// another word there, such as "Strings" in the header test, is itself the name. All four fields
// must be present: a header that breaks off after the third is refused.
const std::string kHeader = "vst samples,default,samples,unused,\r\n";

// One record: group, start, length, root, name, file, velocities, keys,
// gains, voice group, polyphony.
std::string record(const std::string& fields)
{
    // The fields already end with a comma, so the line break becomes the start of the next
    // record's group field. It does no harm there, because the integer reader passes over
    // characters that are no digits, as it does when "1a2" reads 12.
    return fields + "\r\n";
}

// The base class is constructed before the members here, so the initialiser of file can already
// ask its folder for a path. The file's name without ".txt" is the program name expected for a
// "default" header.
struct TextRig : ImportRig
{
    std::string file = folder.at("Grand Piano.txt");

    // Each call overwrites the same file and reads it into the rig's program, so a test can
    // prepare zones or child folders first and then see what the text does to them. The result is
    // the number of zones made.
    int32_t read(const std::string& text, bool append = false, bool byGroup = false)
    {
        writeText(file, text);
        char scratch[kTextProgramScratchSize] = {};
        const VstPath path(file.c_str());
        const int32_t zones = readTextProgram(scratch, path, program, &sampler, append, byGroup);
        // The reader leaves the program's name in the scratch buffer, which ends with this call,
        // so the name is copied into the rig for the test to compare.
        programName = scratch;
        return zones;
    }
    std::string samplePath(const std::string& name) const { return folder.at("samples/" + name); }

    std::string programName;
};

}  // namespace

// All reads share one stream, and each begins where the one before stopped. Adding or dropping a
// read therefore shifts what every later expectation sees.
TEST(TextProgram, FieldReaders)
{
    orvtest::TempFolder folder;
    const std::string file = folder.at("fields.txt");
    writeText(file, "  ab c/d\\e:f.g,,-5,12345678901,1a2,x,1.5,-2.0,3.25x,.,12345678.901,");
    const VstPath path(file.c_str());
    VstFileStream stream(&path);
    ASSERT_TRUE(stream.open(1));
    // Room for the 7 characters asked for below and the terminating zero.
    char text[8] = {};
    // Leading spaces and '/' are dropped; n = 7 stops inside the field.
    EXPECT_TRUE(readTextField(&stream, text, 7));
    // The field is "  ab c/d\e:f.g": without its two leading spaces and the slash, its first 7
    // characters are a, b, space, c, d, backslash and e. The remaining ":f.g" is delivered by the
    // next read as if it were a field of its own.
    EXPECT_STREQ(text, "ab cd\\e");
    EXPECT_TRUE(readTextField(&stream, text, 7));
    EXPECT_STREQ(text, ":f.g");
    EXPECT_FALSE(readTextField(&stream, text, 7));
    // An empty field returns false and also clears the buffer, so no text of the previous field
    // stays behind.
    EXPECT_STREQ(text, "");
    // A minus sign reads -1 and leaves "5" for the next field.
    EXPECT_EQ(readIntegerField(&stream), -1);
    EXPECT_EQ(readIntegerField(&stream), 5);
    // An 11th digit reads -1 and leaves the rest of the field, here its
    // comma: an empty field.
    EXPECT_EQ(readIntegerField(&stream), -1);
    EXPECT_EQ(readIntegerField(&stream), -1);
    // The letter in "1a2" is skipped and the digits on both sides join to 12, whereas the field
    // "x" holds no digit at all and reads -1.
    EXPECT_EQ(readIntegerField(&stream), 12);
    EXPECT_EQ(readIntegerField(&stream), -1);
    EXPECT_FLOAT_EQ(readNumberField(&stream), 1.5f);
    // As with integers, the minus sign of "-2.0" ends the read with -1 and the next read delivers
    // 2.0.
    EXPECT_EQ(readNumberField(&stream), -1.0f);
    EXPECT_FLOAT_EQ(readNumberField(&stream), 2.0f);
    EXPECT_FLOAT_EQ(readNumberField(&stream), 3.25f);
    EXPECT_EQ(readNumberField(&stream), -1.0f);
    // The point counts towards the limit: the 11th character of "12345678.901" is the 0, which
    // reads -1. Only the last "1" is left, so the next read gives 1.0.
    EXPECT_EQ(readNumberField(&stream), -1.0f);
    EXPECT_EQ(readNumberField(&stream), 1.0f);
    // The end of the file.
    EXPECT_EQ(readIntegerField(&stream), -1);
    // The end of the file gives the same results as an empty field, so a caller cannot tell the
    // two apart by the value returned.
    EXPECT_FALSE(readTextField(&stream, text, 7));
}

TEST(TextProgram, OneRecordMakesOneZone)
{
    TextRig rig;
    ASSERT_EQ(rig.read(kHeader + record("1,100,50,60,Low C,c3.wav,10,90,55,65,1.0,1.0,3,4,")), 1);
    EXPECT_EQ(rig.programName, "Grand Piano");
    EXPECT_STREQ(rig.program->getNameText(), "Grand Piano");
    const VstSample& zone = *rig.program->getSample(0);
    EXPECT_STREQ(zone.name(), "Low C");
    // The test writes no c3.wav, so a zone is made for a sample file that does not exist, and its
    // path lies in the folder "samples" beside the text file.
    EXPECT_STREQ(zone.getSamplePath()->getString(), rig.samplePath("c3.wav").c_str());
    EXPECT_EQ(zone.getSampleStart(), 100.0);
    // The record gives a start and a length, the zone a start and an end: 100 + 50 = 150.
    EXPECT_EQ(zone.getSampleEnd(), 150.0);
    EXPECT_EQ(zone.rootKey, 60);
    EXPECT_EQ(zone.lowKey, 55);
    EXPECT_EQ(zone.highKey, 65);
    EXPECT_EQ(zone.lowVelocity, 10);
    EXPECT_EQ(zone.highVelocity, 90);
    EXPECT_EQ(zone.getLoop(0)->mode, VstSampleLoop::kPlayUntilEnd);
    EXPECT_TRUE(zone.isOneShot());
    EXPECT_EQ(zone.voiceGroup, 3);
    // Parameter 0 is a quarter of the two gains' sum, (1.0 + 1.0) / 4 = 0.5, so two gains of 2.0
    // reach its top at 1.0. Equal gains leave the pan, parameter 1, in the middle at 0.5.
    EXPECT_FLOAT_EQ(zone.getParameter(0), 0.5f);
    EXPECT_FLOAT_EQ(zone.getParameter(1), 0.5f);
}

TEST(TextProgram, RecordChecksAndFallbacks)
{
    struct Case
    {
        const char* name;
        std::string records;
        int32_t zones;
        // Null where the number of zones is the whole expectation.
        std::function<void(TextRig&)> check;
    };
    const std::string longName(130, 'f');
    // The first case puts a valid record after the bad one and still expects a single zone, which
    // shows that a bad record stops the reading and is not merely skipped.
    const Case cases[] = {
        {"root key 0 ends the list",
         record("1,0,0,60,A,a.wav,0,0,0,0,1,1,0,0,") + record("1,0,0,0,B,b.wav,0,0,0,0,1,1,0,0,") +
             record("1,0,0,61,C,c.wav,0,0,0,0,1,1,0,0,"),
         1, nullptr},
        {"root key 128 ends the list", record("1,0,0,128,B,b.wav,0,0,0,0,1,1,0,0,"), 0, nullptr},
        {"group 0 ends the list", record("0,0,0,60,B,b.wav,0,0,0,0,1,1,0,0,"), 0, nullptr},
        {"a missing name ends the list", record("1,0,0,60,,b.wav,0,0,0,0,1,1,0,0,"), 0, nullptr},
        {"velocities 0 and 0", record("1,0,0,60,A,a.wav,0,0,0,0,1,1,0,0,"), 1,
         [](TextRig& rig)
         {
             EXPECT_EQ(rig.program->getSample(0)->lowVelocity, 0);
             EXPECT_EQ(rig.program->getSample(0)->highVelocity, 127);
         }},
        {"velocities 100 and 50", record("1,0,0,60,A,a.wav,100,50,0,0,1,1,0,0,"), 1,
         [](TextRig& rig)
         {
             // A lower velocity above the upper one is not swapped to 50..100: the zone gets the
             // full range, as it does for 0 and 0.
             EXPECT_EQ(rig.program->getSample(0)->lowVelocity, 0);
             EXPECT_EQ(rig.program->getSample(0)->highVelocity, 127);
         }},
        {"keys 40..50 around root 60", record("1,0,0,60,A,a.wav,0,0,40,50,1,1,0,0,"), 1,
         [](TextRig& rig)
         {
             // A key range that leaves out the root key is dropped, and the zone plays on its root
             // key alone.
             EXPECT_EQ(rig.program->getSample(0)->lowKey, 60);
             EXPECT_EQ(rig.program->getSample(0)->highKey, 60);
         }},
        {"gains 2.0 and 2.0", record("1,0,0,60,A,a.wav,0,0,0,0,2.0,2.0,0,0,"), 1,
         [](TextRig& rig)
         {
             EXPECT_FLOAT_EQ(rig.program->getSample(0)->getParameter(0), 1.0f);
             EXPECT_FLOAT_EQ(rig.program->getSample(0)->getParameter(1), 0.5f);
         }},
        {"unequal gains pan towards the larger, within 0..1", record("1,0,0,60,A,a.wav,0,0,0,0,2.0,1.0,0,0,"), 1,
         [](TextRig& rig)
         {
             // (2.0 + 1.0) / 4 = 0.75 for the volume, while the pan goes fully to the side of the
             // first gain.
             EXPECT_FLOAT_EQ(rig.program->getSample(0)->getParameter(0), 0.75f);
             EXPECT_FLOAT_EQ(rig.program->getSample(0)->getParameter(1), 1.0f);
         }},
        {"gains out of range count as 1", record("1,0,0,60,A,a.wav,0,0,0,0,9.0,0,0,0,"), 1,
         [](TextRig& rig) { EXPECT_FLOAT_EQ(rig.program->getSample(0)->getParameter(0), 0.5f); }},
        {"a file name longer than 128 characters is cut", record("1,0,0,60,A," + longName + ",0,0,0,0,1,1,0,0,"), 1,
         [longName](TextRig& rig)
         {
             EXPECT_STREQ(rig.program->getSample(0)->getSamplePath()->getString(),
                          rig.samplePath(longName.substr(0, 128)).c_str());
         }},
        {"records keep file order",
         record("1,0,0,60,A,a.wav,0,0,0,0,1,1,0,0,") + record("1,0,0,62,B,b.wav,0,0,0,0,1,1,0,0,"), 2,
         [](TextRig& rig) { EXPECT_EQ(patchtest::ownZones(rig.program), "A B "); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextRig rig;
        EXPECT_EQ(rig.read(kHeader + c.records), c.zones);
        EXPECT_EQ(rig.program->getSampleCount(), c.zones);
        if (c.check)
            c.check(rig);
    }
}

TEST(TextProgram, HeaderDecidesWhetherThePatchChanges)
{
    const std::string zone = record("1,0,0,60,New,a.wav,0,0,0,0,1,1,0,0,");
    struct Case
    {
        const char* name;
        std::string text;
        bool append;
        int32_t zones;
        const char* patchName;
        const char* zoneNames;
    };
    const Case cases[] = {
        {"no header word", "vst sample,default,samples,x," + zone, false, 0, "Program 1", "Old "},
        {"header cut short", "vst samples,default,samples,", false, 0, "Program 1", "Old "},
        {"named program replaces the zones", "vst samples,Strings,samples,x," + zone, false, 1, "Strings", "New "},
        {"appending keeps the name of a patch with zones", "vst samples,Strings,samples,x," + zone, true, 1,
         "Program 1", "Old New "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextRig rig;
        VstSample* old = rig.sampler.addZone(rig.program, "Old");
        // The append case compares the order "Old New ", so the old zone gets a definite sort
        // index before the file is read.
        old->sortIndex = 0;
        // The refused headers expect the old zone and the patch name to survive, so the header has
        // to be checked before anything in the patch is replaced.
        EXPECT_EQ(rig.read(c.text, c.append), c.zones);
        EXPECT_STREQ(rig.program->getNameText(), c.patchName);
        EXPECT_EQ(patchtest::ownZones(rig.program), c.zoneNames);
    }
    // A file that cannot be opened.
    TextRig rig;
    char scratch[kTextProgramScratchSize] = {};
    EXPECT_EQ(
        readTextProgram(scratch, VstPath(rig.folder.at("none.txt").c_str()), rig.program, &rig.sampler, false, false),
        0);
}

TEST(TextProgram, ByGroupSendsZonesToTheChildOfTheirGroup)
{
    TextRig rig;
    rig.program->addChildFolder();
    VstSamplerPatch* second = rig.program->addChildFolder();
    ASSERT_EQ(rig.read(kHeader + record("2,0,0,60,Two,a.wav,0,0,0,0,1,1,0,0,") +
                           record("9,0,0,60,Nine,a.wav,0,0,0,0,1,1,0,0,"),
                       true, true),
              2);
    // Groups count from 1, so group 2 is the second child folder. Group 9 has no child, and its
    // zone goes to the program itself instead of being lost.
    EXPECT_EQ(patchtest::ownZones(second), "Two ");
    EXPECT_EQ(patchtest::ownZones(rig.program), "Nine ");
}
