// orvelune-host end to end: the built program renders python-written MIDI
// files through the built bundle, which plays the piano from the built
// content archives, recorded in a configuration folder of the tests' own;
// soxi reads what it wrote. Renders repeat
// byte for byte under load, paths may be relative, the output is written as
// command-line audio tools write theirs, and errors (missing sample files
// among them) leave no new or changed output.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "browser/import/zeroximport.h"
#include "browser/tests/contentnodes/zeroxtesthelpers.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "platform/preferences/preferencestore.h"
#include "plugin/streams/vstpath.h"
#include "tools/content/contentsampler.h"
#include "product/piano/pianomodels.h"
#include "testsupport/scopedcurrentfolder.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"
#include "tools/tests/hostprocess.h"

namespace fs = std::filesystem;

namespace
{

// Both paths come from the build. The bundle's must be absolute: some tests make symbolic links to
// it from other folders, and one changes the current folder before using it.
const std::string kHost = ORV_HOST_PROGRAM;
const std::string kBundle = ORV_PLUGIN_BUNDLE;

// Records the built content archives in config as the content installer
// records them for the user.
void recordPianoContent(const std::string& config)
{
    // The same domain is written by recordArchives further down; the programs look for their
    // content archives under it.
    const std::string domain = "com.morvalden.orvelune_content";
    orv::PreferenceStore store(config);
    for (const char* name : piano::kModelArchiveNames)
    {
        // The archive's full path serves as the key and as the value of its record.
        const std::string archive =
            std::string(ORV_PIANO_CONTENT) + "/" + piano::kContentFolderName + "/" + name + piano::kArchiveExtension;
        ASSERT_EQ(store.setValue(archive, archive, domain, orv::PreferenceUser::Any, orv::PreferenceHost::Current), 0);
    }
    // The programs run as processes of their own and see just what lies in the folder, so the
    // records must be written out before this returns.
    ASSERT_EQ(store.synchronize(domain, orv::PreferenceUser::Any, orv::PreferenceHost::Current), 0);
}

// Every program these tests run finds the piano's content in a private
// configuration folder, and leaves the user's alone.
class PianoContentRecorded : public testing::Environment
{
public:
    // The variable is set last, when the folder exists and holds the records. Programs started
    // later inherit it.
    void SetUp() override
    {
        folder = std::make_unique<orvtest::TempFolder>();
        recordPianoContent(folder->path().string());
        config = std::make_unique<orvtest::ScopedEnv>("XDG_CONFIG_HOME", folder->path().c_str());
    }
    void TearDown() override
    {
        // Undone in the reverse order: the variable goes before the folder that it names.
        config.reset();
        folder.reset();
    }
    // The plug-in's own settings folder in that configuration, "" before
    // the set-up.
    std::string pluginSettings() const { return folder ? folder->at("Orvelune 2") : std::string(); }

private:
    // Both are null until SetUp, because the object itself is built before main starts running
    // tests. pluginSettings relies on that null to return "".
    std::unique_ptr<orvtest::TempFolder> folder;
    std::unique_ptr<orvtest::ScopedEnv> config;
};

// Registered while the program's static objects are built, which is before the tests run.
// googletest owns the environment from then on and deletes it, so the pointer kept here is for
// looking up the settings folder and must not be deleted.
PianoContentRecorded* const pianoContentRecorded = []
{
    auto* environment = new PianoContentRecorded;
    testing::AddGlobalTestEnvironment(environment);
    return environment;
}();

// The programs keep the plug-in's settings beside the content records, as
// the plug-in does: each test starts without them, as a first run does,
// whatever ran before it.
class FreshPluginSettings : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override
    {
        // The path is "" while no folder exists, and nothing is removed then. The form with an
        // error code does not throw on a failed removal, and a folder that is already gone is no
        // error.
        const std::string settings = pianoContentRecorded->pluginSettings();
        std::error_code failure;
        if (!settings.empty())
            fs::remove_all(settings, failure);
    }
};

// Nothing reads this constant: initialising it is what adds the listener, and the comma expression
// then yields true. googletest takes ownership of the listener and calls it before each test.
[[maybe_unused]] const bool freshPluginSettingsListened =
    (testing::UnitTest::GetInstance()->listeners().Append(new FreshPluginSettings), true);

