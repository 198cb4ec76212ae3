// orvelune-host with region documents that hold mistakes, run as a user
// runs it: every mistake is said in one line naming the document and the
// region (a warning where the region still plays, an error where nothing
// can), an unknown element changes no other value, an error writes no
// output, and no input file changes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testsupport/filebytes.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"
#include "tools/tests/hostprocess.h"

namespace fs = std::filesystem;

namespace
{

const std::string kRegionHost = ORV_HOST_PROGRAM;
const std::string kRegionBundle = ORV_PLUGIN_BUNDLE;

// A one-second sample in an encoding sox knows ("signed-integer",
// "ima-adpcm", "u-law").
void makeRegionSample(const std::string& path, const std::string& encoding)
{
    const std::string command = "sox -q -n -r 44100 -c 1 -e " + encoding + " '" + path + "' synth 1 sine 440 vol 0.5";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Every regular file below folder with its bytes.
std::map<std::string, std::string> regionInputsBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = testsupport::readFileBytes(entry.path().string());
    return files;
}

}  // namespace

TEST(RegionDocuments, EveryMistakeIsSaidAndAnErrorWritesNothing)
{
    orvtest::TempFolder folder;
    // The host finds the content built beside the bundle, and the user's
    // configuration stays out of it.
    fs::create_directories(folder.at("config"));
    const orvtest::ScopedEnv config("XDG_CONFIG_HOME", folder.at("config").c_str());
    makeRegionSample(folder.at("tone.wav"), "signed-integer");
    makeRegionSample(folder.at("ima.wav"), "ima-adpcm");
    makeRegionSample(folder.at("ulaw.wav"), "u-law");
    const std::string midi = folder.at("slices.mid");
    const std::string makeMidi =
        "python3 " + std::string(ORV_SOURCE_DIR) + "/tools/tests/data/makemidi.py slices '" + midi + "'";
    ASSERT_EQ(std::system(makeMidi.c_str()), 0) << makeMidi;

    const std::string keys = "<startKey>0</startKey><endKey>127</endKey>";
    const std::string tone = "<filename>tone.wav</filename>";
    struct Case
    {
        const char* name;
        std::string regions;  // the vst-xml element's content
        int status;
        // What the host says, one line each, each after "orvelune-host: ";
        // "$doc" stands for the document's path.
        std::vector<std::string> lines;
        // What comes before the vst-xml element.
        std::string head = "<?xml version=\"1.0\"?>\n";
    };
    const Case cases[] = {
        // An unknown element's text goes to no other element.
        {"misspelt endKey",
         "<region id=\"1\" name=\"r\">" + tone + "<startKey>0</startKey><endkey>63</endkey></region>",
         0,
         {"warning: $doc: region \"r\": unknown element \"endkey\": ignored",
          "warning: $doc: region \"r\": gives no endKey: it plays on key 0 only"}},
        {"unknown element after rootKey",
         "<region id=\"1\" name=\"r\">" + tone + keys + "<rootKey>60</rootKey><wobble>3</wobble></region>",
         0,
         {"warning: $doc: region \"r\": unknown element \"wobble\": ignored"}},
        {"unknown element after filename",
         "<region id=\"1\" name=\"r\">" + tone + "<note>other.wav</note>" + keys + "</region>",
         0,
         {"warning: $doc: region \"r\": unknown element \"note\": ignored"}},
        // Values the zone cannot take as written; a region without a name
        // is counted.
        {"no keys",
         "<region>" + tone + "</region>",
         0,
         {"warning: $doc: region 1: gives no keys (startKey, endKey): it plays on key 0 only"}},
        {"end key outside 0..127",
         "<region id=\"1\" name=\"r\">" + tone + "<startKey>0</startKey><endKey>260</endKey></region>",
         0,
         {"warning: $doc: region \"r\": endKey 260 lies outside 0..127: held to 127"}},
        {"root key outside 0..127",
         "<region id=\"1\" name=\"r\">" + tone + keys + "<rootKey>200</rootKey></region>",
         0,
         {"warning: $doc: region \"r\": rootKey 200 lies outside 0..127: held to 127"}},
        {"start key that is no number",
         "<region id=\"1\" name=\"r\">" + tone + "<startKey>C3</startKey><endKey>63</endKey></region>",
         0,
         {"warning: $doc: region \"r\": startKey \"C3\" is not a number: ignored",
          "warning: $doc: region \"r\": gives no startKey: it plays on keys 0 to 63"}},
        {"start after end",
         "<region id=\"1\" name=\"r\">" + tone + keys + "<start>30000</start><end>100</end></region>",
         0,
         {"warning: $doc: region \"r\": start 30000 lies at or after its end 100: the whole sample plays"}},
        {"loop past the sample",
         "<region id=\"1\" name=\"r\">" + tone + keys + "<loop><start>0</start><end>99999999</end></loop></region>",
         0,
         {"warning: $doc: region \"r\": sustain loop end 99999999 lies past the sample's last frame 44099: held to "
          "it"}},
        {"loop starting past the sample",
         "<region id=\"1\" name=\"r\">" + tone + keys + "<loop><start>44100</start><end>50000</end></loop></region>",
         0,
         {"warning: $doc: region \"r\": sustain loop start 44100 lies past the sample's last frame 44099: the loop "
          "is left out"}},
        {"inverted loop",
         "<region id=\"1\" name=\"r\">" + tone + keys + "<loop><start>500</start><end>100</end></loop></region>",
         0,
         {"warning: $doc: region \"r\": sustain loop start 500 lies after its end 100: the loop is left out"}},
        {"octave that is no number",
         "<region id=\"1\" name=\"r\">" + tone + keys + "<tune octave=\"x\"/></region>",
         0,
         {"warning: $doc: region \"r\": tune octave \"x\" is not a number: ignored"}},
        {"unknown loop type",
         "<region id=\"1\" name=\"r\">" + tone + keys +
             "<loop type=\"bogus\" mode=\"continuous\"><start>0</start><end>999</end></loop></region>",
         0,
         {"warning: $doc: region \"r\": loop type \"bogus\" is neither \"sustain\" nor \"release\": taken as the "
          "sustain loop"}},
        // A volume that is no gain factor leaves the region's volume as it
        // is, and the regions after it still play.
        {"volume in words",
         "<region>" + tone + keys + "<volume>loud</volume></region><region id=\"2\" name=\"s\">" + tone + keys +
             "</region>",
         0,
         {"warning: $doc: region 1: volume \"loud\" is not a number: ignored"}},
        {"negative volume",
         "<region id=\"1\" name=\"r\">" + tone + keys + "<volume>-3</volume></region>",
         0,
         {"warning: $doc: region \"r\": volume \"-3\" is not a gain factor of 0 or more: ignored"}},
        // Attributes are read by their place, as the region writer writes
        // them.
        {"a name alone",
         "<region name=\"r\">" + tone + keys + "</region>",
         0,
         {"warning: $doc: region 1: region attribute \"name\" is read only as the second attribute, after \"id\": "
          "ignored"}},
        {"a loop's mode before its type",
         "<region id=\"1\" name=\"r\">" + tone + keys +
             "<loop mode=\"continuous\" type=\"sustain\"><start>0</start><end>999</end></loop></region>",
         0,
         {"warning: $doc: region \"r\": loop attribute \"mode\" is read only as the second attribute, after "
          "\"type\": ignored",
          "warning: $doc: region \"r\": loop attribute \"type\" is read only as the first attribute: ignored"}},
        // A region document begins with its XML declaration, after a UTF-8
        // byte-order mark as some editors save it.
        {"byte-order mark before the declaration",
         "<region id=\"1\" name=\"r\">" + tone + keys + "</region>",
         0,
         {},
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"},
        {"no XML declaration",
         "<region id=\"1\" name=\"r\">" + tone + keys + "</region>",
         1,
         {"$doc: it does not begin with an XML declaration \"<?xml\""},
         ""},
        // A file URL of this machine is read.
        {"file URL",
         "<region id=\"1\" name=\"r\"><filename>file://" + folder.at("tone.wav") + "</filename>" + keys + "</region>",
         0,
         {}},
        // Nothing to play.
        {"empty vst-xml", "", 1, {"$doc: nothing to play: it holds no region element"}},
        {"misspelt region",
         "<regoin name=\"r\">" + tone + keys + "</regoin>",
         1,
         {"$doc: nothing to play: it holds no region element (the element \"regoin\" is unknown)"}},
        {"region without filename",
         "<region id=\"1\" name=\"r\">" + keys + "</region>",
         1,
         {"$doc: nothing to play: no region names a sample file (filename)"}},
        // Samples in an encoding the engine does not play.
        {"IMA-ADPCM sample",
         "<region id=\"1\" name=\"r\"><filename>ima.wav</filename>" + keys + "</region>",
         1,
         {folder.at("ima.wav") +
          ": its encoding IMA-ADPCM is not supported: the engine plays PCM and 32-bit float samples"}},
        {"u-law sample",
         "<region id=\"1\" name=\"r\"><filename>ulaw.wav</filename>" + keys + "</region>",
         1,
         {folder.at("ulaw.wav") +
          ": its encoding \u00B5-law is not supported: the engine plays PCM and 32-bit float samples"}},
    };
    const std::string document = folder.at("regions.xml");
    const std::string output = folder.at("out.wav");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::writeFileBytes(document, c.head + "<vst-xml>\n" + c.regions + "\n</vst-xml>\n");
        fs::remove(output);
        const std::map<std::string, std::string> inputs = regionInputsBelow(folder.path());
        const hosttest::Outcome outcome =
            hosttest::run(kRegionHost, {"--bundle", kRegionBundle, "--tail", "0", "--regions", document, midi, output});
        std::string expected;
        for (std::string line : c.lines)
        {
            if (const size_t at = line.find("$doc"); at != std::string::npos)
                line.replace(at, 4, document);
            expected += "orvelune-host: " + line + "\n";
        }
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, expected);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(fs::exists(output), c.status == 0);
        fs::remove(output);
        EXPECT_TRUE(regionInputsBelow(folder.path()) == inputs);
    }
}

