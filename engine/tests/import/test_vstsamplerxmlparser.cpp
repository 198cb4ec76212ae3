// The region XML reader: the settings one region gives its zone, how regions,
// joins, folders and the paste range shape the patch, the outside-input
// rules (sample-only loading, entities, cut texts, damaged documents) and
// the file entry of the command-line host.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/import/vstsamplerxmlparser.h"
#include "engine/tests/import/importfixtures.h"
#include "plugin/streams/vstpath.h"
#include "plugin/util/numericroutines.h"

using namespace importtest;
using patchtest::ownZones;

namespace
{

// Keeps the reader alive after the parse, because the tests ask it afterwards for its notices,
// error text, paste range and trigger logic.
struct Import
{
    std::unique_ptr<VstSamplerXMLParser> reader;
    // The text parsed to its end.
    bool parsed = false;
};

// Runs a reader over text into the rig's program.
Import runReader(ImportRig& rig, const std::string& text, const KeyVelocityRangeStore* range = nullptr)
{
    // Without a range the reader is given null, which is an import that is not a paste. A failed
    // parse is reported through parsed and not asserted here, since some tests expect it.
    Import run;
    run.reader = std::make_unique<VstSamplerXMLParser>(rig.program, text.c_str(), int32_t(text.size()), range, false);
    run.parsed = run.reader->parseContent(nullptr);
    return run;
}

std::string document(const std::string& body)
{
    // Lines end with a bare carriage return, as they do in the text the region writer makes.
    return "<?xml version=\"1.0\"?>\r<vst-xml>\r<originator>Orvelune</originator>\r" + body + "</vst-xml>\r";
}

// The attributes are pasted straight after the tag name, so they must begin with a space. The file
// name always comes before the inner elements, which lets a case show that a later element does
// not overwrite it.
std::string region(const std::string& wave, const std::string& inside, const std::string& attributes = "")
{
    return "<region" + attributes + ">\r<filename>" + wave + "</filename>\r" + inside + "</region>\r";
}

// The last line of what was said, without its newline.
std::string lastLineOf(std::string said)
{
    // Trailing newlines go first, since otherwise the last line would be the empty text after the
    // final one. A text without a newline is returned whole, so the result is empty only if
    // nothing but newlines was said.
    while (!said.empty() && said.back() == '\n')
        said.pop_back();
    return said.substr(said.rfind('\n') == std::string::npos ? 0 : said.rfind('\n') + 1);
}

// A zone without a path, or with a path that holds no string, gives an empty text, because a
// std::string must not be built from a null pointer.
std::string pathOf(const VstSample* zone)
{
    return zone->getSamplePath() && zone->getSamplePath()->getString() ? zone->getSamplePath()->getString() : "";
}

}  // namespace