// The name picks the piece that the script writes and also becomes the file's base name, so asking
// twice for one piece in the same folder writes the same file again. A failing script is reported,
// but the path is returned all the same.
std::string makeMidi(const orvtest::TempFolder& folder, const std::string& name)
{
    const std::string path = folder.at(name + ".mid");
    const std::string command =
        "python3 " + std::string(ORV_SOURCE_DIR) + "/tools/tests/data/makemidi.py " + name + " " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// A file that cannot be opened gives an empty vector, and two missing files therefore compare
// equal. Look at the exit status, or at the size, before relying on a comparison.
std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream closes on return, so a program started next finds the
// whole content.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The error stream is joined to the output, so what soxi complains about shows up in the failed
// comparison.
std::string soxi(const std::string& flag, const std::string& path)
{
    return hosttest::commandLine("soxi " + flag + " '" + path + "' 2>&1");
}

// A folder's entries come in no particular order, so they are sorted to make two listings
// comparable. Hidden names are included, which is how a leftover ".saving-" file would be seen.
std::vector<std::string> entriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using hosttest::pcm24Samples;

// The first frame with a non-zero sample in either channel; -1 for none.
int64_t firstSoundingFrame(const std::vector<int32_t>& samples)
{
    // Samples alternate left and right, so the indices 6 and 7 both belong to frame 3, which the
    // halving gives.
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
    // Starts one frame late because each step looks back at the frame before. With the factor 2
    // the index lands on left samples; the right channel is not looked at.
    for (int64_t frame = from + 1; frame < to && size_t(2 * frame) < samples.size(); ++frame)
    {
        // Zero counts with the positive side, so a wave passing through exactly zero is counted
        // once: -1, 0, 1 crosses at the 0 and not again at the 1.
        if (samples[size_t(2 * frame - 2)] < 0 && samples[size_t(2 * frame)] >= 0)
        {
            if (first < 0)
                first = frame;
            last = frame;
            ++crossings;
        }
    }
    // Whole periods are divided by the distance they span, so the window need not hold a whole
    // number of them. Crossings at frames 100, 200 and 300 are two periods in 200 frames: 2 *
    // 44100 / 200 = 441 Hz. Fewer than two crossings would leave no distance to divide by.
    return crossings < 2 ? 0.0 : double(crossings - 1) * rate / double(last - first);
}

// The last frame whose left or right sample passes threshold in size; -1
// for none.
int64_t lastFrameAbove(const std::vector<int32_t>& samples, int32_t threshold)
{
    // Testing before the decrement lets the unsigned index run down to 0 without wrapping, and an
    // empty vector skips the loop.
    for (size_t index = samples.size(); index-- > 0;)
    {
        if (std::abs(samples[index]) > threshold)
            return int64_t(index / 2);
    }
    return -1;
}

// The largest left or right sample size in frames [from, to).
int32_t peakIn(const std::vector<int32_t>& samples, int64_t from, int64_t to)
{
    int32_t peak = 0;
    // A window reaching past the end is cut there, and one wholly past it gives 0.
    for (int64_t index = 2 * from; index < 2 * to && size_t(index) < samples.size(); ++index)
        peak = std::max(peak, std::abs(samples[size_t(index)]));
    return peak;
}

// Keeps every core busy while it lives, at the lowest priority, so that the
// renders are slowed down and their threads interrupted without the test
// taking minutes.
class LoadedCores
{
public:
    // On Linux a thread's number given to setpriority lowers that thread alone, so the test's own
    // thread, and the programs it starts, keep their normal priority. hardware_concurrency may
    // return 0 when the count is unknown; one thread is started then.
    LoadedCores()
    {
        for (unsigned count = std::max(1u, std::thread::hardware_concurrency()); count > 0; --count)
            threads.emplace_back(
                [this]
                {
                    ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 19);
                    // volatile keeps the additions from being optimised away, so the core has real
                    // work.
                    volatile uint64_t sum = 0;
                    while (!stop.load(std::memory_order_relaxed))
                        sum = sum + 1;
                });
    }
    ~LoadedCores()
    {
        // The flag must be set before the joins, or they would wait for loops that do not end.
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    // The threads read this flag without a lock. It carries no other data, so relaxed loads are
    // enough, and the destructor joins the threads before the members go away.
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
};

// A sine of frequency Hz, 3 s at 44100 Hz, made by sox.
void makeSine(const std::string& path, int frequency)
{
    // One channel of 16 bits for 3 s makes 132300 frames, or 264600 bytes of sound data, a number
    // that the message about a sample cut short repeats.
    const std::string command =
        "sox -q -n -r 44100 -b 16 -c 1 '" + path + "' synth 3 sine " + std::to_string(frequency) + " vol 0.5";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void writeText(const std::string& path, const std::string& text)
{
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A region document of one region over every key on file, sounding at its
// own pitch on key 60.
std::string regionDocument(const std::string& file)
{
    // The file name is put in as given: a full path stands for itself, and a bare name is looked
    // up beside the document.
    return "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"tone\">\n<filename>" + file +
           "</filename>\n<startKey>0</startKey><endKey>127</endKey><rootKey>60</rootKey>\n</region>\n</vst-xml>\n";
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
    // The format 0 file is rendered twice. Comparing a with b tests the merging of tracks, and
    // comparing a with again shows whether one input repeats at all.
    for (const auto& [input, output] : {std::pair{zero, a}, {one, b}, {zero, again}})
    {
        const hosttest::Outcome outcome = hosttest::run(kHost, {"--bundle", kBundle, input, output});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(readBytes(a), readBytes(b));
    EXPECT_EQ(readBytes(a), readBytes(again));

    // The music ends at tick 1640: 960 ticks at 100 and 680 at 140 beats per
    // minute, then the default two seconds.
    const double seconds = 960.0 / 480 * 0.6 + 680.0 / 480 * 60 / 140 + 2.0;
    EXPECT_EQ(soxi("-r", a), "44100");
    EXPECT_EQ(soxi("-c", a), "2");
    EXPECT_EQ(soxi("-b", a), "24");
    // 960 ticks take 1.2 s, or 52920 frames; 680 ticks take 0.60714 s, or 26775 frames; the tail
    // adds 88200. The file must hold 167895 frames.
    EXPECT_EQ(soxi("-s", a), std::to_string(std::llround(44100 * seconds)));
}

TEST(OrveluneHost, WritesEachSampleFormatAtTheRateAskedFor)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "timing");
    // The music lasts 2.5 s. With the default tail of 2 s that is 4.5 s, 198450 frames at 44100 Hz
    // and 216000 at 48000 Hz; a tail of 0.5 s makes it 3 s, 132300 frames. The block size of 100
    // must not change the length.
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
        // The name is the same for each case, so later renders also replace an existing file.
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
    // The ticks turn into frames through the tempo: 960 ticks at 120 beats and 480 at 60 are one
    // second each, which gives 88200. For music1, 240 ticks at 100 beats are 0.3 s, or 13230
    // frames.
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
        // The note may not sound early, and has 64 frames, about 1.5 ms, for its sample to leave
        // zero. Moving the event to the start of its block of 512 would put it at 88064, and
        // moving it to the next block at 88576; both fall outside.
        EXPECT_GE(first, c.noteFrame);
        EXPECT_LT(first, c.noteFrame + 64);
    }
}

TEST(OrveluneHost, PianoBankRendersLikeThePianoAndProgramsPlayTheirSine)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "held");
    // A piano bank saved by an instance without a host, and a program of
    // one zone on a 440 Hz sine that sounds at key 60 and holds on a loop
    // (frames 44100 to 130094 are 858 periods), with the engine's own bank of it.
    const std::string pianoBank = folder.at("piano.fxb");
    // The bank comes from the content program, so the comparison below also shows that the two
    // programs load the same piano.
    const hosttest::Outcome saved = hosttest::run(ORV_CONTENT_PROGRAM, {"--piano-bank", pianoBank});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err, "");
    const std::string sine = folder.at("sine.wav");
    makeSine(sine, 440);
    const std::string engineBank = folder.at("engine.fxb");
    const std::string program = folder.at("sine.fxp");
    // Both ends of the loop are included, so it spans 130094 - 44100 + 1 = 85995 frames. At 440 Hz
    // 858 periods take 858 * 44100 / 440 = 85995 frames exactly, so the wave joins itself at the
    // loop point without a jump.
    ASSERT_EQ(
        hosttest::run(ORV_CONTENT_PROGRAM, {"--root-key", "60", "--loop", "44100", "130094", sine, engineBank, program})
            .status,
        0);

    // Renders are kept in the order of the options: the plain piano at 0, the piano bank at 1 and
    // the program at 2.
    std::vector<std::vector<uint8_t>> renders;
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--bank", pianoBank}, {"--program", program}})
    {
        // The file is overwritten in each round. The program must stay last in the list, because
        // the frequency is measured in what render.wav holds after the loop.
        const std::string output = folder.at("render.wav");
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"--bundle", kBundle, input, output});
        const hosttest::Outcome outcome = hosttest::run(kHost, arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        renders.push_back(readBytes(output));
    }
    EXPECT_EQ(renders[1], renders[0]);
    EXPECT_NE(renders[2], renders[0]);
    const std::vector<int32_t> samples = pcm24Samples(folder.at("render.wav"));
    // The key goes down at 0.5 s and is held for 4 s, longer than the 3 s sine, so the later part
    // of the note depends on the loop. The window leaves out 0.1 s at both ends, where the level
    // changes.
    const int64_t on = 22050;
    const int64_t off = on + 4 * 44100;
    EXPECT_NEAR(crossingFrequency(samples, on + 4410, off - 4410, 44100.0), 440.0, 440.0 * 0.01);

    // Damaged files, a program given as the bank, and a bank in the
    // engine's own format, which holds no piano state.
    const std::vector<uint8_t> bankBytes = readBytes(pianoBank);
    const std::vector<uint8_t> programBytes = readBytes(program);
    // The files keep their first bytes and lose the rest, so they still begin like a bank and a
    // program.
    writeBytes(folder.at("short.fxb"), std::vector<uint8_t>(bankBytes.begin(), bankBytes.begin() + 100));
    writeBytes(folder.at("short.fxp"), std::vector<uint8_t>(programBytes.begin(), programBytes.begin() + 60));
    const std::string output = folder.at("none.wav");
    for (const auto& [option, file] : {std::pair<std::string, std::string>{"--bank", folder.at("short.fxb")},
                                       {"--program", folder.at("short.fxp")},
                                       {"--bank", program},
                                       {"--bank", engineBank},
                                       {"--program", folder.at("missing.fxp")}})
    {
        SCOPED_TRACE(file);
        const hosttest::Outcome outcome = hosttest::run(kHost, {option, file, "--bundle", kBundle, input, output});
        EXPECT_EQ(outcome.status, 1);
        // Searching backwards from position 0 can match at the very start alone, so this asks
        // whether the message begins with the program's name and the file.
        EXPECT_EQ(outcome.err.rfind("orvelune-host: " + file + ": ", 0), 0u) << outcome.err;
        // The name none.wav is used by the failing runs alone, so its absence shows that no run
        // left a file.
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
    // The keys played, 40 and 90, are the root keys of the two regions, so both samples sound
    // untransposed. A note taken from the wrong region would be moved by 50 semitones and miss its
    // frequency by far.
    const Region regions[] = {{"low.wav", 220, 0, 63, 40}, {"high.wav", 660, 64, 127, 90}};
    std::string document = "<?xml version=\"1.0\"?>\n<vst-xml>\n";
    for (const Region& region : regions)
    {
        const std::string wave = folder.at(region.file);
        const std::string command = "sox -q -n -r 44100 -b 16 -c 1 '" + wave + "' synth 3 sine " +
                                    std::to_string(region.frequency) + " vol 0.5";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // The samples are named by their full paths, so the document does not depend on where it
        // lies.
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
    // The windows lie from 0.05 s to 0.45 s into each note. The second note starts at frame 44100,
    // so its window is 44100 + 2205 to 44100 + 19845.
    EXPECT_NEAR(crossingFrequency(samples, 2205, 19845, 44100.0), 220.0, 220.0 * 0.01);
    EXPECT_NEAR(crossingFrequency(samples, 46305, 63945, 44100.0), 660.0, 660.0 * 0.01);

    // Damaged documents: cut inside a region, no XML at all, and no file.
    const std::string cut = folder.at("cut.xml");
    // The last "</filename>" belongs to the second region, so the first region is whole and the
    // text stops inside the second one's file name.
    const std::string cutText = document.substr(0, document.rfind("</filename>"));
    writeBytes(cut, std::vector<uint8_t>(cutText.begin(), cutText.end()));
    // The good render is removed first; otherwise the test for a missing output below would find
    // it.
    fs::remove(output);
    // low.wav stands for an existing file that is no XML, and missing.xml was not written at all.
    for (const std::string& file : {cut, folder.at("low.wav"), folder.at("missing.xml")})
    {
        SCOPED_TRACE(file);
        const hosttest::Outcome failed = hosttest::run(kHost, {"--regions", file, "--bundle", kBundle, input, output});
        EXPECT_EQ(failed.status, 1);
        const std::string err = failed.err;
        EXPECT_EQ(err.rfind("orvelune-host: " + file + ": ", 0), 0u) << err;
        // One newline means that the failure was told in a single line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(output));
    }
}

// A program made by the Zero-X import from a groove of three markers over
// a wave whose halves are sines of 220 Hz and 880 Hz: key 36 plays the
// first half and key 37 the second, each at its recorded pitch.
TEST(OrveluneHost, ZeroXSlicesPlayTheirPartOfTheWaveAtItsPitch)
{
    // The two one-second sines are written apart and joined by sox, so the change of pitch falls
    // exactly on frame 44100, where the middle marker is put.
    orvtest::TempFolder folder;
    const std::string wave = folder.at("halves.wav");
    for (const auto& [file, frequency] : {std::pair<std::string, int>{"low.wav", 220}, {"high.wav", 880}})
    {
        const std::string command = "sox -q -n -r 44100 -b 16 -c 1 '" + folder.at(file) + "' synth 1 sine " +
                                    std::to_string(frequency) + " vol 0.5";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const std::string join = "sox -q '" + folder.at("low.wav") + "' '" + folder.at("high.wav") + "' '" + wave + "'";
    ASSERT_EQ(std::system(join.c_str()), 0) << join;
    const std::string groove = folder.at("Halves.zgr");
    // Three markers bound two slices: frames 0 to 44100 and 44100 to 88200, the end of the wave.
    zeroxtest::writeGroove(groove, {{0, 44100, 88200}, {"low", "high"}, wave, -1});

    const std::string program = folder.at("halves.fxp");
    {
        // The sampler lives in this block alone, and the program file is saved before it goes. The
        // host later has nothing but that file and the wave to work from.
        ContentSampler sampler;
        VstSamplerPatch* target = sampler.getProgramPatch(0);
        ASSERT_NE(target, nullptr);
        // The import is given key 36 alone as its range and places the second slice on the next
        // key, 37. A wrong count of samples stops the test here, before the render.
        KeyVelocityRangeStore range(36, 36, 0, 127);
        int32_t keys = 0;
        importZeroXSlices(keys, groove.c_str(), target, &sampler, range, false, nullptr);
        ASSERT_EQ(target->getSampleCount(), 2);
        ASSERT_TRUE(sampler.saveProgramFile(VstPath(program.c_str()), target));
    }

    const std::string input = makeMidi(folder, "slices");
    const std::string output = folder.at("slices.wav");
    const hosttest::Outcome outcome = hosttest::run(kHost, {"--program", program, "--bundle", kBundle, input, output});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<int32_t> samples = pcm24Samples(output);
    // The windows are those of two half-second notes at 0 s and 1 s. Each stays inside its
    // one-second slice, so the other half's sine would be heard there just when the slices were
    // cut wrongly.
    EXPECT_NEAR(crossingFrequency(samples, 2205, 19845, 44100.0), 220.0, 220.0 * 0.01);
    EXPECT_NEAR(crossingFrequency(samples, 46305, 63945, 44100.0), 880.0, 880.0 * 0.01);
}

TEST(OrveluneHost, FailuresNameTheFileAndLeaveTheOutputAlone)
{
    orvtest::TempFolder folder;
    const std::string good = makeMidi(folder, "music1");
    const std::vector<uint8_t> music = readBytes(good);

    // Writes a spoiled copy and returns its path, so that the table below can create its files
    // while it is filled.
    auto withBytes = [&](const std::string& name, std::vector<uint8_t> bytes)
    {
        const std::string path = folder.at(name);
        writeBytes(path, bytes);
        return path;
    };
    std::vector<uint8_t> format2 = music;
    // Byte 9 is the low byte of the format field, after 8 bytes of chunk name and length and the
    // field's high byte.
    format2[9] = 2;
    std::vector<uint8_t> smpte = music;
    // Bytes 12 and 13 hold the division. 0xE7 has its top bit set, which marks SMPTE time instead
    // of ticks per quarter note.
    smpte[12] = 0xE7;
    smpte[13] = 0x28;
    std::vector<uint8_t> noHeader = music;
    noHeader[0] = 'X';
    // Without its last five bytes the last track chunk is shorter than its length field says.
    const std::vector<uint8_t> truncated(music.begin(), music.end() - 5);

    // Bundles: a folder without the shared object, and one whose shared
    // object has no instrument entry.
    const fs::path empty = fs::path(folder.at("Empty.component"));
    // The folder has the layout of a bundle but no Info.plist, so the shared object's name comes
    // from the folder's own: Empty.component is expected to hold Empty.so.
    fs::create_directories(empty / "Contents" / "Linux");
    const fs::path other = fs::path(folder.at("Other.component"));
    fs::create_directories(other / "Contents" / "Linux");
    fs::create_directories(other / "Contents" / "Resources");
    // The module is given the name that the folder leads to. It is therefore found, and the
    // failure comes at the next step, the search for the entry.
    fs::copy_file(ORV_TEST_MODULE, other / "Contents" / "Linux" / "Other.so");

    // For a faulty bundle the message has to name the file in which the fault lies, which may be
    // the shared object within it; that is why named is kept apart from bundle.
    struct Case
    {
        const char* name;
        std::string input;
        std::string bundle;
        std::string named;  // the file the message names
        const char* fault;
    } cases[] = {
        {"missing input", folder.at("none.mid"), kBundle, folder.at("none.mid"), "no such file"},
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
    // An output from an earlier run stands in place, and each failing run must leave these three
    // bytes as they are.
    writeBytes(output, {'o', 'l', 'd'});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The listing is taken before each run, after the table has made its files. An equal
        // listing afterwards means that no temporary file stayed behind.
        const std::vector<std::string> before = entriesOf(folder.path());
        const hosttest::Outcome outcome = hosttest::run(kHost, {"--bundle", c.bundle, c.input, output});
        EXPECT_EQ(outcome.status, 1);
        const std::string err = outcome.err;
        EXPECT_EQ(err.rfind("orvelune-host: " + c.named + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(readBytes(output), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(entriesOf(folder.path()), before);
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(OrveluneHost, UsageErrorsExitTwoWithOneLine)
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
    // The files named in these rows do not exist. Status 2 instead of 1 shows that the command
    // line was judged before anything was opened.
    for (const Case& c : cases)
    {
        const hosttest::Outcome outcome = hosttest::run(kHost, c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err.rfind("orvelune-host: ", 0), 0u) << outcome.err;
        const std::string ending = "; try --help\n";
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        // The length is compared first, because subtracting a longer ending from a shorter message
        // would wrap round to a huge position.
        EXPECT_TRUE(outcome.err.size() > ending.size() &&
                    outcome.err.compare(outcome.err.size() - ending.size(), ending.size(), ending) == 0)
            << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    const hosttest::Outcome help = hosttest::run(kHost, {"--help"});
    // Help that was asked for is a success: it goes to standard output with status 0 and leaves
    // the error stream empty.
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
    // Each drawing of the bar starts with a carriage return, so finding one shows that a bar was
    // drawn at all.
    const size_t last = shown.out.rfind('\r');
    ASSERT_NE(last, std::string::npos) << shown.out;
    // The terminal turns the final newline into CR LF.
    EXPECT_NE(shown.out.find("] 100 %  0:03.8 of 0:03.8"), std::string::npos) << shown.out;
    // Plain ASCII shows properly on a terminal of whatever character set. The cast is needed
    // because char may be signed, and a byte of 0x80 or more would then compare as negative.
    for (char c : shown.out)
        EXPECT_LT(uint8_t(c), 0x80);

    const hosttest::Outcome quiet = hosttest::runOnTerminal(kHost, {"--quiet", "--bundle", kBundle, input, output});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    // With its streams captured rather than on a terminal the host draws nothing, without being
    // given --quiet.
    const hosttest::Outcome piped = hosttest::run(kHost, {"--bundle", kBundle, input, output});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
}

TEST(OrveluneHost, CtrlCAndTheOtherStopSignalsLeaveNoOutput)
{
    // Ctrl-C, and the signals a session or a user sends to end a program:
    // each stops the render, leaves no file (not the hidden partial one
    // either) and exits 128 plus the signal.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    {
        SCOPED_TRACE(signal);
        // A folder for each signal, so that the listing at the end speaks of this run alone.
        orvtest::TempFolder folder;
        const std::string input = makeMidi(folder, "timing");
        const std::string output = folder.at("out.wav");
        // Ten minutes of audio; the signal comes as soon as the output is
        // being written.
        bool interrupted = false;
        // The callback looks into the folder while the host runs, and returns false once the
        // signal was sent. 600 s of 16-bit stereo are about 106 MB, which keeps the render busy
        // long enough to be caught.
        const hosttest::Outcome outcome = hosttest::runOnTerminal(
            kHost, {"--quiet", "--tail", "600", "--format", "pcm16", "--bundle", kBundle, input, output},
            [&](int pid)
            {
                for (const auto& entry : fs::directory_iterator(folder.path()))
                {
                    // The name marks the host's partial output beside the final one. Waiting for
                    // it makes sure that there is something to clean up when the signal arrives.
                    if (entry.path().filename().string().rfind(".saving-", 0) == 0)
                    {
                        ::kill(pid, signal);
                        interrupted = true;
                        return false;
                    }
                }
                return true;
            });
        // A render that was not caught in time proves nothing about signals, so the test stops
        // here.
        ASSERT_TRUE(interrupted);
        // This is the number a shell reports for a program ended by a signal: 130 for SIGINT,
        // which is 2, and 143 for SIGTERM, which is 15.
        EXPECT_EQ(outcome.status, 128 + signal) << outcome.out;
        // The input is the one file left: neither the output nor a ".saving-" file may remain.
        EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"timing.mid"});
    }
}

TEST(OrveluneBundle, ExportsExactlyTheTwoEntries)
{
    const std::string library = kBundle + "/Contents/Linux/Orvelune.so";
    // nm lists the dynamic symbols that the library defines, and awk keeps their names. tr turns
    // each newline into a space, which explains the space at the end of the expected text. One
    // more exported symbol makes the comparison fail.
    const std::string symbols =
        hosttest::commandLine("nm -D --defined-only '" + library + "' | awk '{print $3}' | sort | tr '\\n' ' '");
    EXPECT_EQ(symbols, "CAUViewEntry VstSamplerEditEntry ");
    EXPECT_TRUE(fs::exists(kBundle + "/Contents/Info.plist"));
    EXPECT_TRUE(fs::is_directory(kBundle + "/Contents/Resources"));
    // xmllint says nothing about a well-formed file, so its status 0 is all that the command
    // prints. A complaint would be joined in front of the status and break the equality.
    EXPECT_EQ(hosttest::commandLine("xmllint --noout '" + kBundle + "/Contents/Info.plist' 2>&1; echo $?"), "0");
}

TEST(OrveluneHost, RendersTheSameBytesEveryTimeWhateverTheLoadAndTheStreamBuffers)
{
    orvtest::TempFolder folder;
    for (const std::string& input : {std::string(ORV_SOURCE_DIR) + "/tools/demo/demo.mid", makeMidi(folder, "dense")})
    {
        SCOPED_TRACE(input);
        // The reference is made with the usual stream buffers and without the load, as both are
        // set up further down.
        const std::string reference = folder.at("reference.wav");
        const hosttest::Outcome first = hosttest::run(
            kHost, {"--quiet", "--tail", "0.5", "--format", "float32", "--bundle", kBundle, input, reference});
        ASSERT_EQ(first.status, 0) << first.err;
        // Float samples: no clipping hides a difference.
        const std::vector<uint8_t> expected = readBytes(reference);
        // Guards the comparisons below, which two empty files would also pass.
        ASSERT_GT(expected.size(), 1000u);

        // Nearly every frame streamed from disk, with no core to spare.
        const orvtest::ScopedEnv smallest("ORVELUNE_HOST_MINIMUM_STREAM_BUFFERS", "1");
        // Lives until the end of this round of the outer loop, as does the buffer setting, so the
        // next input's reference is again rendered undisturbed.
        const LoadedCores load;
        // Threads are interrupted at other points in each run, so repeating makes a difference
        // caused by timing more likely to show.
        for (int run = 0; run < 5; ++run)
        {
            SCOPED_TRACE(run);
            const std::string output = folder.at("run.wav");
            const hosttest::Outcome outcome = hosttest::run(
                kHost, {"--quiet", "--tail", "0.5", "--format", "float32", "--bundle", kBundle, input, output});
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            // Compared inside EXPECT_TRUE, so a failure does not print the bytes of two whole
            // files.
            EXPECT_TRUE(readBytes(output) == expected);
        }
    }
}

// The magnitude of frames [from, from + count) of the left channel at hz.
double magnitudeAt(const std::vector<int32_t>& samples, int64_t from, int64_t count, double hz, double rate)
{
    // Sums the windowed samples against a cosine and a sine of the frequency asked for, like a
    // single line of a Fourier transform. The sums are not scaled by count, so results compare
    // with one another just for windows of the same length.
    double re = 0, im = 0;
    for (int64_t i = 0; i < count && size_t(2 * (from + i)) < samples.size(); ++i)
    {
        const double phase = 2.0 * M_PI * hz * double(i) / rate;
        // A Hann window: 0 at the start, 1 in the middle and falling back towards 0. Without it
        // the cut edges would spread a strong partial over distant frequencies and blur the
        // comparison.
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(count));
        const double x = window * samples[size_t(2 * (from + i))];
        re += x * std::cos(phase);
        im -= x * std::sin(phase);
    }
    return std::hypot(re, im);
}

TEST(OrveluneHost, TheDefaultPianoPlaysAnA4InTuneAlsoFromTheContentBesideTheBundle)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "a4");
    const std::string output = folder.at("a4.wav");
    const hosttest::Outcome outcome = hosttest::run(kHost, {"--bundle", kBundle, input, output});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::vector<int32_t> samples = pcm24Samples(output);
    // The key goes down at 0.25 s.
    const int64_t on = 11025;
    const int64_t first = firstSoundingFrame(samples);
    EXPECT_GE(first, on);
    EXPECT_LT(first, on + 64);
    // Over 0.37 s of the note after its attack: the strongest partial
    // between 50 Hz and 4 kHz, and the strongest within 1 % of 440 Hz.
    const int64_t from = on + 2205;
    // 16384 frames resolve 44100 / 16384, about 2.7 Hz, and the window widens a partial to some 11
    // Hz. Steps of 2 Hz therefore do not jump over one.
    const int64_t count = 16384;
    double strongest = 0;
    for (double hz = 50; hz <= 4000; hz += 2)
        strongest = std::max(strongest, magnitudeAt(samples, from, count, hz, 44100.0));
    double near440 = 0;
    double peakHz = 0;
    // The range runs from 435.6 to 444.4 Hz in steps of 0.25 Hz, fine enough to say where in it
    // the peak lies.
    for (double hz = 440 * 0.99; hz <= 440 * 1.01; hz += 0.25)
    {
        const double magnitude = magnitudeAt(samples, from, count, hz, 44100.0);
        // The comma joins both assignments under the one condition, so the frequency kept is that
        // of the magnitude kept.
        if (magnitude > near440)
            near440 = magnitude, peakHz = hz;
    }
    // Silence would make the ratio below a division by zero.
    ASSERT_GT(strongest, 0.0);
    // A piano's overtones can be stronger than its fundamental, so 440 Hz need not win; it must
    // reach -10 dB, about 0.32 of the strongest partial.
    EXPECT_GT(20 * std::log10(near440 / strongest), -10.0) << "peak near 440 Hz at " << peakHz;
    // A maximum on the edge of the range would belong to a peak outside it, a note out of tune.
    // The peak has to lie at least one step inside.
    EXPECT_GT(peakHz, 440 * 0.99 + 0.25);
    EXPECT_LT(peakHz, 440 * 1.01 - 0.25);
    // The note fades after its release, and nothing clips.
    const int32_t attack = peakIn(samples, on, on + 44100);
    // Compares the peak of the third second after the key went down with that of the first.
    EXPECT_LT(peakIn(samples, on + 2 * 44100, on + 3 * 44100), attack);
    // A thousandth of the attack is 60 dB below it. Something louder than that must still sound
    // 1.5 s after the key went down.
    EXPECT_GE(lastFrameAbove(samples, attack / 1000), on + 66150) << "sounds while the key is held";
    // The largest 24-bit sample is 8388607. A peak that stays below it shows that nothing was
    // pushed against the limit.
    EXPECT_LT(peakIn(samples, 0, int64_t(samples.size() / 2)), (1 << 23) - 1);

    // Without recorded content the build tree's bundle plays the content
    // built beside it: the same piano, the same bytes.
    fs::create_directories(folder.at("empty"));
    // Takes the place of the configuration folder set for all tests until this test ends.
    const orvtest::ScopedEnv empty("XDG_CONFIG_HOME", folder.at("empty").c_str());
    const std::string beside = folder.at("beside.wav");
    const hosttest::Outcome built = hosttest::run(kHost, {"--bundle", kBundle, input, beside});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");
    // Equal bytes show that the content beside the bundle and the recorded content give the same
    // piano, down to the last sample.
    EXPECT_EQ(readBytes(beside), readBytes(output));
    EXPECT_EQ(entriesOf(folder.at("empty")), std::vector<std::string>{}) << "the user's settings stay untouched";
}

// The command line as audio tools have it: "-" writes to standard output,
// an output that is an input is refused, every refused input is named in
// words, and without any piano content one line says how to get it.
TEST(OrveluneHost, CommandLineHabitsOfAudioTools)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "a4");
    const std::string output = folder.at("a4.wav");
    ASSERT_EQ(hosttest::run(kHost, {"--quiet", "--bundle", kBundle, input, output}).status, 0);
    const std::vector<uint8_t> rendered = readBytes(output);

    // Standard output gets the very bytes of the file, and nothing else.
    const hosttest::Outcome piped = hosttest::run(kHost, {"--quiet", "--bundle", kBundle, input, "-"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    // Progress or a notice written to standard output would land among the sound data, which this
    // comparison would show.
    EXPECT_TRUE(std::vector<uint8_t>(piped.out.begin(), piped.out.end()) == rendered);

    // A program, and a bundle folder with no content built beside it.
    makeSine(folder.at("sine.wav"), 440);
    const std::string program = folder.at("sine.fxp");
    ASSERT_EQ(hosttest::run(ORV_CONTENT_PROGRAM, {folder.at("sine.wav"), folder.at("sine.fxb"), program}).status, 0);
    fs::create_directories(folder.at("elsewhere"));
    const std::string lonelyBundle = folder.at("elsewhere/Orvelune.component");
    // A link and not a copy: the library and its resources work as before, but the folder around
    // the bundle is now "elsewhere", which has no content in it.
    fs::create_directory_symlink(kBundle, lonelyBundle);
    fs::create_directories(folder.at("empty"));
    const std::string missing = folder.at("missing.fxb");
    // This output is meant for failing runs, so it must not exist after any of the cases.
    const std::string output2 = folder.at("new.wav");

    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;  // the whole error stream
    } cases[] = {
        {"missing input", {folder.at("gone.mid"), output2}, folder.at("gone.mid") + ": no such file"},
        {"MIDI file as program", {"--program", input, input, output2}, input + ": not a program file (.fxp)"},
        {"MIDI file as bank", {"--bank", input, input, output2}, input + ": not a bank file (.fxb)"},
        {"program as bank",
         {"--bank", program, input, output2},
         program + ": not a bank file (.fxb) but a program file: give it with --program"},
        {"missing bank", {"--bank", missing, input, output2}, missing + ": no such file"},
        {"MIDI file as region document",
         {"--regions", input, input, output2},
         input + ": not a region document (an XML file of region elements)"},
        {"output is the input", {input, input}, input + ": is also an input file: choose another output"},
        {"output is the program",
         {"--program", program, input, program},
         program + ": is also an input file: "
                   "choose another output"},
        {"no content anywhere",
         {"--bundle", lonelyBundle, input, output2},
         "no piano content: build it with scripts/demo.sh (or the build target orvelune_piano_content) or install "
         "it with contentcopier"},
    };
    // No content is recorded from here on. The cases with the built bundle still have the content
    // beside it; the one with the linked bundle has neither and gets the message about missing
    // content.
    const orvtest::ScopedEnv empty("XDG_CONFIG_HOME", folder.at("empty").c_str());
    const std::vector<uint8_t> midiBytes = readBytes(input);
    const std::vector<uint8_t> programBytes = readBytes(program);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A case may give --bundle again in its own arguments, and the later one counts: the
        // linked bundle is used although kBundle comes first.
        std::vector<std::string> arguments = {"--bundle", kBundle};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const hosttest::Outcome outcome = hosttest::run(kHost, arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "orvelune-host: " + c.message + "\n");
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(fs::exists(output2));
        // The inputs are compared in each case, because in two of them the output names the MIDI
        // file or the program itself.
        EXPECT_EQ(readBytes(input), midiBytes);
        EXPECT_EQ(readBytes(program), programBytes);
    }
    EXPECT_EQ(entriesOf(folder.at("empty")), std::vector<std::string>{});
}