// A sustain loop whose end is written as the frame after the sample's last
// one plays as the loop that ends on the last frame: the same WAVE file,
// with a warning that it was held to the sample. Without its loop the note
// would fall silent when the one-second sample ends.
TEST(RegionDocuments, ALoopEndingOnePastTheSampleIsHeldToItAndPlays)
{
    orvtest::TempFolder folder;
    fs::create_directories(folder.at("config"));
    const orvtest::ScopedEnv config("XDG_CONFIG_HOME", folder.at("config").c_str());
    makeRegionSample(folder.at("tone.wav"), "signed-integer");
    const std::string midi = folder.at("held.mid");
    const std::string makeMidi =
        "python3 " + std::string(ORV_SOURCE_DIR) + "/tools/tests/data/makemidi.py held '" + midi + "'";
    ASSERT_EQ(std::system(makeMidi.c_str()), 0) << makeMidi;

    struct Case
    {
        const char* name;
        std::string loop;
        std::string warning;  // "" for none
    };
    const Case cases[] = {
        {"past", "<loop type=\"sustain\" mode=\"continuous\"><start>0</start><end>44100</end></loop>",
         "region \"r\": sustain loop end 44100 lies past the sample's last frame 44099: held to it"},
        {"last", "<loop type=\"sustain\" mode=\"continuous\"><start>0</start><end>44099</end></loop>", ""},
        {"none", "", ""},
    };
    std::map<std::string, std::string> rendered;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string document = folder.at(std::string(c.name) + ".xml");
        testsupport::writeFileBytes(document,
                                    "<?xml version=\"1.0\"?>\n<vst-xml><region id=\"1\" name=\"r\"><filename>tone.wav"
                                    "</filename><startKey>0</startKey><endKey>127</endKey>" +
                                        c.loop + "</region></vst-xml>\n");
        const std::string output = folder.at(std::string(c.name) + ".wav");
        const std::map<std::string, std::string> inputs = regionInputsBelow(folder.path());
        const hosttest::Outcome outcome =
            hosttest::run(kRegionHost, {"--bundle", kRegionBundle, "--tail", "0", "--regions", document, midi, output});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err,
                  c.warning.empty() ? "" : "orvelune-host: warning: " + document + ": " + c.warning + "\n");
        EXPECT_EQ(outcome.out, "");
        rendered[c.name] = testsupport::readFileBytes(output);
        fs::remove(output);
        EXPECT_TRUE(regionInputsBelow(folder.path()) == inputs);
    }
    EXPECT_TRUE(rendered["past"] == rendered["last"]);
    EXPECT_FALSE(rendered["past"] == rendered["none"]);
}
