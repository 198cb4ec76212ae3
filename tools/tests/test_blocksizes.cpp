// orvelune-host at every block size: the built program renders each input
// through the built bundle at the default block of 512 frames and again at
// block sizes around the voices' 4096-frame sign periods and up to the
// largest the host offers; every render must be the same file, byte for
// byte. The piano finds its content through the configuration folder that
// this program's environment records (test_orvelunehost.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/tempfolder.h"
#include "tools/content/contentsampler.h"
#include "tools/tests/hostprocess.h"

namespace
{

const std::string kBlockSizeHost = ORV_HOST_PROGRAM;
const std::string kBlockSizeBundle = ORV_PLUGIN_BUNDLE;

std::vector<char> renderedBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void runShell(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string blockSizeMidi(const orvtest::TempFolder& folder, const std::string& name)
{
    const std::string path = folder.at(name + ".mid");
    runShell("python3 " + std::string(ORV_SOURCE_DIR) + "/tools/tests/data/makemidi.py " + name + " " + path);
    return path;
}

// A sine of frequency Hz, seconds long at 44100 Hz in channels channels.
std::string blockSizeSine(const orvtest::TempFolder& folder, const std::string& name, int frequency, int channels,
                          const char* seconds = "3")
{
    const std::string path = folder.at(name);
    runShell("sox -q -n -r 44100 -b 16 -c " + std::to_string(channels) + " '" + path + "' synth " + seconds + " sine " +
             std::to_string(frequency) + " vol 0.5");
    return path;
}

// A program of one zone over every key on wave, with a resonant low-pass
// filter whose cutoff a modulation row moves with the velocity. The row adds
// velocity x (2 x Mod Value 1 - 1) to the cutoff's frequency coefficient
// (about 0.05 here): Mod Value 1 at 0.55 opens the filter by a tenth of the
// velocity. A value below 0.5 takes from the cutoff, and a sum below 0 holds
// the low-pass shut: 0.3 plays nothing at all.
std::string blockSizeFilteredProgram(const orvtest::TempFolder& folder, const std::string& wave)
{
    const std::string path = folder.at("filtered.fxp");
    ContentSampler sampler;
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSample* zone = sampler.getSamplesPool()->createSample(program);
    const VstPath sample(wave.c_str());
    zone->setSampleFile(&sample);
    zone->setRange(KeyVelocityRange(0, 127, 0, 127));
    zone->rootKey = 60;
    program->addSample(zone);
    zone->setParameter(zoneparam::kCutoff, 0.45f);
    zone->setParameter(zoneparam::kResonance, 0.4f);
    zone->modValue[0] = 0.55f;        // shown as +10
    zone->setRowSource(0, 3);         // Velocity
    zone->setRowAmountSource(0, 22);  // x Amount 1
    zone->setRowDestination(0, 1);    // -> Cutoff
    EXPECT_TRUE(zone->filterActive);
    EXPECT_EQ(zone->activeRowCount, 1);
    EXPECT_TRUE(sampler.saveProgramFile(VstPath(path.c_str()), program));
    return path;
}

// Renders through the host at one block size (the arguments stand between
// the options and the output) and answers the output's bytes.
std::vector<char> renderAtBlock(const std::string& output, const std::vector<std::string>& arguments, int block)
{
    std::vector<std::string> all = {"--quiet", "--bundle", kBlockSizeBundle, "--block", std::to_string(block)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back(output);
    const hosttest::Outcome outcome = hosttest::run(kBlockSizeHost, all);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return renderedBytes(output);
}

void expectSameBytes(const std::vector<char>& rendered, const std::vector<char>& reference)
{
    ASSERT_EQ(rendered.size(), reference.size());
    const auto differs = std::mismatch(rendered.begin(), rendered.end(), reference.begin());
    EXPECT_TRUE(differs.first == rendered.end()) << "first different byte " << differs.first - rendered.begin();
}

// Every block size after the first renders the first one's bytes.
void expectSameBytesAtEveryBlock(const std::string& output, const std::vector<std::string>& arguments,
                                 std::initializer_list<int> blocks)
{
    std::vector<char> reference;
    for (int block : blocks)
    {
        SCOPED_TRACE(testing::Message() << "--block " << block);
        const std::vector<char> rendered = renderAtBlock(output, arguments, block);
        if (reference.empty())
            reference = rendered;
        else
            expectSameBytes(rendered, reference);
    }
}

}  // namespace

TEST(HostBlockSizes, EveryBlockSizeRendersTheBytesOfBlock512)
{
    orvtest::TempFolder folder;
    const std::string chord = blockSizeMidi(folder, "chord");
    const std::string regions = folder.at("regions.xml");
    {
        std::ofstream document(regions);
        document << "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"tone\">\n<filename>"
                 << blockSizeSine(folder, "mono.wav", 220, 1)
                 << "</filename>\n<startKey>0</startKey><endKey>127</endKey><rootKey>60</rootKey>\n</region>\n"
                    "</vst-xml>\n";
    }
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
    } inputs[] = {
        {"the demo", {std::string(ORV_SOURCE_DIR) + "/tools/demo/demo.mid"}},
        {"a struck two-note chord", {chord}},
        {"a pedalled run of 24 notes", {"--voices", "64", blockSizeMidi(folder, "run")}},
        {"a region document's chord", {"--regions", regions, chord}},
        {"a filtered program with a modulation row",
         {"--program", blockSizeFilteredProgram(folder, blockSizeSine(folder, "stereo.wav", 330, 2)), chord}},
    };
    const std::string output = folder.at("out.wav");
    for (const auto& input : inputs)
    {
        SCOPED_TRACE(input.name);
        const std::vector<char> reference = renderAtBlock(output, input.arguments, 512);
        ASSERT_GT(reference.size(), 44u);
        // Every input sounds: silence would be the same bytes at every block
        // size and prove nothing. Its peak is above -40 dBFS.
        int32_t peak = 0;
        for (int32_t sample : hosttest::pcm24Samples(output))
            peak = std::max(peak, std::abs(sample));
        EXPECT_GT(peak, 0x7FFFFF / 100);
        for (int block : {1, 4096, 4241, 4500, 7168, 8191, 8192})
        {
            SCOPED_TRACE(testing::Message() << "--block " << block);
            expectSameBytes(renderAtBlock(output, input.arguments, block), reference);
        }
    }
}

// A sustain loop that ends on the sample's last frame, or on the one before,
// released into the sample's end: the voice plays all that the stream read
// for it before the sample ended, whatever the render calls.
TEST(HostBlockSizes, ALoopReleasedIntoTheSampleEndRendersAlikeAtEveryBlockSize)
{
    orvtest::TempFolder folder;
    const std::string held = blockSizeMidi(folder, "held");
    const std::string output = folder.at("out.wav");
    for (int channels : {1, 2})
    {
        // 3 s: 132300 frames.
        const std::string wave = blockSizeSine(folder, "tone" + std::to_string(channels) + ".wav", 441, channels);
        for (int fromEnd : {0, 1})
            for (int length : {25})
            {
                SCOPED_TRACE(testing::Message() << channels << " channel(s), loop of " << length << " frames, "
                                                << fromEnd << " before the last");
                const int last = 132299 - fromEnd;
                const std::string regions = folder.at("loop.xml");
                {
                    std::ofstream document(regions);
                    document << "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"loop\">\n<filename>"
                             << wave << "</filename>\n<startKey>0</startKey><endKey>127</endKey><rootKey>60</rootKey>\n"
                             << "<loop><start>" << last - length + 1 << "</start><end>" << last << "</end></loop>\n"
                             << "</region>\n</vst-xml>\n";
                }
                expectSameBytesAtEveryBlock(output, {"--regions", regions, held}, {512, 1, 64});
            }
    }
}

// Voices whose sample ends while their note is held, then silence: in
// float32, which keeps what pcm rounds away (the voices' offset against
// denormal numbers), the voices end on the same frame whatever the calls.
TEST(HostBlockSizes, VoicesThatEndMidCallRenderTheSameFloatsAtEveryBlockSize)
{
    orvtest::TempFolder folder;
    const std::string chord = blockSizeMidi(folder, "chord");
    const std::string output = folder.at("out.wav");
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << channels << " channel(s)");
        const std::string regions = folder.at("short.xml");
        std::ofstream(regions) << "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"tone\">\n<filename>"
                               << blockSizeSine(folder, "short" + std::to_string(channels) + ".wav", 220, channels,
                                                "0.5")
                               << "</filename>\n<startKey>0</startKey><endKey>127</endKey><rootKey>60</rootKey>\n"
                                  "</region>\n</vst-xml>\n";
        expectSameBytesAtEveryBlock(output, {"--format", "float32", "--regions", regions, chord}, {512, 1, 37, 64});
    }
}