// A bundle folder given another name finds its shared object through its
// Info.plist and renders as the original does.
TEST(OrveluneHost, ARenamedBundleRendersTheSame)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "a4");
    const fs::path renamed = folder.at("Piano.component");
    fs::create_directories(renamed / "Contents");
    // The linked Linux folder still holds Orvelune.so. A name made from the folder, Piano.so,
    // would not be found there, so the host has to take the name from Info.plist.
    for (const char* part : {"Info.plist", "Resources", "Linux"})
        fs::create_symlink(fs::path(kBundle) / "Contents" / part, renamed / "Contents" / part);
    const hosttest::Outcome original = hosttest::run(kHost, {"--bundle", kBundle, input, folder.at("original.wav")});
    ASSERT_EQ(original.status, 0) << original.err;
    const hosttest::Outcome outcome =
        hosttest::run(kHost, {"--bundle", renamed.string(), input, folder.at("renamed.wav")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // The bytes of both files are compared whole, so the new folder name may not show up in the
    // sound or in the wave header.
    EXPECT_EQ(readBytes(folder.at("renamed.wav")), readBytes(folder.at("original.wav")));
}

TEST(OrveluneHost, RelativePathsGiveTheSameOutputAsAbsoluteOnes)
{
    orvtest::TempFolder folder;
    const fs::path work = fs::path(folder.at("work"));
    fs::create_directories(work / "docs");
    makeSine((work / "docs" / "tone.wav").string(), 330);
    const std::string input = makeMidi(folder, "timing");
    // The region document names its sample relative to its own folder.
    writeText((work / "docs" / "regions.xml").string(), regionDocument("tone.wav"));

    const std::string sine = folder.at("sine.wav");
    makeSine(sine, 440);
    // Changes the current folder for the rest of the test, and programs started from here inherit
    // it. The paths from folder and kBundle are absolute and stay valid.
    const orvtest::ScopedCurrentFolder inside(work);
    const std::string relativeBundle = fs::relative(kBundle, work).string();
    // The content tool with relative arguments writes where it was asked.
    const hosttest::Outcome content =
        hosttest::run(ORV_CONTENT_PROGRAM, {"--root-key", "69", "--loop", "44100", "130094",
                                            fs::relative(sine, work).string(), "copy.fxb", "docs/copy.fxp"});
    ASSERT_EQ(content.status, 0) << content.err;
    // The path goes through docs and back up, so the bank must land directly in the working
    // folder.
    const hosttest::Outcome pianoBank = hosttest::run(ORV_CONTENT_PROGRAM, {"--piano-bank", "docs/../piano.fxb"});
    ASSERT_EQ(pianoBank.status, 0) << pianoBank.err;
    EXPECT_TRUE(fs::is_regular_file(work / "copy.fxb"));
    EXPECT_TRUE(fs::is_regular_file(work / "docs" / "copy.fxp"));
    EXPECT_TRUE(fs::is_regular_file(work / "piano.fxb"));
    // A relative path that lost its folder part would end up in the root folder, so neither name
    // may appear there.
    EXPECT_FALSE(fs::exists("/fxb"));
    EXPECT_FALSE(fs::exists("/copy.fxb"));

    const std::string relativeInput = fs::relative(input, work).string();
    // The two argument lists of a row ask for the same render, once by relative and once by
    // absolute paths, and write to out.wav and abs.wav in the working folder.
    struct Case
    {
        const char* name;
        std::vector<std::string> relative;
        std::vector<std::string> absolute;
    } cases[] = {
        {"input, output and bundle",
         {"--bundle", relativeBundle, relativeInput, "out.wav"},
         {"--bundle", kBundle, input, (work / "abs.wav").string()}},
        {"bank",
         {"--bank", "piano.fxb", "--bundle", kBundle, input, "out.wav"},
         {"--bank", (work / "piano.fxb").string(), "--bundle", kBundle, input, (work / "abs.wav").string()}},
        {"program",
         {"--program", "./docs/copy.fxp", "--bundle", kBundle, input, "docs/../out.wav"},
         {"--program", (work / "docs" / "copy.fxp").string(), "--bundle", kBundle, input, (work / "abs.wav").string()}},
        {"regions",
         {"--regions", "docs/regions.xml", "--bundle", kBundle, input, "out.wav"},
         {"--regions", (work / "docs" / "regions.xml").string(), "--bundle", kBundle, input,
          (work / "abs.wav").string()}},
    };
    // Each row overwrites both outputs. The regions row must stay last, because the frequency is
    // measured in the out.wav that it leaves.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const hosttest::Outcome relative = hosttest::run(kHost, c.relative);
        ASSERT_EQ(relative.status, 0) << relative.err;
        const hosttest::Outcome absolute = hosttest::run(kHost, c.absolute);
        ASSERT_EQ(absolute.status, 0) << absolute.err;
        EXPECT_TRUE(readBytes((work / "out.wav").string()) == readBytes((work / "abs.wav").string()));
        // Two silent renders would also be equal, so the sound itself is asked for.
        EXPECT_NE(firstSoundingFrame(pcm24Samples((work / "out.wav").string())), -1);
    }
    // The region's relative sample sounds: key 60 from 2 s, at 330 Hz.
    const std::vector<int32_t> samples = pcm24Samples((work / "out.wav").string());
    // The note starts at frame 88200. The window lies 0.05 s to 0.45 s into it, clear of attack
    // and release.
    EXPECT_NEAR(crossingFrequency(samples, 88200 + 2205, 88200 + 19845, 44100.0), 330.0, 330.0 * 0.01);
}

