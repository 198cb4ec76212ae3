// orvelune-host end to end: the built program renders python-written MIDI
// files through the built bundle; soxi reads what it wrote. Errors leave no
// new or changed output.

#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/tempfolder.h"
#include "tools/tests/hostprocess.h"

namespace fs = std::filesystem;

namespace
{

const std::string kHost = ORV_HOST_PROGRAM;
const std::string kBundle = ORV_PLUGIN_BUNDLE;

std::string makeMidi(const orvtest::TempFolder& folder, const std::string& name)
{
    const std::string path = folder.at(name + ".mid");
    const std::string command =
        "python3 " + std::string(ORV_SOURCE_DIR) + "/tools/tests/data/makemidi.py " + name + " " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string soxi(const std::string& flag, const std::string& path)
{
    return hosttest::commandLine("soxi " + flag + " '" + path + "' 2>&1");
}

// The engine logs one line when no sample converter module lies beside the
// bundle (none is delivered for this platform); everything else on the
// error stream is the host's.
std::string withoutEngineLog(std::string text)
{
    // On a terminal the line ends in CR LF.
    for (const char* line : {"Sample converter module not found: using the built-in converter.\r\n",
                             "Sample converter module not found: using the built-in converter.\n"})
    {
        for (size_t at; (at = text.find(line)) != std::string::npos;)
            text.erase(at, std::strlen(line));
    }
    return text;
}

std::vector<std::string> entriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The left and right samples of a 24-bit file written by the host.
std::vector<int32_t> pcm24Samples(const std::string& path)
{
    const std::vector<uint8_t> bytes = readBytes(path);
    std::vector<int32_t> samples;
    for (size_t at = 44; at + 3 <= bytes.size(); at += 3)
    {
        int32_t value = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16);
        samples.push_back(value & 0x800000 ? value - 0x1000000 : value);
    }
    return samples;
}

// The first frame with a non-zero sample in either channel; -1 for none.
int64_t firstSoundingFrame(const std::vector<int32_t>& samples)
{
    for (size_t index = 0; index < samples.size(); ++index)
    {
        if (samples[index] != 0)
            return int64_t(index / 2);
    }
    return -1;
}

// The frequency in Hz of frames [from, to) of the left channel, counted
// from its rising zero crossings; 0 with fewer than two.
double crossingFrequency(const std::vector<int32_t>& samples, int64_t from, int64_t to, double rate)
{
    int64_t first = -1;
    int64_t last = -1;
    int64_t crossings = 0;
    for (int64_t frame = from + 1; frame < to && size_t(2 * frame) < samples.size(); ++frame)
    {
        if (samples[size_t(2 * frame - 2)] < 0 && samples[size_t(2 * frame)] >= 0)
        {
            if (first < 0)
                first = frame;
            last = frame;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : double(crossings - 1) * rate / double(last - first);
}

}  // namespace

TEST(OrveluneHost, FormatZeroAndOneFilesOfTheSameMusicRenderTheSameWave)
{
    orvtest::TempFolder folder;
    const std::string zero = makeMidi(folder, "music0");
    const std::string one = makeMidi(folder, "music1");
    const std::string a = folder.at("a.wav");
    const std::string b = folder.at("b.wav");
    const std::string again = folder.at("again.wav");
    for (const auto& [input, output] : {std::pair{zero, a}, {one, b}, {zero, again}})
    {
        const hosttest::Outcome outcome = hosttest::run(kHost, {"--bundle", kBundle, input, output});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(withoutEngineLog(outcome.err), "");
    }
    EXPECT_EQ(readBytes(a), readBytes(b));
    EXPECT_EQ(readBytes(a), readBytes(again));

    // The music ends at tick 1640: 960 ticks at 100 and 680 at 140 beats per
    // minute, then the default two seconds.
    const double seconds = 960.0 / 480 * 0.6 + 680.0 / 480 * 60 / 140 + 2.0;
    EXPECT_EQ(soxi("-r", a), "44100");
    EXPECT_EQ(soxi("-c", a), "2");
    EXPECT_EQ(soxi("-b", a), "24");
    EXPECT_EQ(soxi("-s", a), std::to_string(std::llround(44100 * seconds)));
}

TEST(OrveluneHost, WritesEachSampleFormatAtTheRateAskedFor)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "timing");
    struct Case
    {
        std::vector<std::string> options;
        const char* bits;
        const char* encoding;
        const char* rate;
        int64_t frames;
    } cases[] = {
        {{"--format", "pcm16"}, "16", "Signed Integer PCM", "44100", 198450},
        {{"--format=float32", "--tail", "0.5"}, "32", "Floating Point PCM", "44100", 132300},
        {{"--rate", "48000", "--block", "100"}, "24", "Signed Integer PCM", "48000", 216000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        const std::string output = folder.at("out.wav");
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--bundle", kBundle, input, output});
        const hosttest::Outcome outcome = hosttest::run(kHost, arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(soxi("-b", output), c.bits);
        EXPECT_EQ(soxi("-e", output), c.encoding);
        EXPECT_EQ(soxi("-r", output), c.rate);
        EXPECT_EQ(soxi("-s", output), std::to_string(c.frames));
    }
}

TEST(OrveluneHost, NotesSoundFromTheFrameOfTheirTick)
{
    orvtest::TempFolder folder;
    struct Case
    {
        const char* music;
        std::vector<std::string> options;
        int64_t noteFrame;
    } cases[] = {
        // Tick 1440 after 960 ticks at 120 and 480 at 60 beats per minute:
        // frame 88200, 136 frames into block 172 of 512.
        {"timing", {}, 88200},
        // The same note in blocks of 100 frames.
        {"timing", {"--block", "100"}, 88200},
        // The first note at tick 240 at 100 beats per minute.
        {"music1", {}, 13230},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.music);
        const std::string output = folder.at("sound.wav");
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--bundle", kBundle, makeMidi(folder, c.music), output});
        const hosttest::Outcome outcome = hosttest::run(kHost, arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const int64_t first = firstSoundingFrame(pcm24Samples(output));
        EXPECT_GE(first, c.noteFrame);
        EXPECT_LT(first, c.noteFrame + 64);
    }
}

TEST(OrveluneHost, ProgramAndBankFilesRenderLikeTheDefaultBank)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "music0");
    // The default bank's program, saved again by the engine as a bank and a
    // program file.
    const std::string sine = kBundle + "/Contents/Linux/Sine.wav";
    const std::string bank = folder.at("copy.fxb");
    const std::string program = folder.at("copy.fxp");
    ASSERT_EQ(hosttest::run(ORV_CONTENT_PROGRAM, {sine, bank, program}).status, 0);