TEST(VstSamplerXMLParser, OneRegionSetsItsZone)
{
    struct Case
    {
        const char* name;
        std::string inside;
        std::string attributes;
        std::function<void(const VstSample&)> check;
    };
    // Each case puts its elements into one region around the rig's a.wav. Where a case expects the
    // name "a", that is the default name, taken from the file name without its extension.
    const Case cases[] = {
        {"start key without end key", "<startKey>60</startKey>", "",
         [](const VstSample& z)
         {
             EXPECT_EQ(z.lowKey, 60);
             // A missing end key follows the start key, so the zone covers one key. A missing end
             // velocity in the next case stays at 127 instead.
             EXPECT_EQ(z.highKey, 60);
         }},
        {"start velocity without end velocity", "<startVelocity>20</startVelocity>", "",
         [](const VstSample& z)
         {
             EXPECT_EQ(z.lowVelocity, 20);
             EXPECT_EQ(z.highVelocity, 127);
         }},
        {"release loop, then a start outside the loop",
         "<loop type=\"release\" mode=\"single\">\r\t<start>100</start>\r\t<end>199</end>\r\t<fade>10</fade>\r</loop>\r"
         "<start>12</start>",
         "",
         [](const VstSample& z)
         {
             // Loop 0 is the sustain loop and loop 1 the release loop.
             const VstSampleLoop* loop = z.getLoop(1);
             EXPECT_EQ(loop->start, 100.0);
             // The document names the last frame that belongs to the loop, while the zone holds
             // the frame after it: 199 becomes 200.
             EXPECT_EQ(loop->end, 200.0);
             EXPECT_EQ(loop->fade, 10);
             EXPECT_EQ(loop->mode, 2);
             EXPECT_EQ(z.getLoop(0)->mode, 0);
             // The loop element is closed by then, so this start belongs to the region and leaves
             // the loop's 100 alone.
             EXPECT_EQ(z.getSampleStart(), 12.0);
         }},
        // Attributes by their place: a loop's type first, its mode second.
        {"loop whose first attribute is mode", "<loop mode=\"single\" type=\"sustain\"><start>5</start></loop>", "",
         [](const VstSample& z)
         {
             // The mode stands first, where only a type is read, so it is dropped. Having an
             // attribute at all is what counts against the loop here: one without attributes gets
             // mode 1.
             EXPECT_EQ(z.getLoop(0)->mode, 0);
             EXPECT_EQ(z.getLoop(0)->start, 5.0);
         }},
        {"release loop whose mode comes first",
         "<loop mode=\"single\" type=\"release\"><start>5</start><end>9</end></loop>", "",
         [](const VstSample& z)
         {
             EXPECT_EQ(z.getLoop(1)->mode, 0);
             EXPECT_NE(z.getLoop(1)->start, 5.0);
             // With its type in second place the element is not recognised as a release loop, so
             // its frames 5 and 9 land in the sustain loop, which stays off.
             EXPECT_EQ(z.getLoop(0)->mode, 0);
             EXPECT_EQ(z.getLoop(0)->start, 5.0);
             EXPECT_EQ(z.getLoop(0)->end, 10.0);
         }},
        {"release loop without a mode keeps mode 0", "<loop type=\"release\"><start>5</start><end>9</end></loop>", "",
         [](const VstSample& z)
         {
             EXPECT_EQ(z.getLoop(1)->mode, 0);
             // The frames are stored even though the loop is off, so a missing mode loses no
             // positions.
             EXPECT_EQ(z.getLoop(1)->end, 10.0);
             EXPECT_EQ(z.getLoop(0)->mode, 0);
         }},
        {"a later loop element without a mode keeps the mode given before",
         "<loop type=\"sustain\" mode=\"reverse\"/><loop type=\"sustain\"><start>5</start></loop>", "",
         [](const VstSample& z)
         {
             // The second element moves the start but does not reset the mode 4 that "reverse" set
             // before.
             EXPECT_EQ(z.getLoop(0)->mode, 4);
             EXPECT_EQ(z.getLoop(0)->start, 5.0);
         }},
        {"loop without attributes", "<loop><start>5</start></loop>", "",
         [](const VstSample& z)
         {
             // A plain loop element stands for a continuous sustain loop, mode 1.
             EXPECT_EQ(z.getLoop(0)->mode, 1);
             EXPECT_EQ(z.getLoop(0)->start, 5.0);
         }},
        {"empty loop element stays current",
         "<loop type=\"release\" mode=\"continuous\"/><start>7</start><fade>3</fade>", "",
         [](const VstSample& z)
         {
             // A self-closing loop element does not lead back to the region, so the start and fade
             // that follow it are taken for the release loop and the sample start stays 0.
             EXPECT_EQ(z.getLoop(1)->start, 7.0);
             EXPECT_EQ(z.getLoop(1)->fade, 3);
             EXPECT_EQ(z.getLoop(1)->mode, 1);
             EXPECT_EQ(z.getSampleStart(), 0.0);
         }},
        {"tune with coarse 2 only", "<tune octave=\"0\" coarse=\"2\" cent=\"0\"/>", "",
         [](const VstSample& z)
         {
             // The coarse range -11..11 is mapped onto 0..1, so 2 becomes (2 + 11) / 22.
             EXPECT_FLOAT_EQ(z.getParameter(16), 13.0f / 22.0f);
             // The zone stores the octave shifted by 5, so that 0 in the document is 5 here and -2
             // in the next case is 3.
             EXPECT_EQ(z.octave, 5);
             EXPECT_EQ(z.tuneFine, 0.5f);
         }},
        {"tune octave and cent", "<tune cent=\"-50\" octave=\"-2\"/>", "",
         [](const VstSample& z)
         {
             EXPECT_EQ(z.octave, 3);
             // Cents run from -100 to 100, so -50 gives (-50 + 100) / 200 = 0.25. The cent stands
             // before the octave here, and both are read: tune attributes are not bound to a
             // place.
             EXPECT_FLOAT_EQ(z.tuneFine, 0.25f);
         }},
        {"pitch 440 without root key", "<pitch>440.0</pitch>", "",
         [](const VstSample& z) { EXPECT_EQ(z.rootKey, 69); }},
        {"pitch 7.0 without root key", "<pitch>7.0</pitch>", "", [](const VstSample& z) { EXPECT_EQ(z.rootKey, -1); }},
        {"root key wins over pitch", "<pitch>440.0</pitch><rootKey>50</rootKey>", "",
         [](const VstSample& z) { EXPECT_EQ(z.rootKey, 50); }},
        {"volume is halved into the parameter", "<volume>1.5</volume>", "",
         [](const VstSample& z) { EXPECT_FLOAT_EQ(z.getParameter(0), 0.75f); }},
        {"id then name names the zone", "", " id=\"3\" name=\"Grand\"",
         [](const VstSample& z) { EXPECT_STREQ(z.name(), "Grand"); }},
        // A name is read only second, after another attribute than type.
        {"type then name keeps the default name", "", " type=\"plain\" name=\"Grand\"",
         [](const VstSample& z) { EXPECT_STREQ(z.name(), "a"); }},
        {"a name alone keeps the default name", "", " name=\"low\"",
         [](const VstSample& z) { EXPECT_STREQ(z.name(), "a"); }},
        {"name then id keeps the default name", "", " name=\"low\" id=\"4\"",
         [](const VstSample& z) { EXPECT_STREQ(z.name(), "a"); }},
        {"names come back with their entities decoded", "", " id=\"1\" name=\"a&quot;&lt;b&gt;&amp;c\"",
         [](const VstSample& z) { EXPECT_STREQ(z.name(), "a\"<b>&c"); }},
        {"text in an unknown element after endKey is ignored", "<endKey>70</endKey><comment>72</comment>", "",
         [](const VstSample& z) { EXPECT_EQ(z.highKey, 70); }},
        {"segments do not touch the region's file, start and end",
         "<start>10</start><end>500</end>"
         "<segment><filename>/x/one.wav</filename><start>1</start><end>9</end></segment>"
         "<segment type=\"silence\"><length>40</length></segment>"
         "<segment><filename>/x/three.wav</filename><start>30</start></segment>",
         "",
         [](const VstSample& z)
         {
             // What stands inside a segment, its own file name, start and end, is kept away from
             // the region. The region's end is stored as written, 500, without the added frame a
             // loop's end gets.
             EXPECT_EQ(z.getSampleStart(), 10.0);
             EXPECT_EQ(z.getSampleEnd(), 500.0);
         }},
        {"trigger block: conditions, rules, logic not applied",
         "<megatrig logic=\"3\">\r<condition index=\"1\" value=\"64\" min=\"10\" max=\"100\"/>\r"
         "<condition value=\"9\" index=\"7\" min=\"3\"/>\r<playif index=\"2\" value=\"6\" boolean=\"OR\"/>\r"
         "<playif index=\"9\" value=\"4\"/>\r<playif boolean=\"OR\" index=\"1\" value=\"3\"/>\r</megatrig>",
         "",
         [](const VstSample& z)
         {
             // Index 1 is read first, so the value, min and max after it all go to condition 1.
             // The limits are divided by 127 to lie within 0..1.
             EXPECT_EQ(z.conditionSource[1], 64);
             EXPECT_FLOAT_EQ(z.conditionLow[1], 10.0f / 127.0f);
             EXPECT_FLOAT_EQ(z.conditionHigh[1], 100.0f / 127.0f);
             // Attributes in their order: the value before index 7 went
             // to condition 0, the min after it is dropped.
             EXPECT_EQ(z.conditionSource[0], 9);
             EXPECT_EQ(z.conditionLow[0], 0.0f);
             // The boolean before index 1 went to rule 0, the value after
             // it to rule 1.
             EXPECT_EQ(z.playIf[0], 0);
             EXPECT_EQ(z.playIfBool[0], 1);
             EXPECT_EQ(z.playIf[1], 3);
             EXPECT_EQ(z.playIfBool[1], 0);
             EXPECT_EQ(z.playIf[2], 6);
             EXPECT_EQ(z.playIfBool[2], 1);
             // The logic="3" of the block is not passed on to the zone. The reader keeps it for
             // itself, as the envelope test shows through getTriggerLogic().
             EXPECT_EQ(z.triggerLogic, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        ASSERT_TRUE(runReader(rig, document(region(rig.wave, c.inside, c.attributes))).parsed);
        // Asserted and not just expected, because the checks use sample 0 without testing for it.
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        c.check(*rig.program->getSample(0));
    }
}

TEST(VstSamplerXMLParser, AConditionOnController2ReshapesTheAmplitudeEnvelope)
{
    ImportRig rig;
    const Import run =
        runReader(rig, document(region(rig.wave, "<megatrig logic=\"2\"><condition index=\"2\" value=\"2\" min=\"0\" "
                                                 "max=\"127\"/></megatrig>")));
    ASSERT_TRUE(run.parsed);
    EXPECT_EQ(run.reader->getTriggerLogic(), 2);
    const VstSample& zone = *rig.program->getSample(0);
    // A default envelope serves as the yardstick, so the test does not depend on how many points
    // it has or where its sustain point lies.
    const MultiPointEnvelope fresh;
    const int32_t sustain = fresh.sustainIndex;
    ASSERT_EQ(zone.env2.pointCount, fresh.pointCount + 1);
    // The added point takes the place of the old sustain index: the level falls to 0 over 0.001
    // and then rises to 1.0 over 0.01 at the next point.
    EXPECT_EQ(zone.env2.points[sustain].duration, 0.001);
    EXPECT_EQ(zone.env2.points[sustain].level, 0.0);
    EXPECT_EQ(zone.env2.points[sustain + 1].duration, 0.01);
    EXPECT_EQ(zone.env2.points[sustain + 1].level, 1.0);
    // A region without that condition keeps the default envelope.
    ImportRig other;
    // A trigger block by itself changes nothing here: this one has a condition with another value,
    // 5, and the envelope keeps its number of points.
    ASSERT_TRUE(runReader(other, document(region(other.wave, "<megatrig><condition value=\"5\"/></megatrig>"))).parsed);
    EXPECT_EQ(other.program->getSample(0)->env2.pointCount, fresh.pointCount);
}

TEST(VstSamplerXMLParser, KeyFromPitch)
{
    // The expected keys follow equal temperament, 69 + 12 * log2(pitch / 440). 261.6256 gives 60,
    // and 8.1758 and 12543.85 are the two ends, keys 0 and 127. A pitch of 7.0 would lie between
    // two and three keys below 0 and 0.0 has no logarithm, so both read -1, no key.
    const struct
    {
        float pitch;
        int32_t key;
    } cases[] = {{440.0f, 69}, {261.6256f, 60}, {8.1758f, 0}, {12543.85f, 127}, {7.0f, -1}, {0.0f, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(VstSamplerXMLParser::keyFromPitch(c.pitch), c.key) << c.pitch;
}

TEST(VstSamplerXMLParser, RegionsJoinsAndThePasteRangeShapeThePatch)
{
    // A join region makes no zone, and the next region starts fresh.
    {
        ImportRig rig;
        // The join region carries a name, a key and a volume of its own, so that whichever of them
        // leaked into the next region would show.
        const std::string join = "<region type=\"join\" name=\"J\"><filename>" + rig.wave +
                                 "</filename><startKey>10</startKey><volume>0.1</volume></region>";
        const Import run = runReader(rig, document(join + region(rig.wave, "", " id=\"1\" name=\"B\"")));
        ASSERT_TRUE(run.parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        const VstSample& zone = *rig.program->getSample(0);
        EXPECT_STREQ(zone.name(), "B");
        EXPECT_NE(zone.lowKey, 10);
        // A region without a volume has a gain of 1, halved to 0.5. The join's 0.1 would give
        // 0.05.
        EXPECT_FLOAT_EQ(zone.getParameter(0), 0.5f);
        EXPECT_TRUE(run.reader->hasCreatedZone());
    }
    // Two regions of one paste at key 48 are offered keys 48 and 49.
    {
        ImportRig rig;
        // Low key, high key, low velocity, high velocity: a range of one key.
        const KeyVelocityRangeStore range(48, 48, 0, 127);
        const Import run = runReader(
            rig,
            document(region(rig.wave, "", " id=\"1\" name=\"one\"") + region(rig.wave, "", " id=\"2\" name=\"two\"")),
            &range);
        ASSERT_TRUE(run.parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 2);
        for (int32_t k = 0; k < 2; ++k)
        {
            const VstSample* zone = rig.program->getSample(k);
            // The zones are told apart by name, so the test does not depend on their order in the
            // patch.
            const int32_t key = std::string(zone->name()) == "one" ? 48 : 49;
            EXPECT_EQ(zone->lowKey, key) << zone->name();
            EXPECT_EQ(zone->highKey, key) << zone->name();
        }
        // Each region took one key and moved the range on by one, 48 to 49 to 50, so a third
        // region would be offered key 50.
        EXPECT_EQ(run.reader->getPasteRange().lowKey(), 50);
    }
    // No region: no zone and the flag stays clear.
    {
        ImportRig rig;
        // The element name stands outside any region, so the text parses to its end and still
        // leaves nothing in the patch.
        const Import run = runReader(rig, document("<name>x</name>"));
        ASSERT_TRUE(run.parsed);
        EXPECT_EQ(rig.program->getTotalSampleCount(), 0);
        EXPECT_FALSE(run.reader->hasCreatedZone());
    }
}

TEST(VstSamplerXMLParser, FoldersNameTheTargetAndMakeChildFolders)
{
    ImportRig rig;
    // The outer folder names the program being read into, and the folder inside it becomes a
    // child. The last region stands after both are closed and so tests that the reader comes back
    // to the program itself.
    const std::string text =
        document("<folder name=\"A\">\r<folder name=\"B\">\r" + region(rig.wave, "", " id=\"1\" name=\"inner\"") +
                 "</folder>\r" + region(rig.wave, "", " id=\"2\" name=\"outer\"") + "</folder>\r" +
                 region(rig.wave, "", " id=\"3\" name=\"after\""));
    ASSERT_TRUE(runReader(rig, text).parsed);
    EXPECT_STREQ(rig.program->getNameText(), "A");
    ASSERT_EQ(rig.program->getChildCount(), 1);
    VstSamplerPatch* child = rig.program->getChild(0);
    EXPECT_STREQ(child->getNameText(), "B");
    EXPECT_EQ(ownZones(child), "inner ");
    EXPECT_EQ(rig.program->getSampleCount(), 2);
    // Searched by name, since the order of the two zones in the program is not part of what is
    // tested.
    EXPECT_NE(ownZones(rig.program).find("outer"), std::string::npos);
    EXPECT_NE(ownZones(rig.program).find("after"), std::string::npos);
}

TEST(VstSamplerXMLParser, FilesThatDoNotLoadAsSamplesGiveAZoneNamingThem)
{
    ImportRig rig;
    // A bank file beside the wave: region XML is outside input, so it is
    // never read as a bank that would replace the programs.
    const std::string bank = rig.folder.at("Bank.fxb");
    FILE* out = std::fopen(bank.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("CcnK....FBCh", out);
    std::fclose(out);
    // A second program, which has to be unchanged at the end. Loading the bank as a bank would
    // replace it.
    VstSamplerPatch* second = rig.sampler.addProgram("Program 2");
    const std::string missing = rig.folder.at("missing.wav");
    ASSERT_TRUE(runReader(rig, document(region(missing, "<startKey>40</startKey>", " id=\"1\" name=\"gone\"") +
                                        region(bank, "", " id=\"2\" name=\"bank\"")))
                    .parsed);
    ASSERT_EQ(rig.program->getSampleCount(), 2);
    for (int32_t k = 0; k < 2; ++k)
    {
        const VstSample* zone = rig.program->getSample(k);
        const bool gone = std::string(zone->name()) == "gone";
        EXPECT_EQ(pathOf(zone), gone ? missing : bank);
        // Both zones exist without sample data: a file that does not load still gives a zone with
        // its path, so the reference in the document is kept.
        EXPECT_FALSE(zone->isLoaded());
        if (gone)
        {
            // The settings in the region are applied although its file is missing.
            EXPECT_EQ(zone->lowKey, 40);
        }
    }
    // Checks that the sampler was not asked to load a file in the general way, by which a bank
    // could have got in.
    EXPECT_EQ(rig.sampler.fileLoads, 0);
    EXPECT_EQ(rig.sampler.root->getChildCount(), 2);
    EXPECT_STREQ(second->getNameText(), "Program 2");
    EXPECT_EQ(second->getTotalSampleCount(), 0);
}

TEST(VstSamplerXMLParser, TextsAreTakenAsDeliveredAndCutToTheirFields)
{
    // A file name on its own indented line keeps the line break: it names
    // no file, and the zone names what it was given.
    {
        ImportRig rig;
        ASSERT_TRUE(runReader(rig, document("<region id=\"1\" name=\"x\">\r<filename>\r\t\t" + rig.wave +
                                            "</filename>\r</region>\r"))
                        .parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        // The leading carriage return and tabs stay part of the name, so it neither equals the
        // wave's path nor loads. Numbers are treated differently, as blanks around them are
        // allowed.
        EXPECT_NE(pathOf(rig.program->getSample(0)), rig.wave);
        EXPECT_FALSE(rig.program->getSample(0)->isLoaded());
    }
    // An empty segment element leaves the reader inside it: the region's
    // file name goes to the segment and is lost.
    {
        ImportRig rig;
        const Import run = runReader(
            rig, document("<region id=\"1\" name=\"s\"><segment/><filename>" + rig.wave + "</filename></region>"));
        ASSERT_TRUE(run.parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        // The parse succeeds and the region still makes its zone, but without a file.
        EXPECT_EQ(pathOf(rig.program->getSample(0)), "");
    }
    // Overlong names and file names are cut, never overrun.
    {
        ImportRig rig;
        const std::string longName(300, 'n');
        // 1501 characters with the slash, which is more than the reader's file name field holds.
        const std::string longFile = "/" + std::string(1500, 'f');
        ASSERT_TRUE(runReader(rig, document(region(longFile, "", " id=\"1\" name=\"" + longName + "\""))).parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        const VstSample* zone = rig.program->getSample(0);
        // One place of the name field is for the terminating zero, so kNameSize - 1 of the 300
        // characters remain. The file name below is cut by the same rule.
        EXPECT_EQ(std::string(zone->name()), std::string(VstSample::kNameSize - 1, 'n'));
        EXPECT_EQ(pathOf(zone), longFile.substr(0, VstSamplerXMLParser::kFileNameSize - 1));
    }
    // A file name with entities comes back as written.
    {
        ImportRig rig;
        const std::string odd = rig.folder.at("a&b.wav");
        zonetest::writeWave(odd, 100, 1);
        // The document has the entity, the folder has a file with a plain ampersand, so the file
        // is found only if the entity is decoded before the path is used. The default zone name is
        // formed from the decoded text too.
        ASSERT_TRUE(runReader(rig, document(region(rig.folder.at("a&amp;b.wav"), ""))).parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        EXPECT_EQ(pathOf(rig.program->getSample(0)), odd);
        EXPECT_STREQ(rig.program->getSample(0)->name(), "a&b");
    }
}

TEST(VstSamplerXMLParser, DamagedTextEndsTheImportAndKeepsWhatWasRead)
{
    ImportRig rig;
    const std::string text = "<?xml version=\"1.0\"?><vst-xml>" + region(rig.wave, "", " id=\"1\" name=\"whole\"") +
                             "<region id=\"2\" name=\"cut\"><filename>" + rig.wave + "</filename><start>5";
    EXPECT_FALSE(runReader(rig, text).parsed);
    // The second region has a file name but its end tag is missing, so it leaves no zone. The
    // first one was complete and stays: a failed parse does not take back what was imported.
    EXPECT_EQ(ownZones(rig.program), "whole ");

    // Folders may nest as deep as program trees do; text nested deeper than
    // any region document ends the parse instead of the stack.
    ImportRig deep;
    std::string folders;
    // Twenty nested folders are within the limit and must still import their region. The 5000 open
    // elements come after them, so the zone already exists when the parse is stopped.
    for (int32_t k = 0; k < 20; ++k)
        folders += "<folder name=\"F\">";
    folders += region(deep.wave, "", " id=\"1\" name=\"deep\"");
    for (int32_t k = 0; k < 20; ++k)
        folders += "</folder>";
    std::string nested;
    for (int32_t k = 0; k < 5000; ++k)
        nested += "<a>";
    const Import run = runReader(deep, document(folders + nested));
    EXPECT_FALSE(run.parsed);
    // The error has to be the depth one. The elements are not closed either, so a check for
    // failure alone would not prove that the limit stopped the parse.
    EXPECT_STREQ(run.reader->getErrorText(), VstSamplerXMLParser::kTooDeepText);
    EXPECT_EQ(deep.program->getTotalSampleCount(), 1);
}

// The volume is a gain factor: a number of 0 or more, blanks around it
// allowed. Any other text leaves the volume as it is and is noted naming
// the region; the parse goes on, so the region and those after it still
// make their zones.
TEST(VstSamplerXMLParser, AVolumeThatIsNoGainFactorLeavesTheVolumeAndTheParseGoesOn)
{
    // The parameter is half the gain: 2 gives 1.0, and 1.5dB is read up to its letters and gives
    // 0.75. The texts "nan" and "inf" are in the table because C's strtod accepts both as numbers,
    // while here they are ignored. A region without a name appears in the notice by its number.
    const struct
    {
        const char* text;
        const char* attributes;
        float parameter;     // 0.5: the volume of a region without one
        const char* notice;  // null: none
    } cases[] = {
        {"0", " id=\"1\" name=\"low\"", 0.0f, nullptr},
        {" 2\r", " id=\"1\" name=\"low\"", 1.0f, nullptr},
        {"-0.5", " id=\"1\" name=\"low\"", 0.5f,
         "region \"low\": volume \"-0.5\" is not a gain factor of 0 or more: ignored"},
        {"loud", " id=\"1\" name=\"low\"", 0.5f, "region \"low\": volume \"loud\" is not a number: ignored"},
        {"loud", " id=\"1\"", 0.5f, "region 1: volume \"loud\" is not a number: ignored"},
        {"1.5dB", " id=\"1\" name=\"low\"", 0.75f, "region \"low\": volume \"1.5dB\" is not a number: read as 1.5"},
        {"nan", " id=\"1\" name=\"low\"", 0.5f, "region \"low\": volume \"nan\" is not a number: ignored"},
        {"inf", " id=\"1\" name=\"low\"", 0.5f, "region \"low\": volume \"inf\" is not a number: ignored"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ImportRig rig;
        // Both keys are given, so that no notice about missing keys joins the one expected.
        const std::string keys = "<startKey>0</startKey><endKey>127</endKey>";
        const std::string body = region(rig.wave, keys + "<volume>" + c.text + "</volume>", c.attributes) +
                                 region(rig.wave, keys + "<volume>1.5</volume>", " id=\"2\" name=\"second\"");
        const Import run = runReader(rig, document(body));
        EXPECT_TRUE(run.parsed);
        // An unusable volume is a notice and not an error, so the error text stays null.
        EXPECT_EQ(run.reader->getErrorText(), nullptr);
        ASSERT_EQ(rig.program->getSampleCount(), 2);
        const VstSample* first = rig.program->getSample(0);
        const VstSample* second = rig.program->getSample(1);
        // The order of the two zones is not assumed. Only the local pointers are swapped, and the
        // program is left alone.
        if (std::string(first->name()) == "second")
            std::swap(first, second);
        EXPECT_STREQ(second->name(), "second");
        EXPECT_FLOAT_EQ(first->getParameter(0), c.parameter);
        // The volume of the second region is read normally: the text refused in the first has no
        // effect on it.
        EXPECT_FLOAT_EQ(second->getParameter(0), 0.75f);
        EXPECT_EQ(run.reader->getNotices(), c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>());
    }
}

TEST(VstSamplerXMLParser, TuneValuesHeldToTheirRangesAreNoted)
{
    // The first case lies inside the limits or exactly on them, coarse -11 and cent 100, and gives
    // no notice. The others go past them. Two values held in one element give two notices, in the
    // order of the attributes.
    const struct
    {
        const char* tune;
        const char* attributes;
        std::vector<std::string> notices;
    } cases[] = {
        {"octave=\"2\" coarse=\"-11\" cent=\"100\"", " id=\"1\" name=\"low\"", {}},
        {"octave=\"7\"", " id=\"1\" name=\"low\"", {"region \"low\": tune octave 7 lies outside -5..5: held to 5"}},
        {"coarse=\"-12\" cent=\"250\"",
         " id=\"1\"",
         {"region 1: tune coarse -12 lies outside -11..11: held to -11",
          "region 1: tune cent 250 lies outside -100..100: held to 100"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tune);
        ImportRig rig;
        const Import run = runReader(
            rig,
            document(region(rig.wave, "<startKey>0</startKey><endKey>127</endKey><tune " + std::string(c.tune) + "/>",
                            c.attributes)));
        ASSERT_TRUE(run.parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        EXPECT_EQ(run.reader->getNotices(), c.notices);
    }
}

// A document file is read when it begins with an XML declaration, after a
// UTF-8 byte-order mark as some editors write it; one that does not begin
// so says what it lacks.
TEST(ImportRegionXml, ReadsADocumentFileAndRefusesDamagedOnes)
{
    // The result and the zones are separate expectations, because an import that fails on damaged
    // text still keeps the regions read before the damage.
    struct Case
    {
        const char* name;
        std::string text;
        bool result;
        int32_t zones;
        // When empty, nothing at all may be written to stderr.
        std::string lastLine;  // what is said last, after the file's name
    };
    // Provides the wave the documents refer to. It lives through the whole loop, so its folder is
    // still there while each case imports into a rig of its own.
    ImportRig paths;
    const std::string keys = "<startKey>0</startKey><endKey>127</endKey>";
    const Case cases[] = {
        {"two regions", document(region(paths.wave, keys) + region(paths.wave, keys)), true, 2, ""},
        {"a byte-order mark before the declaration", "\xEF\xBB\xBF" + document(region(paths.wave, keys)), true, 1, ""},
        {"no xml declaration", "<vst-xml>" + region(paths.wave, keys) + "</vst-xml>", false, 0,
         "it does not begin with an XML declaration \"<?xml\""},
        {"a byte-order mark alone before the regions",
         "\xEF\xBB\xBF<vst-xml>" + region(paths.wave, keys) + "</vst-xml>", false, 0,
         "it does not begin with an XML declaration \"<?xml\""},
        {"another root element", "<?xml version=\"1.0\"?>\n<foo>" + region(paths.wave, keys) + "</foo>", false, 0,
         "its root element is \"foo\", not \"vst-xml\""},
        {"a region as the root", "<?xml version=\"1.0\"?>\n" + region(paths.wave, keys), true, 1, ""},
        {"an end tag out of place", "<?xml version=\"1.0\"?>\n<vst-xml>\n" + region(paths.wave, keys) + "</group>",
         false, 1, "line 6: Non expected end tag"},
        {"unclosed region", "<?xml version=\"1.0\"?><vst-xml>" + region(paths.wave, keys) + "<region><filename>", false,
         1, ""},
        {"empty file", "", false, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        const std::string file = rig.folder.at("regions.xml");
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(c.text.data(), 1, c.text.size(), out);
        std::fclose(out);
        // Until the matching GetCapturedStderr() no ASSERT may stand in between, since leaving the
        // test there would keep the capture open, and Google Test allows one capture at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(importRegionXml(rig.program, file.c_str()), c.result);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rig.program->getTotalSampleCount(), c.zones);
        EXPECT_EQ(lastLineOf(said), c.lastLine.empty() ? "" : file + ": " + c.lastLine);
    }
    ImportRig rig;
    // A file that cannot be opened and a null program both return false, without a crash.
    EXPECT_FALSE(importRegionXml(rig.program, rig.folder.at("none.xml").c_str()));
    EXPECT_FALSE(importRegionXml(nullptr, rig.wave.c_str()));
}

TEST(VstSamplerXMLParser, ReadsBackWhatTheRegionWriterWrote)
{
    ImportRig rig;
    // Made in the pool and not in the program, so that the one sample counted after the import can
    // only be the zone read back. The test therefore has to destroy it itself at the end.
    VstSample* source = rig.sampler.pool->createSample(nullptr);
    const VstPath file(rig.wave.c_str());
    source->setSampleFile(&file);
    // Quote, angle brackets and ampersand have to be written as entities, or the name would break
    // the attribute it stands in.
    source->setName("a\"<b>&c");
    source->setSampleRange(10, 900, 0);
    source->setRange(KeyVelocityRange(40, 50, 10, 100));
    source->rootKey = 45;
    source->setLoopMode(0, 1);
    source->setLoopStart(0, 100);
    // Passes through the writer as 599, the last frame of the loop, and comes back as 600 when the
    // reader adds the frame again.
    source->setLoopEnd(0, 600);
    source->setLoopFade(0, 5);
    // The release loop gets another mode than the sustain loop, so a mix-up of the two would show
    // in the comparison below.
    source->setLoopMode(1, 2);
    source->setLoopStart(1, 700);
    source->setLoopEnd(1, 800);
    // Stores coarse -3 as its place in -11..11, (-3 + 11) / 22, which the reader has to turn back
    // into tuneCoarse -3.
    source->setParameter(16, rangeToNormalized(-3, -11, 11));
    char text[8192] = {};
    ASSERT_TRUE(source->writeRegionXml(text, sizeof text, 1));

    const Import run = runReader(rig, document(text));
    ASSERT_TRUE(run.parsed);
    // What the writer writes is read as it stands: nothing to note.
    EXPECT_EQ(run.reader->getNotices(), std::vector<std::string>());
    ASSERT_EQ(rig.program->getSampleCount(), 1);
    const VstSample& zone = *rig.program->getSample(0);
    EXPECT_STREQ(zone.name(), "a\"<b>&c");
    EXPECT_EQ(pathOf(&zone), rig.wave);
    EXPECT_EQ(zone.getRange(), KeyVelocityRange(40, 50, 10, 100));
    EXPECT_EQ(zone.getSampleStart(), 10.0);
    EXPECT_EQ(zone.getSampleEnd(), 900.0);
    EXPECT_EQ(zone.rootKey, 45);
    EXPECT_EQ(zone.tuneCoarse, -3);
    for (int32_t k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(zone.getLoop(k)->mode, source->getLoop(k)->mode);
        EXPECT_EQ(zone.getLoop(k)->start, source->getLoop(k)->start);
        EXPECT_EQ(zone.getLoop(k)->end, source->getLoop(k)->end);
        EXPECT_EQ(zone.getLoop(k)->fade, source->getLoop(k)->fade);
    }
    rig.sampler.pool->destroySample(source);
}

// Loop frames too large for a frame number, of a sample whose length is not
// known: the reader holds them to the largest, and the region writer writes
// what a zone holds as frame numbers, whatever its loop record says.
TEST(VstSamplerXMLParser, LoopFramesAreHeldToWhatAFrameNumberHolds)
{
    struct Case
    {
        const char* name;
        std::string loop;
        double start;
        double end;
        std::string written;  // the loop's frames as the region writer writes them
    };
    // An end has one added when read and one taken off when written. 2147483647 + 1 does not fit a
    // 32-bit frame number, so the zone holds 2147483647 and the writer gives 2147483646. The third
    // case shows that a held end can still be replaced by a later one: 9 is stored as 10 and
    // written as 9.
    const Case cases[] = {
        {"an end past 32 bits", "<loop><start>5</start><end>99999999999</end></loop>", 5.0, 2147483647.0,
         "\t<start>5</start>\r\t<end>2147483646</end>"},
        {"the largest end", "<loop><start>5</start><end>2147483647</end></loop>", 5.0, 2147483647.0,
         "\t<start>5</start>\r\t<end>2147483646</end>"},
        {"a second end after the largest", "<loop><start>5</start><end>2147483647</end><end>9</end></loop>", 5.0, 10.0,
         "\t<start>5</start>\r\t<end>9</end>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        // The file does not exist, so there is no sample length that could hold the loop to
        // something smaller.
        const Import run = runReader(rig, document(region(rig.folder.at("gone.wav"), c.loop)));
        ASSERT_TRUE(run.parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        const VstSample& zone = *rig.program->getSample(0);
        EXPECT_EQ(zone.getLoop(0)->start, c.start);
        EXPECT_EQ(zone.getLoop(0)->end, c.end);
        char text[8192] = {};
        ASSERT_TRUE(zone.writeRegionXml(text, sizeof text, 1));
        EXPECT_NE(std::string(text).find(c.written), std::string::npos) << text;
    }

    // A loop record beyond a frame number, as no reader leaves it.
    ImportRig rig;
    VstSample* zone = rig.sampler.pool->createSample(nullptr);
    const VstPath file(rig.wave.c_str());
    zone->setSampleFile(&file);
    zone->setLoopMode(0, 1);
    // Set directly on the zone, past the reader and its limits, so that the writer has to hold the
    // values by itself. The end is then written one lower than the start, because the writer still
    // takes off its one frame.
    zone->setLoopStart(0, 5e9);
    zone->setLoopEnd(0, 6e9);
    char text[8192] = {};
    ASSERT_TRUE(zone->writeRegionXml(text, sizeof text, 1));
    EXPECT_NE(std::string(text).find("\t<start>2147483647</start>\r\t<end>2147483646</end>"), std::string::npos)
        << text;
    rig.sampler.pool->destroySample(zone);
}

TEST(ImportRegionXml, RelativeFileNamesResolveAgainstTheDocumentsFolder)
{
    // The document lies in a subfolder "docs" of the rig's folder; the rig's
    // sample a.wav lies beside that subfolder.
    struct Case
    {
        const char* name;
        std::string fileName;
        std::string expected;  // the zone's path below the rig's folder
        bool loaded;
    };
    // The expected paths show that the folder is put in front of the name as it stands: "../a.wav"
    // becomes "docs/../a.wav" and is not shortened.
    const Case cases[] = {
        {"bare name", "b.wav", "docs/b.wav", true},          {"dot slash", "./b.wav", "docs/b.wav", true},
        {"sub folder", "sub/c.wav", "docs/sub/c.wav", true}, {"parent folder", "../a.wav", "docs/../a.wav", true},
        {"missing", "gone.wav", "docs/gone.wav", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        const std::string docs = rig.folder.at("docs");
        // Creates "docs" as well, since the call makes every folder missing on the way.
        std::filesystem::create_directories(docs + "/sub");
        zonetest::writeWave(docs + "/b.wav", 1000, 1);
        zonetest::writeWave(docs + "/sub/c.wav", 1000, 1);
        const std::string file = docs + "/regions.xml";
        const std::string text = document(region(c.fileName, ""));
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        // True for the missing file too: a region that names a file counts, whether or not the
        // file is there.
        EXPECT_TRUE(importRegionXml(rig.program, file.c_str()));
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        EXPECT_EQ(pathOf(rig.program->getSample(0)), rig.folder.at(c.expected));
    }

    // Text from elsewhere (the clipboard) has no folder: its absolute names
    // stay as they are, and so do absolute names in a document.
    ImportRig rig;
    // Nothing is parsed here, so an empty text of length 0 is enough. Without a document folder a
    // relative name is returned unchanged.
    EXPECT_EQ(VstSamplerXMLParser(rig.program, "", 0, nullptr, false).resolveFileName("b.wav"), "b.wav");
    VstSamplerXMLParser reader(rig.program, "", 0, nullptr, false);
    // The folder is given with its slash at the end, and the relative name follows it directly.
    reader.setDocumentFolder("/docs/");
    EXPECT_EQ(reader.resolveFileName(rig.wave.c_str()), rig.wave);
    // A name with a scheme is not relative, although it does not begin with a slash.
    EXPECT_EQ(reader.resolveFileName("archive://bank/a.wav"), "archive://bank/a.wav");
    EXPECT_EQ(reader.resolveFileName("b.wav"), "/docs/b.wav");
}

// An unknown or misspelt element is noted, once per element, naming the
// region; its text reaches no field, and the element opened before it keeps
// its value. Recognised elements inside it are still read.
TEST(VstSamplerXMLParser, AnUnknownElementsTextIsIgnoredAndTheElementNoted)
{
    struct Case
    {
        const char* name;
        std::string inside;
        std::function<void(const VstSample&, const std::string& wave)> check;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"misspelt endKey after startKey",
         "<startKey>0</startKey><endkey>63</endkey><rootKey>60</rootKey>",
         [](const VstSample& z, const std::string&)
         {
             EXPECT_EQ(z.lowKey, 0);
             // The 63 of the misspelt element is lost, so the end key follows the start key 0 as
             // if no end key had been given. That is why the case expects a second notice about
             // the key it plays on.
             EXPECT_EQ(z.highKey, 0);
         },
         {"region \"r\": unknown element \"endkey\": ignored",
          "region \"r\": gives no endKey: it plays on key 0 only"}},
        {"unknown element after rootKey",
         "<startKey>0</startKey><endKey>127</endKey><rootKey>60</rootKey><wobble>3</wobble>",
         [](const VstSample& z, const std::string&) { EXPECT_EQ(z.rootKey, 60); },
         {"region \"r\": unknown element \"wobble\": ignored"}},
        {"unknown element after the file name",
         "<comment>/elsewhere/other.wav</comment><startKey>0</startKey><endKey>127</endKey>",
         [](const VstSample& z, const std::string& wave)
         {
             // If the text of the unknown element still went to the last open field, the path
             // would now be "/elsewhere/other.wav".
             EXPECT_EQ(pathOf(&z), wave);
             EXPECT_STREQ(z.name(), "r");
         },
         {"region \"r\": unknown element \"comment\": ignored"}},
        {"a known element inside an unknown one, and two unknown ones",
         "<startKey>0</startKey><endKey>127</endKey><group><rootKey>50</rootKey><x/></group>",
         [](const VstSample& z, const std::string&) { EXPECT_EQ(z.rootKey, 50); },
         {"region \"r\": unknown element \"group\": ignored", "region \"r\": unknown element \"x\": ignored"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        const Import run = runReader(rig, document(region(rig.wave, c.inside, " id=\"1\" name=\"r\"")));
        ASSERT_TRUE(run.parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        c.check(*rig.program->getSample(0), rig.wave);
        // Compared as a whole list, so an extra notice, a doubled one or another order fails as
        // well.
        EXPECT_EQ(run.reader->getNotices(), c.notices);
    }
    // Outside any region an unknown element names itself alone, and the
    // clipboard's frame (vst-xml, originator) is no mistake.
    ImportRig rig;
    // The file name stands in no region the reader knows, so it makes no zone.
    const Import run = runReader(rig, document("<regoin name=\"r\"><filename>" + rig.wave + "</filename></regoin>"));
    ASSERT_TRUE(run.parsed);
    EXPECT_EQ(rig.program->getTotalSampleCount(), 0);
    EXPECT_EQ(run.reader->getNotices(), std::vector<std::string>{"unknown element \"regoin\": ignored"});
    // The reader keeps this name besides the notice. The refusal of a document with nothing to
    // play names the same element.
    EXPECT_EQ(run.reader->getFirstUnknownElement(), "regoin");
}

// Each value a zone cannot take as written is noted, naming the region, with
// what the zone does instead. The rig's sample has 1000 frames.
TEST(VstSamplerXMLParser, ValuesTheZoneCannotTakeAreNotedNamingTheRegion)
{
    // Put before the other elements in cases that are not about keys, so that the notice about
    // missing keys does not appear there.
    const std::string keys = "<startKey>0</startKey><endKey>127</endKey>";
    struct Case
    {
        const char* name;
        std::string inside;
        std::vector<std::string> notices;
        std::function<void(const VstSample&)> check;
    };
    const Case cases[] = {
        {"no keys", "", {"region \"r\": gives no keys (startKey, endKey): it plays on key 0 only"}, nullptr},
        {"a start key that is no number",
         "<startKey>C3</startKey><endKey>63</endKey>",
         {"region \"r\": startKey \"C3\" is not a number: ignored",
          "region \"r\": gives no startKey: it plays on keys 0 to 63"},
         nullptr},
        {"keys and root key outside 0..127",
         "<startKey>200</startKey><endKey>260</endKey><rootKey>200</rootKey>",
         {"region \"r\": startKey 200 lies outside 0..127: held to 127",
          "region \"r\": endKey 260 lies outside 0..127: held to 127",
          "region \"r\": rootKey 200 lies outside 0..127: held to 127"},
         [](const VstSample& z)
         {
             // 200 and 260 are both held to 127, which leaves a zone on the top key.
             EXPECT_EQ(z.lowKey, 127);
             EXPECT_EQ(z.highKey, 127);
             EXPECT_EQ(z.rootKey, 127);
         }},
        {"a start key without an end key",
         "<startKey>60</startKey>",
         {"region \"r\": gives no endKey: it plays on key 60 only"},
         nullptr},
        {"start key above end key",
         "<startKey>70</startKey><endKey>60</endKey>",
         {"region \"r\": startKey 70 lies above endKey 60: it plays on keys 60 to 70"},
         nullptr},
        {"velocities",
         keys + "<startVelocity>100</startVelocity><endVelocity>300</endVelocity>",
         {"region \"r\": endVelocity 300 lies outside 0..127: held to 127"},
         [](const VstSample& z) { EXPECT_EQ(z.highVelocity, 127); }},
        {"start velocity above end velocity",
         keys + "<startVelocity>100</startVelocity><endVelocity>20</endVelocity>",
         {"region \"r\": startVelocity 100 lies above endVelocity 20: it plays at velocity 100 only"},
         nullptr},
        {"start after end",
         keys + "<start>900</start><end>100</end>",
         {"region \"r\": start 900 lies at or after its end 100: the whole sample plays"},
         nullptr},
        {"start without an end",
         keys + "<start>500</start>",
         {"region \"r\": start 500 is given without an end: the whole sample plays"},
         nullptr},
        {"end past the sample",
         keys + "<start>10</start><end>5000</end>",
         {"region \"r\": end 5000 lies past the sample's last frame 999: held to it"},
         nullptr},
        {"inverted loop",
         keys + "<loop><start>500</start><end>100</end></loop>",
         {"region \"r\": sustain loop start 500 lies after its end 100: the loop is left out"},
         [](const VstSample& z) { EXPECT_EQ(z.getLoop(0)->mode, 0); }},
        // The zone holds a loop's end to the sample: the loop plays.
        {"loop end past the sample",
         keys + "<loop type=\"release\" mode=\"single\"><start>100</start><end>99999999</end></loop>",
         {"region \"r\": release loop end 99999999 lies past the sample's last frame 999: held to it"},
         [](const VstSample& z)
         {
             EXPECT_EQ(z.getLoop(1)->mode, 2);
             EXPECT_EQ(z.getLoop(1)->start, 100.0);
             // Last frame 999, and the zone holds the frame after it: 1000.
             EXPECT_EQ(z.getLoop(1)->end, 1000.0);
         }},
        {"loop that ends one frame past the sample",
         keys + "<loop><start>0</start><end>1000</end></loop>",
         {"region \"r\": sustain loop end 1000 lies past the sample's last frame 999: held to it"},
         [](const VstSample& z)
         {
             EXPECT_EQ(z.getLoop(0)->mode, 1);
             // The document's end counts as part of the loop, so 1000 is one frame too many in a
             // sample that ends with frame 999. The stored end equals that of a correct 999, and
             // only the notice tells the two apart.
             EXPECT_EQ(z.getLoop(0)->end, 1000.0);
         }},
        {"loop start past the sample",
         keys + "<loop><start>1000</start><end>1200</end></loop>",
         {"region \"r\": sustain loop start 1000 lies past the sample's last frame 999: the loop is left out"},
         [](const VstSample& z) { EXPECT_EQ(z.getLoop(0)->mode, 0); }},
        {"loop that ends on the last frame",
         keys + "<loop><start>100</start><end>999</end></loop>",
         {},
         [](const VstSample& z)
         {
             EXPECT_EQ(z.getLoop(0)->mode, 1);
             EXPECT_EQ(z.getLoop(0)->end, 1000.0);
         }},
        {"unknown loop type",
         keys + "<loop type=\"bogus\" mode=\"single\"><start>5</start><end>9</end></loop>",
         {"region \"r\": loop type \"bogus\" is neither \"sustain\" nor \"release\": taken as the sustain loop"},
         [](const VstSample& z)
         {
             // Only the type is doubtful. It still stands in first place, so the mode after it is
             // read, and "single" gives mode 2.
             EXPECT_EQ(z.getLoop(0)->mode, 2);
             EXPECT_EQ(z.getLoop(0)->start, 5.0);
         }},
        {"octave that is no number",
         keys + "<tune octave=\"x\" coarse=\"2\"/>",
         {"region \"r\": tune octave \"x\" is not a number: ignored"},
         [](const VstSample& z)
         {
             // 5 is the stored form of octave 0, so the octave is unchanged, and the coarse value
             // after the bad attribute is still read.
             EXPECT_EQ(z.octave, 5);
             EXPECT_EQ(z.tuneCoarse, 2);
         }},
        {"a number with words after it",
         keys + "<pitch>440 Hz</pitch>",
         {"region \"r\": pitch \"440 Hz\" is not a number: read as 440"},
         [](const VstSample& z) { EXPECT_EQ(z.rootKey, 69); }},
        {"blanks around numbers are no mistake",
         "<startKey>\r 10 \r</startKey><endKey> 20</endKey>",
         {},
         [](const VstSample& z)
         {
             EXPECT_EQ(z.lowKey, 10);
             EXPECT_EQ(z.highKey, 20);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        const Import run = runReader(rig, document(region(rig.wave, c.inside, " id=\"1\" name=\"r\"")));
        ASSERT_TRUE(run.parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        EXPECT_EQ(run.reader->getNotices(), c.notices);
        // A notice does not make a region unplayable: in each of these cases it still counts.
        EXPECT_EQ(run.reader->getPlayableRegionCount(), 1);
        if (c.check)
            c.check(*rig.program->getSample(0));
    }
    // What one region gave is not held against the next.
    ImportRig rig;
    const Import run = runReader(rig, document(region(rig.wave, keys + "<start>10</start><end>500</end>") +
                                               region(rig.wave, keys + "<start>500</start>")));
    ASSERT_TRUE(run.parsed);
    // The start 10 and end 500 of the first region must not complete the second, which gives a
    // start alone. Neither region has an id or a name, so the notice uses the region's place in
    // the document.
    EXPECT_EQ(run.reader->getNotices(),
              std::vector<std::string>{"region 2: start 500 is given without an end: the whole sample plays"});
    EXPECT_EQ(run.reader->getPlayableRegionCount(), 2);
}

// Attributes are read by their place, as the region writer writes them; a
// known attribute elsewhere is ignored and noted.
TEST(VstSamplerXMLParser, KnownAttributesOutOfTheirPlaceAreIgnoredAndNoted)
{
    const std::string keys = "<startKey>0</startKey><endKey>127</endKey>";
    struct Case
    {
        const char* name;
        std::string attributes;  // the region's
        std::string inside;
        std::vector<std::string> notices;
        std::function<void(const VstSample&)> check;
    };
    // The positions follow from what the reader expects: type or id first, then the name after an
    // id, and a loop's type before its mode. In the join case the type comes too late, so the
    // region makes an ordinary zone, and the name in third place is not read either.
    const Case cases[] = {
        {"a name alone",
         " name=\"low\"",
         keys,
         {"region 1: region attribute \"name\" is read only as the second attribute, after \"id\": ignored"},
         [](const VstSample& z) { EXPECT_STREQ(z.name(), "a"); }},
        {"a join type after the id",
         " id=\"1\" type=\"join\" name=\"j\"",
         keys,
         {"region 1: region attribute \"type\" is read only as the first attribute: ignored",
          "region 1: region attribute \"name\" is read only as the second attribute, after \"id\": ignored"},
         [](const VstSample& z) { EXPECT_STREQ(z.name(), "a"); }},
        {"a loop's mode before its type",
         " id=\"1\" name=\"r\"",
         keys + "<loop mode=\"single\" type=\"release\"><start>5</start><end>9</end></loop>",
         {"region \"r\": loop attribute \"mode\" is read only as the second attribute, after \"type\": ignored",
          "region \"r\": loop attribute \"type\" is read only as the first attribute: ignored"},
         [](const VstSample& z)
         {
             // Neither attribute is in its place, so the element counts as a sustain loop without
             // a mode, and both loops are off.
             EXPECT_EQ(z.getLoop(0)->mode, 0);
             EXPECT_EQ(z.getLoop(1)->mode, 0);
         }},
        {"a loop without a mode",
         " id=\"1\" name=\"r\"",
         keys + "<loop type=\"sustain\"><start>5</start><end>9</end></loop>",
         {"region \"r\": sustain loop gives no mode (<loop type=\"sustain\" mode=\"continuous\">): the loop is off"},
         [](const VstSample& z)
         {
             EXPECT_EQ(z.getLoop(0)->mode, 0);
             // The loop is off but keeps its start, so adding the mode is all that is missing.
             EXPECT_EQ(z.getLoop(0)->start, 5.0);
         }},
        {"a loop mode no loop has",
         " id=\"1\" name=\"r\"",
         keys + "<loop type=\"release\" mode=\"pingpong\"><start>5</start><end>9</end></loop>",
         {"region \"r\": loop mode \"pingpong\" is none of \"continuous\", \"single\", \"oneShot\" and "
          "\"reverse\": ignored"},
         [](const VstSample& z) { EXPECT_EQ(z.getLoop(1)->mode, 0); }},
        {"a condition's value before its index",
         " id=\"1\" name=\"r\"",
         keys + "<megatrig><condition value=\"9\" index=\"1\" min=\"4\"/><playif index=\"0\" value=\"1\"/>"
                "</megatrig>",
         {"region \"r\": condition attribute \"value\" stands before \"index\": it is read for index 0"},
         [](const VstSample& z)
         {
             // Attributes act in the order they are written: the value 9 comes before an index and
             // goes to condition 0, then index="1" moves on and the min 4 goes to condition 1.
             EXPECT_EQ(z.conditionSource[0], 9);
             EXPECT_FLOAT_EQ(z.conditionLow[1], 4.0f / 127.0f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        const Import run = runReader(rig, document(region(rig.wave, c.inside, c.attributes)));
        ASSERT_TRUE(run.parsed);
        ASSERT_EQ(rig.program->getSampleCount(), 1);
        EXPECT_EQ(run.reader->getNotices(), c.notices);
        // No test for null here, since every case of this table has a check.
        c.check(*rig.program->getSample(0));
    }
    // A folder's name is read only first: the target keeps its name.
    ImportRig rig;
    const Import run = runReader(
        rig, document("<folder id=\"2\" name=\"F\">" + region(rig.wave, keys, " id=\"1\" name=\"r\"") + "</folder>"));
    ASSERT_TRUE(run.parsed);
    // "Program 1" is the name the rig gave its program, and the folder's "F" did not replace it.
    EXPECT_STREQ(rig.program->getNameText(), "Program 1");
    EXPECT_EQ(run.reader->getNotices(),
              std::vector<std::string>{"folder attribute \"name\" is read only as the first attribute: ignored"});
}

// A document that plays nothing is refused, and says why last; a file URL
// of this machine names its path.
TEST(ImportRegionXml, ADocumentWithNothingToPlayIsRefusedAndAFileUrlIsRead)
{
    struct Case
    {
        const char* name;
        std::string body;
        bool result;
        std::string lastLine;
    };
    ImportRig paths;
    // Has both keys, so the missing file name is the one thing wrong with it.
    const std::string noFile = "<region id=\"1\" name=\"r\"><startKey>0</startKey><endKey>127</endKey></region>";
    const Case cases[] = {
        {"an empty vst-xml", "", false, "nothing to play: it holds no region element"},
        {"a misspelt region", "<regoin><filename>" + paths.wave + "</filename></regoin>", false,
         "nothing to play: it holds no region element (the element \"regoin\" is unknown)"},
        {"a region without filename", noFile, false, "nothing to play: no region names a sample file (filename)"},
        {"a file URL", region("file://" + paths.wave, "<startKey>0</startKey><endKey>127</endKey>"), true, ""},
        {"a region without filename beside one with it",
         noFile + region(paths.wave, "<startKey>0</startKey><endKey>127</endKey>"), true,
         "warning: region \"r\": names no sample file (filename): it plays nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportRig rig;
        const std::string file = rig.folder.at("regions.xml");
        const std::string text = "<?xml version=\"1.0\"?>\n<vst-xml>" + c.body + "</vst-xml>\n";
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        testing::internal::CaptureStderr();
        // Stored before the capture is read, so the expectations run once stderr is free again.
        const bool result = importRegionXml(rig.program, file.c_str());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(lastLineOf(said), c.lastLine.empty() ? "" : file + ": " + c.lastLine);
    }
    // file:///a%20b/c.wav names "/a b/c.wav"; a URL of another machine, or
    // of another scheme, stays as it is.
    ImportRig rig;
    VstSamplerXMLParser reader(rig.program, "", 0, nullptr, false);
    reader.setDocumentFolder("/docs/");
    // The host is empty, so the path is taken, %20 is decoded to a space, and the document folder
    // is not put in front.
    EXPECT_EQ(reader.resolveFileName("file:///a%20b/c.wav"), "/a b/c.wav");
    // "localhost" means this machine, just as an empty host does.
    EXPECT_EQ(reader.resolveFileName("file://localhost/c.wav"), "/c.wav");
    // Another host is no local path. The URL stays whole and is not treated as relative to
    // "/docs/" either.
    EXPECT_EQ(reader.resolveFileName("file://server/c.wav"), "file://server/c.wav");
    EXPECT_EQ(reader.resolveFileName("archive://bank/a.wav"), "archive://bank/a.wav");
}