TEST(OrveluneHost, WritesTheOutputAsCommandLineAudioToolsDo)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "timing");
    const std::string reference = folder.at("reference.wav");
    ASSERT_EQ(hosttest::run(kHost, {"--quiet", "--bundle", kBundle, input, reference}).status, 0);
    const std::vector<uint8_t> expected = readBytes(reference);
    const std::vector<uint8_t> old = {'o', 'l', 'd'};

    // What stands at the output path before the host runs. The first switch below sets it up and
    // the second one judges what became of it.
    enum class Kind
    {
        kNew,
        kFile,
        kLink,
        kFifo,
        kMissingFolder,
    };
    struct Case
    {
        const char* name;
        Kind kind;
        // The permissions given to the file, or to the link's target. They must be the same after
        // the render; the other kinds do not use this field.
        mode_t mode;
        // The FIFO's reader stops after this many bytes (0: reads all).
        size_t readerStops;
        int status;
        const char* fault;  // in the message, for a failure
    } cases[] = {
        {"new file", Kind::kNew, 0, 0, 0, nullptr},
        {"existing file", Kind::kFile, 0640, 0, 0, nullptr},
        {"read-only file", Kind::kFile, 0444, 0, 1, "Permission denied"},
        {"symbolic link", Kind::kLink, 0600, 0, 0, nullptr},
        {"FIFO read whole", Kind::kFifo, 0, 0, 0, nullptr},
        {"FIFO closed early", Kind::kFifo, 0, 100, 1, "Broken pipe"},
        {"missing folder", Kind::kMissingFolder, 0, 0, 1, "no such folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An empty folder for each case, so the count of entries at the end is exact.
        const orvtest::TempFolder place;
        std::string output = place.at("out.wav");
        const std::string target = place.at("target.wav");
        switch (c.kind)
        {
            case Kind::kNew:
                break;
            case Kind::kFile:
                writeBytes(output, old);
                ::chmod(output.c_str(), c.mode);
                break;
            case Kind::kLink:
                writeBytes(target, old);
                ::chmod(target.c_str(), c.mode);
                // The link holds a bare name, which is resolved from the link's own folder and not
                // from the current one.
                fs::create_symlink("target.wav", output);
                break;
            case Kind::kFifo:
                // Opening a FIFO waits until the other end is opened too, so a reader has to run
                // beside the host.
                ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
                break;
            case Kind::kMissingFolder:
                // The folder "gone" is not made; the host has to say that it is missing instead of
                // creating it.
                output = place.at("gone/out.wav");
                break;
        }
        std::vector<uint8_t> received;
        std::thread reader;
        // The reader runs in a thread because hosttest::run keeps this one waiting until the host
        // has ended.
        if (c.kind == Kind::kFifo)
            reader = std::thread(
                [&]
                {
                    const int fd = ::open(output.c_str(), O_RDONLY);
                    uint8_t buffer[4096];
                    ssize_t count;
                    // A limit of 100 makes the first read take at most 100 bytes, after which the
                    // reader leaves and closes its end. The host is then writing to a pipe that
                    // nobody reads and gets "Broken pipe". Without a limit the loop ends when the
                    // host closes the FIFO.
                    while ((count = ::read(fd, buffer, c.readerStops ? c.readerStops : sizeof buffer)) > 0)
                    {
                        received.insert(received.end(), buffer, buffer + count);
                        if (c.readerStops)
                            break;
                    }
                    ::close(fd);
                });
        const hosttest::Outcome outcome = hosttest::run(kHost, {"--quiet", "--bundle", kBundle, input, output});
        // The join must come before received is looked at, since the reader's thread fills it.
        if (reader.joinable())
            reader.join();
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        if (c.fault)
        {
            EXPECT_EQ(outcome.err.rfind("orvelune-host: " + output + ": ", 0), 0u) << outcome.err;
            EXPECT_NE(outcome.err.find(c.fault), std::string::npos) << outcome.err;
        }
        else
        {
            EXPECT_EQ(outcome.err, "");
        }
        struct stat info = {};
        switch (c.kind)
        {
            case Kind::kNew:
                EXPECT_TRUE(readBytes(output) == expected);
                break;
            case Kind::kFile:
                // A refused write must keep the old bytes. The read-only file is refused although
                // its folder would allow putting a new file in its place.
                EXPECT_TRUE(readBytes(output) == (c.status == 0 ? expected : old));
                ASSERT_EQ(::lstat(output.c_str(), &info), 0);
                // The mask drops the bits for the kind of file and leaves the permissions, which a
                // newly made replacement would not have by itself.
                EXPECT_EQ(info.st_mode & 07777, c.mode);
                break;
            case Kind::kLink:
                // lstat looks at the link itself and stat at what it points to. The link must
                // still be a link, and the sound must have gone into its target.
                ASSERT_EQ(::lstat(output.c_str(), &info), 0);
                EXPECT_TRUE(S_ISLNK(info.st_mode));
                EXPECT_TRUE(readBytes(target) == expected);
                ASSERT_EQ(::stat(target.c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, c.mode);
                break;
            case Kind::kFifo:
                ASSERT_EQ(::lstat(output.c_str(), &info), 0);
                // Putting a finished file in place by renaming would turn the FIFO into a regular
                // file; the host has to write into it instead.
                EXPECT_TRUE(S_ISFIFO(info.st_mode));
                if (!c.readerStops)
                {
                    EXPECT_TRUE(received == expected);
                }
                break;
            case Kind::kMissingFolder:
                // The message has to name the missing folder as well as the output.
                EXPECT_NE(outcome.err.find(place.at("gone")), std::string::npos) << outcome.err;
                break;
        }
        // Nothing is left beside the output, and no folder was made.
        const size_t entries = c.kind == Kind::kLink ? 2 : c.kind == Kind::kMissingFolder ? 0 : 1;
        // The link's case has two entries, the link and its target; the missing folder's case has
        // none, and the others have the output alone.
        EXPECT_EQ(entriesOf(place.path()).size(), entries);
    }
}

TEST(OrveluneHost, NamesEachSampleFileThatCannotBeOpenedAndWritesNothing)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "music0");
    const std::string output = folder.at("out.wav");
    // A program whose sample went away after it was saved.
    const std::string gone = folder.at("gone.wav");
    makeSine(gone, 440);
    ASSERT_EQ(hosttest::run(ORV_CONTENT_PROGRAM, {gone, folder.at("engine.fxb"), folder.at("gone.fxp")}).status, 0);
    // The program is handed to --piano-bank as well, so the bank refers to the same sample file
    // and fails in the same way.
    ASSERT_EQ(hosttest::run(ORV_CONTENT_PROGRAM, {"--piano-bank", folder.at("gone.fxb"), folder.at("gone.fxp")}).status,
              0);
    // Removed after both files were saved, which need the sample to be there.
    fs::remove(gone);
    // A region document naming two missing samples, one relative to it.
    writeText(folder.at("two.xml"),
              "<?xml version=\"1.0\"?>\n<vst-xml>\n<region><filename>lost.wav</filename>"
              "<startKey>0</startKey><endKey>59</endKey></region>\n<region><filename>" +
                  folder.at("nowhere/far.wav") +
                  "</filename><startKey>60</startKey><endKey>127</endKey></region>\n</vst-xml>\n");
    // The bare name lost.wav is reported with the full path beside the document, which shows where
    // the host looked.
    struct Case
    {
        const char* option;
        std::string file;
        std::vector<std::string> missing;
    } cases[] = {
        {"--program", folder.at("gone.fxp"), {gone}},
        {"--bank", folder.at("gone.fxb"), {gone}},
        {"--regions", folder.at("two.xml"), {folder.at("lost.wav"), folder.at("nowhere/far.wav")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.option);
        const hosttest::Outcome outcome = hosttest::run(kHost, {c.option, c.file, "--bundle", kBundle, input, output});
        EXPECT_EQ(outcome.status, 1);
        // One line for each missing file, in the order of the document. Stopping at the first one
        // would fail the row with two.
        std::string expected;
        for (const std::string& file : c.missing)
            expected += "orvelune-host: " + file + ": sample file not found\n";
        EXPECT_EQ(outcome.err, expected);
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(OrveluneHost, SmallMistakesAreNamed)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "timing");
    // An empty name is a mistake in the command line and exits 2. A folder given as a file can be
    // told by looking at the disk alone, and exits 1.
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        std::string message;  // the first line of the error stream
    } cases[] = {
        {{folder.path().string(), folder.at("out.wav")},
         1,
         "orvelune-host: " + folder.path().string() + ": is a folder"},
        {{input, ""}, 2, "orvelune-host: the output file name is empty; try --help"},
        {{"", folder.at("out.wav")}, 2, "orvelune-host: the input file name is empty; try --help"},
        {{input, folder.path().string()}, 1, "orvelune-host: " + folder.path().string() + ": is a folder"},
        {{"--regions", folder.path().string(), input, folder.at("out.wav")},
         1,
         "orvelune-host: " + folder.path().string() + ": is a folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // --quiet is given in each case: it silences notices but not errors.
        std::vector<std::string> arguments = {"--quiet", "--bundle", kBundle};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const hosttest::Outcome outcome = hosttest::run(kHost, arguments);
        EXPECT_EQ(outcome.status, c.status);
        // Takes the text up to the first newline, or the whole text if there is none.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.message) << outcome.err;
        EXPECT_FALSE(fs::exists(folder.at("out.wav")));
    }
    // Under --quiet the engine's notices stay away too.
    const hosttest::Outcome quiet = hosttest::run(kHost, {"--quiet", "--bundle", kBundle, input, folder.at("q.wav")});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

TEST(OrveluneHost, AFullFileSystemExitsOneWithTheSystemsReasonAndKeepsTheOldOutput)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "timing");

    // A device that is always full, written straight through.
    const hosttest::Outcome device = hosttest::run(kHost, {"--quiet", "--bundle", kBundle, input, "/dev/full"});
    // Writing to /dev/full fails for lack of space, and the message must name the device itself
    // and not a temporary file.
    EXPECT_EQ(device.status, 1);
    const std::string deviceErr = device.err;
    EXPECT_EQ(deviceErr.rfind("orvelune-host: /dev/full: ", 0), 0u) << deviceErr;
    EXPECT_NE(deviceErr.find("No space left on device"), std::string::npos) << deviceErr;

    // A real file system too small for the output, holding an older one: a
    // 64 KiB tmpfs in a mount namespace of its own.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a tmpfs in a mount namespace needs the superuser; not run";
    const std::string reference = folder.at("reference.wav");
    ASSERT_EQ(hosttest::run(kHost, {"--quiet", "--bundle", kBundle, input, reference}).status, 0);
    // The render must be larger than the 64 KiB file system, or it would fit and nothing would
    // fail.
    ASSERT_GT(fs::file_size(reference), 128u * 1024u);
    const orvtest::TempFolder place;
    const std::string output = place.at("out.wav");
    const std::string script = folder.at("full.sh");
    {
        // The script copies the status, messages, output and listing to the outer folder, because
        // the small file system disappears with its mount namespace. The stream is a temporary and
        // closes at the end of the statement, so the script is complete before it runs.
        std::ofstream(script) << "mount -t tmpfs -o size=64k tmpfs '" << place.path().string() << "' || exit 99\n"
                              << "printf old > '" << output << "'\n"
                              << "'" << kHost << "' --quiet --bundle '" << kBundle << "' '" << input << "' '" << output
                              << "' 2> '" << folder.at("err") << "'\n"
                              << "echo $? > '" << folder.at("status") << "'\n"
                              << "cp '" << output << "' '" << folder.at("after") << "'\n"
                              << "ls -A '" << place.path().string() << "' > '" << folder.at("listing") << "'\n";
    }
    // Private propagation keeps the mount from showing up outside the new namespace.
    const int status = std::system(("unshare -m --propagation private sh '" + script + "' >/dev/null 2>&1").c_str());
    // The script ends with the status of its last command, ls, or with 99 if the mount failed. The
    // host's own failure therefore does not lead to the skip; its status is read from a file
    // below.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        GTEST_SKIP() << "this machine allows no tmpfs in a mount namespace (unshare -m); not run";
    const auto text = [&](const char* name)
    {
        const std::vector<uint8_t> bytes = readBytes(folder.at(name));
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text("status"), "1\n");
    const std::string err = text("err");
    EXPECT_EQ(err.rfind("orvelune-host: " + output + ": ", 0), 0u) << err;
    EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
    // The old output survives although the new one ran out of space.
    EXPECT_EQ(text("after"), "old");
    EXPECT_EQ(text("listing"), "out.wav\n") << "no temporary file is left";
}