    std::vector<std::vector<uint8_t>> renders;
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--program", program}, {"--bank", bank}})
    {
        const std::string output = folder.at("render.wav");
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"--bundle", kBundle, input, output});
        const hosttest::Outcome outcome = hosttest::run(kHost, arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        renders.push_back(readBytes(output));
    }
    EXPECT_NE(firstSoundingFrame(pcm24Samples(folder.at("render.wav"))), -1);
    EXPECT_EQ(renders[1], renders[0]);
    EXPECT_EQ(renders[2], renders[0]);

    // Damaged files: cut short, and a program given as the bank.
    const std::vector<uint8_t> bankBytes = readBytes(bank);
    const std::vector<uint8_t> programBytes = readBytes(program);
    writeBytes(folder.at("short.fxb"), std::vector<uint8_t>(bankBytes.begin(), bankBytes.begin() + 100));
    writeBytes(folder.at("short.fxp"), std::vector<uint8_t>(programBytes.begin(), programBytes.begin() + 60));
    const std::string output = folder.at("none.wav");
    for (const auto& [option, file] : {std::pair<std::string, std::string>{"--bank", folder.at("short.fxb")},
                                       {"--program", folder.at("short.fxp")},
                                       {"--bank", program},
                                       {"--program", folder.at("missing.fxp")}})
    {
        SCOPED_TRACE(file);
        const hosttest::Outcome outcome = hosttest::run(kHost, {option, file, "--bundle", kBundle, input, output});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(withoutEngineLog(outcome.err).rfind("orvelune-host: " + file + ": ", 0), 0u) << outcome.err;
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(OrveluneHost, RegionDocumentPlaysEachKeyRangeFromItsOwnSample)
{
    orvtest::TempFolder folder;
    // Two sines, each a region played at the sine's own pitch on its root
    // key.
    struct Region
    {
        const char* file;
        int frequency;
        int startKey;
        int endKey;
        int rootKey;
    };
    const Region regions[] = {{"low.wav", 220, 0, 63, 40}, {"high.wav", 660, 64, 127, 90}};
    std::string document = "<?xml version=\"1.0\"?>\n<vst-xml>\n";
    for (const Region& region : regions)
    {
        const std::string wave = folder.at(region.file);
        const std::string command = "sox -q -n -r 44100 -b 16 -c 1 '" + wave + "' synth 3 sine " +
                                    std::to_string(region.frequency) + " vol 0.5";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        document += "<region id=\"1\" name=\"" + std::string(region.file) + "\">\n<filename>" + wave +
                    "</filename>\n<startKey>" + std::to_string(region.startKey) + "</startKey><endKey>" +
                    std::to_string(region.endKey) + "</endKey><rootKey>" + std::to_string(region.rootKey) +
                    "</rootKey>\n</region>\n";
    }
    document += "</vst-xml>\n";
    const std::string regionFile = folder.at("regions.xml");
    writeBytes(regionFile, std::vector<uint8_t>(document.begin(), document.end()));

    // Key 40 held from 0 s and key 90 from 1 s, half a second each: the held
    // part of each note, less its attack and release, is a steady sine.
    const std::string input = makeMidi(folder, "regions");
    const std::string output = folder.at("regions.wav");
    const hosttest::Outcome outcome =
        hosttest::run(kHost, {"--regions", regionFile, "--bundle", kBundle, input, output});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<int32_t> samples = pcm24Samples(output);
    EXPECT_NEAR(crossingFrequency(samples, 2205, 19845, 44100.0), 220.0, 220.0 * 0.01);
    EXPECT_NEAR(crossingFrequency(samples, 46305, 63945, 44100.0), 660.0, 660.0 * 0.01);

    // Damaged documents: cut inside a region, no XML at all, and no file.
    const std::string cut = folder.at("cut.xml");
    const std::string cutText = document.substr(0, document.rfind("</filename>"));
    writeBytes(cut, std::vector<uint8_t>(cutText.begin(), cutText.end()));
    fs::remove(output);
    for (const std::string& file : {cut, folder.at("low.wav"), folder.at("missing.xml")})
    {
        SCOPED_TRACE(file);
        const hosttest::Outcome failed = hosttest::run(kHost, {"--regions", file, "--bundle", kBundle, input, output});
        EXPECT_EQ(failed.status, 1);
        const std::string err = withoutEngineLog(failed.err);
        EXPECT_EQ(err.rfind("orvelune-host: " + file + ": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(OrveluneHost, FailuresNameTheFileAndLeaveTheOutputAlone)
{
    orvtest::TempFolder folder;
    const std::string good = makeMidi(folder, "music1");
    const std::vector<uint8_t> music = readBytes(good);

    auto withBytes = [&](const std::string& name, std::vector<uint8_t> bytes)
    {
        const std::string path = folder.at(name);
        writeBytes(path, bytes);
        return path;
    };
    std::vector<uint8_t> format2 = music;
    format2[9] = 2;
    std::vector<uint8_t> smpte = music;
    smpte[12] = 0xE7;
    smpte[13] = 0x28;
    std::vector<uint8_t> noHeader = music;
    noHeader[0] = 'X';
    const std::vector<uint8_t> truncated(music.begin(), music.end() - 5);

    // Bundles: a folder without the shared object, and one whose shared
    // object has no instrument entry.
    const fs::path empty = fs::path(folder.at("Empty.component"));
    fs::create_directories(empty / "Contents" / "Linux");
    const fs::path other = fs::path(folder.at("Other.component"));
    fs::create_directories(other / "Contents" / "Linux");
    fs::create_directories(other / "Contents" / "Resources");
    fs::copy_file(ORV_TEST_MODULE, other / "Contents" / "Linux" / "Other.so");

    struct Case
    {
        const char* name;
        std::string input;
        std::string bundle;
        std::string named;  // the file the message names
        const char* fault;
    } cases[] = {
        {"missing input", folder.at("none.mid"), kBundle, folder.at("none.mid"), "cannot read"},
        {"no MThd", withBytes("x.mid", noHeader), kBundle, folder.at("x.mid"), "MThd"},
        {"truncated track", withBytes("t.mid", truncated), kBundle, folder.at("t.mid"), "truncated"},
        {"format 2", withBytes("f2.mid", format2), kBundle, folder.at("f2.mid"), "format 2"},
        {"SMPTE", withBytes("s.mid", smpte), kBundle, folder.at("s.mid"), "SMPTE"},
        {"missing bundle", good, folder.at("Gone.component"), folder.at("Gone.component"), "no such bundle"},
        {"bundle without shared object", good, empty.string(), (empty / "Contents" / "Linux" / "Empty.so").string(),
         "no shared object"},
        {"bundle without entry", good, other.string(), (other / "Contents" / "Linux" / "Other.so").string(),
         "VstSamplerEditEntry"},
    };
    const std::string output = folder.at("kept.wav");
    writeBytes(output, {'o', 'l', 'd'});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = entriesOf(folder.path());
        const hosttest::Outcome outcome = hosttest::run(kHost, {"--bundle", c.bundle, c.input, output});
        EXPECT_EQ(outcome.status, 1);
        const std::string err = withoutEngineLog(outcome.err);
        EXPECT_EQ(err.rfind("orvelune-host: " + c.named + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(readBytes(output), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(entriesOf(folder.path()), before);
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(OrveluneHost, UsageErrorsExitTwoWithTheUsage)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"--loud", "in.mid", "out.wav"}, 2},      {{"in.mid"}, 2},
        {{"--rate", "0", "in.mid", "out.wav"}, 2}, {{"--format", "pcm8", "in.mid", "out.wav"}, 2},
        {{"in.mid", "out.wav", "--bundle"}, 2},
    };
    for (const Case& c : cases)
    {
        const hosttest::Outcome outcome = hosttest::run(kHost, c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err.rfind("orvelune-host: ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find("usage: orvelune-host"), std::string::npos);
        EXPECT_EQ(outcome.out, "");
    }
    const hosttest::Outcome help = hosttest::run(kHost, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: orvelune-host [options] INPUT.mid OUTPUT.wav\n", 0), 0u);
    EXPECT_EQ(help.err, "");
    const hosttest::Outcome version = hosttest::run(kHost, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("orvelune-host ", 0), 0u);
}

TEST(OrveluneHost, ShowsTheProgressBarOnlyOnATerminal)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "music0");
    const std::string output = folder.at("out.wav");

    const hosttest::Outcome shown = hosttest::runOnTerminal(kHost, {"--bundle", kBundle, input, output});
    EXPECT_EQ(shown.status, 0) << shown.out;
    const size_t last = shown.out.rfind('\r');
    ASSERT_NE(last, std::string::npos) << shown.out;
    // The terminal turns the final newline into CR LF.
    EXPECT_NE(shown.out.find("] 100 %  0:03.8 of 0:03.8"), std::string::npos) << shown.out;
    for (char c : shown.out)
        EXPECT_LT(uint8_t(c), 0x80);

    const hosttest::Outcome quiet = hosttest::runOnTerminal(kHost, {"--quiet", "--bundle", kBundle, input, output});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(withoutEngineLog(quiet.out), "");
    const hosttest::Outcome piped = hosttest::run(kHost, {"--bundle", kBundle, input, output});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(withoutEngineLog(piped.err), "");
}

TEST(OrveluneHost, CtrlCLeavesNoOutput)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "timing");
    const std::string output = folder.at("out.wav");
    // Ten minutes of audio; the interrupt comes as soon as the output is
    // being written.
    bool interrupted = false;
    const hosttest::Outcome outcome = hosttest::runOnTerminal(
        kHost, {"--quiet", "--tail", "600", "--format", "pcm16", "--bundle", kBundle, input, output},
        [&](int pid)
        {
            for (const auto& entry : fs::directory_iterator(folder.path()))
            {
                if (entry.path().filename().string().rfind(".saving-", 0) == 0)
                {
                    ::kill(pid, SIGINT);
                    interrupted = true;
                    return false;
                }
            }
            return true;
        });
    ASSERT_TRUE(interrupted);
    EXPECT_EQ(outcome.status, 130) << outcome.out;
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"timing.mid"});
}

TEST(OrveluneBundle, ExportsExactlyTheTwoEntries)
{
    const std::string library = kBundle + "/Contents/Linux/Orvelune.so";
    const std::string symbols =
        hosttest::commandLine("nm -D --defined-only '" + library + "' | awk '{print $3}' | sort | tr '\\n' ' '");
    EXPECT_EQ(symbols, "CAUViewEntry VstSamplerEditEntry ");
    EXPECT_TRUE(fs::exists(kBundle + "/Contents/Info.plist"));
    EXPECT_TRUE(fs::is_directory(kBundle + "/Contents/Resources"));
    EXPECT_EQ(hosttest::commandLine("xmllint --noout '" + kBundle + "/Contents/Info.plist' 2>&1; echo $?"), "0");
}