namespace
{

// Records the archives given in a configuration folder of their own, as
// the content installer records them.
void recordArchives(const std::string& config, const std::vector<std::string>& archives)
{
    // Works as recordPianoContent does but takes the paths from the caller, so a test can record
    // copies that it may remove or damage without touching the built archives.
    orv::PreferenceStore store(config);
    for (const std::string& archive : archives)
        ASSERT_EQ(store.setValue(archive, archive, "com.morvalden.orvelune_content", orv::PreferenceUser::Any,
                                 orv::PreferenceHost::Current),
                  0);
    ASSERT_EQ(
        store.synchronize("com.morvalden.orvelune_content", orv::PreferenceUser::Any, orv::PreferenceHost::Current), 0);
}

// The model counts from 0, so 1 names the archive of the sounds written as "2/...".
std::string builtArchive(int32_t model)
{
    return std::string(ORV_PIANO_CONTENT) + "/" + piano::kContentFolderName + "/" + piano::kModelArchiveNames[model] +
           piano::kArchiveExtension;
}

}  // namespace

// The piano's sound that cannot be loaded, an output that is a file the
// render reads, and mistakes of the command line: each ends with one line
// in words, the exit status says so, no output file appears and no input
// changes. What the render can go on with is one warning line.
TEST(OrveluneHost, NothingToPlayOrAnInputAsOutputEndsWithOneLineAndNoOutput)
{
    orvtest::TempFolder folder;
    const std::string input = makeMidi(folder, "held");
    const std::string output = folder.at("out.wav");
    // Copies of the built archives, recorded for a user: the second model's
    // missing in one configuration, damaged in another.
    fs::create_directories(folder.at("content"));
    std::vector<std::string> copies;
    // Copies are made for each model, so that the case asking for 1/Soft finds its own archive
    // whole while the second one is missing.
    for (int32_t model = 0; model < piano::kModelCount; ++model)
    {
        copies.push_back(
            folder.at("content/" + std::string(piano::kModelArchiveNames[model]) + piano::kArchiveExtension));
        fs::copy_file(builtArchive(model), copies.back());
    }
    // This copy holds the sounds of model 2, among them 2/Natural, which the host plays when no
    // sound is asked for. That is why the first case fails without --sound.
    const std::string bright = copies[1];
    fs::create_directories(folder.at("config"));
    // Recorded once. The record goes on naming the file while the cases below remove, restore or
    // damage it.
    recordArchives(folder.at("config"), copies);
    // A sine, a region document playing it (a low tune, a named region),
    // and a sample file cut short.
    makeSine(folder.at("sine.wav"), 440);
    const std::string document = folder.at("regions.xml");
    writeText(document,
              "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"low\">\n<filename>sine.wav</filename>\n"
              "<startKey>0</startKey><endKey>127</endKey><rootKey>60</rootKey>\n"
              "<tune octave=\"-7\"/>\n</region>\n</vst-xml>\n");
    const std::vector<uint8_t> sineBytes = readBytes(folder.at("sine.wav"));
    // Of the 20000 bytes kept, 44 are the wave header, which leaves 19956 bytes of sound. The
    // header still promises 264600, and the warning has to give both numbers.
    writeBytes(folder.at("cut.wav"), std::vector<uint8_t>(sineBytes.begin(), sineBytes.begin() + 20000));
    const std::string cutDocument = folder.at("cut.xml");
    writeText(cutDocument, regionDocument(folder.at("cut.wav")));
    const std::string program = folder.at("sine.fxp");
    ASSERT_EQ(hosttest::run(ORV_CONTENT_PROGRAM, {folder.at("sine.wav"), folder.at("sine.fxb"), program}).status, 0);
    const std::vector<uint8_t> archiveBytes = readBytes(builtArchive(1));

    // The state of the second model's archive. kBuilt uses the content recorded for all tests; the
    // other two switch to the configuration that names the copies.
    enum Setup
    {
        kBuilt,
        kBrightMissing,
        kBrightDamaged,
    };
    // A case with a warning still succeeds and writes its output, so written is kept apart from
    // message.
    const struct
    {
        const char* name;
        Setup setup;
        std::vector<std::string> arguments;
        int status;
        std::string message;  // the whole error stream; "" for none
        bool written;
    } cases[] = {
        {"the sound's archive is missing",
         kBrightMissing,
         {input, output},
         1,
         bright + ": no such file: the piano's sound 2/Natural is in this content archive",
         false},
        {"missing, quietly",
         kBrightMissing,
         {"--quiet", input, output},
         1,
         bright + ": no such file: the piano's sound 2/Natural is in this content archive",
         false},
        {"missing, the sound asked for",
         kBrightMissing,
         {"--sound", "2/Soft", input, output},
         1,
         bright + ": no such file: the piano's sound 2/Soft is in this content archive",
         false},
        {"missing, another model's sound plays",
         kBrightMissing,
         {"--quiet", "--sound", "1/Soft", input, output},
         0,
         "",
         true},
        {"the sound's archive is damaged",
         kBrightDamaged,
         {"--quiet", input, output},
         1,
         bright + ": damaged, or not a content archive: the piano cannot read its sound 2/Natural from it",
         false},
        {"damaged, voices asked for",
         kBrightDamaged,
         {"--voices", "64", input, output},
         1,
         bright + ": damaged, or not a content archive: the piano cannot read its sound 2/Natural from it",
         false},
        {"output is a content archive",
         kBuilt,
         {input, builtArchive(1)},
         1,
         builtArchive(1) + ": is also an input file: choose another output",
         false},
        {"output is a played sample",
         kBuilt,
         {"--regions", document, input, folder.at("sine.wav")},
         1,
         folder.at("sine.wav") + ": is also an input file: choose another output",
         false},
        {"no such bundle folder",
         kBuilt,
         {"--bundle", folder.at("nowhere"), input, output},
         1,
         folder.at("nowhere") + ": no such bundle folder",
         false},
        {"a sample cut short",
         kBuilt,
         {"--regions", cutDocument, input, output},
         0,
         "warning: " + folder.at("cut.wav") +
             ": the sample file is cut short: its sound data holds 19956 of the 264600 bytes its header names, and "
             "plays silence after them",
         true},
        {"a tune held to its range",
         kBuilt,
         {"--regions", document, input, output},
         0,
         "warning: " + document + ": region \"low\": tune octave -7 lies outside -5..5: held to -5",
         true},
        {"warnings are not said under --quiet", kBuilt, {"--quiet", "--regions", document, input, output}, 0, "", true},
        {"an engine bank as the bank",
         kBuilt,
         {"--bank", folder.at("sine.fxb"), input, output},
         1,
         folder.at("sine.fxb") +
             ": a bank in the engine's own format, not a piano bank: give its program file with --program "
             "(orvelune-content writes one beside it), or make a piano bank with orvelune-content --piano-bank",
         false},
        {"an engine bank as the program",
         kBuilt,
         {"--program", folder.at("sine.fxb"), input, output},
         1,
         folder.at("sine.fxb") + ": not a program file (.fxp) but a bank in the engine's own format, which the host "
                                 "does not play: give its program file with --program",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(output);
        // The copy is made anew for each case, so the damage or removal in one case does not reach
        // the next.
        fs::remove(bright);
        if (c.setup != kBrightMissing)
            fs::copy_file(builtArchive(1), bright);
        // The file exists and has some size, but a single repeated byte is no archive. The message
        // must therefore differ from the one for a missing file.
        if (c.setup == kBrightDamaged)
            writeBytes(bright, std::vector<uint8_t>(300000, 0x5A));
        // Held by a pointer because the variable is replaced in some cases alone, and the
        // replacement must last until the host has run.
        std::unique_ptr<orvtest::ScopedEnv> config;
        if (c.setup != kBuilt)
            config = std::make_unique<orvtest::ScopedEnv>("XDG_CONFIG_HOME", folder.at("config").c_str());
        // The plug-in keeps its own settings beside the content records:
        // each case starts with none, as a first run does.
        fs::remove_all(folder.at("config/Orvelune 2"));
        // A case's own arguments follow, so the --bundle in the row without a bundle folder
        // overrides this one.
        std::vector<std::string> arguments = {"--bundle", kBundle};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const hosttest::Outcome outcome = hosttest::run(kHost, arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        // The whole error stream is compared, so a second line or an unexpected warning fails the
        // case too.
        EXPECT_EQ(outcome.err, c.message.empty() ? std::string() : "orvelune-host: " + c.message + "\n");
        EXPECT_EQ(fs::exists(output), c.written);
        // In one case the output names this very archive; it must come through unchanged, as must
        // the sine in the case that plays it.
        EXPECT_TRUE(readBytes(builtArchive(1)) == archiveBytes);
        EXPECT_TRUE(readBytes(folder.at("sine.wav")) == sineBytes);
        // Looks for partial outputs by the beginning of their names, after successful runs as well
        // as failed ones.
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_NE(entry.path().filename().string().rfind(".saving-", 0), 0u) << entry.path();
    }
}

// Options that undo one another, and a voice count outside the options
// page's range: usage errors, exit 2, one line saying what is wrong and
// where the usage is.
TEST(OrveluneHost, ConflictingOptionsAreUsageErrors)
{
    // The files in these rows do not exist, and the expected error is about the options, so
    // conflicts must be found before a file is looked for.
    const struct
    {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"--sound", "1/Soft", "--program", "p.fxp"},
         "--sound chooses the piano's sound, which --program replaces: give one of them"},
        {{"--regions", "r.xml", "--sound", "2/Hard"},
         "--sound chooses the piano's sound, which --regions replaces: give one of them"},
        {{"--regions", "r.xml", "--program", "p.fxp"},
         "--program and --regions both replace the first program: give one of them"},
        {{"--voices", "32", "--bank", "b.fxb"},
         "--voices with --bank needs --sound: the piano state that sets the voices also names the sound"},
        {{"--voices", "7"}, "bad value \"7\" for option --voices"},
        {{"--voices", "129"}, "bad value \"129\" for option --voices"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"in.mid", "out.wav"});
        const hosttest::Outcome outcome = hosttest::run(kHost, arguments);
        EXPECT_EQ(outcome.status, 2);
        // Compared whole, so the conflict is told in one line that ends by pointing to --help.
        EXPECT_EQ(outcome.err, "orvelune-host: " + c.line + "; try --help\n");
    }
}

// The content tool as typed: --piano-bank finds the content the build made
// beside the bundle, as the host does, when none is recorded for the user;
// its usage errors say what is wrong; its help says what --loop includes.
TEST(OrveluneContent, FindsContentAsTheHostDoesAndSaysWhatIsWrong)
{
    orvtest::TempFolder folder;
    fs::create_directories(folder.at("empty"));
    const orvtest::ScopedEnv empty("XDG_CONFIG_HOME", folder.at("empty").c_str());
    const std::string bank = folder.at("piano.fxb");
    // Nothing is recorded in the empty configuration, so the piano can come just from the content
    // built beside the bundle.
    const hosttest::Outcome made = hosttest::run(ORV_CONTENT_PROGRAM, {"--piano-bank", bank});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    const std::string input = makeMidi(folder, "held");
    // Making the bank is not enough: the host has to accept it and play from it in the same empty
    // configuration.
    const hosttest::Outcome played =
        hosttest::run(kHost, {"--quiet", "--bank", bank, "--bundle", kBundle, input, folder.at("out.wav")});
    EXPECT_EQ(played.status, 0) << played.err;
    // Neither program may leave settings or records behind in the user's configuration.
    EXPECT_EQ(entriesOf(folder.at("empty")), std::vector<std::string>{});

    const hosttest::Outcome help = hosttest::run(ORV_CONTENT_PROGRAM, {"--help"});
    // Counting both ends is what makes the loop from 44100 to 130094 in the tests above 85995
    // frames long.
    EXPECT_NE(help.out.find("frame START to frame END, both included"), std::string::npos) << help.out;
    // --loop takes the next two arguments whatever they are, so in the first row "x.wav" is read
    // as the end frame and quoted in the message.
    const struct
    {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"--loop", "5", "x.wav"}, "bad value \"5 x.wav\" for option --loop: two frames, 0 or more"},
        {{"--loop", "9", "5", "x.wav", "x.fxb"}, "option --loop: the end 5 lies before the start 9"},
        {{"--root-key", "200", "x.wav", "x.fxb"}, "bad value \"200\" for option --root-key: a key 0 to 127"},
        {{"--bogus", "x.wav", "x.fxb"}, "unknown option --bogus"},
        {{"x.wav"}, "missing BANK.fxb"},
        {{"a.wav", "b.fxb", "c.fxp", "d"}, "too many files: SAMPLE.wav BANK.fxb [PROGRAM.fxp]"},
        {{"--piano-bank"}, "option --piano-bank needs BANK.fxb"},
        {{"--soundfont", "x.sf2"}, "option --soundfont needs FILE.sf2 and OUTDIR"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        const hosttest::Outcome outcome = hosttest::run(ORV_CONTENT_PROGRAM, c.arguments);
        EXPECT_EQ(outcome.status, 2);
        // The content program shares the host's habit: status 2, its own name in front and the
        // hint at the end.
        EXPECT_EQ(outcome.err, "orvelune-content: " + c.line + "; try --help\n");
    }
}
