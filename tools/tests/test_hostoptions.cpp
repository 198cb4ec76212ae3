// The host's command line: defaults, every option in both spellings, and
// the usage errors.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tools/host/hostoptions.h"

namespace
{

// Puts a program name in front so that the list has the shape of main's argv, where the first real
// argument stands at index 1. The list is taken by value, so inserting into it leaves the caller's
// table row as it was.
bool parse(std::vector<const char*> arguments, HostOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "orvelune-host");
    return parseHostOptions(int(arguments.size()), arguments.data(), options, error);
}

}  // namespace

TEST(HostOptions, DefaultsAndEveryOption)
{
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"in.mid", "out.wav"}, options, error)) << error;
    EXPECT_EQ(options.input, "in.mid");
    EXPECT_EQ(options.output, "out.wav");
    EXPECT_EQ(options.rate, 44100u);
    EXPECT_EQ(options.block, 512u);
    EXPECT_EQ(options.format, WaveSampleFormat::kPcm24);
    EXPECT_DOUBLE_EQ(options.tail, 2.0);
    EXPECT_TRUE(options.bundle.empty());
    EXPECT_FALSE(options.quiet);
    EXPECT_FALSE(options.stats);
    // -1 stands for no sound asked for, since 0 is a real choice: "1/Natural" parses to model 0
    // and character 0.
    EXPECT_EQ(options.soundModel, -1);
    EXPECT_EQ(options.soundCharacter, -1);

    // Both spellings are mixed: --rate and --program carry their value after "=", the other
    // options with a value take the next argument. The lone "--" ends the options, so "-in.mid"
    // counts as a file name.
    ASSERT_TRUE(parse({"--bundle", "B", "--rate=48000", "--block", "64", "--bank", "x.fxb", "--program=y.fxp",
                       "--format", "float32", "--tail", "0.25", "--quiet", "--stats", "--", "-in.mid", "out.wav"},
                      options, error))
        << error;
    EXPECT_EQ(options.bundle, "B");
    EXPECT_EQ(options.rate, 48000u);
    EXPECT_EQ(options.block, 64u);
    EXPECT_EQ(options.bank, "x.fxb");
    EXPECT_EQ(options.program, "y.fxp");
    EXPECT_EQ(options.format, WaveSampleFormat::kFloat32);
    EXPECT_DOUBLE_EQ(options.tail, 0.25);
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(options.stats);
    EXPECT_EQ(options.input, "-in.mid");

    // --regions in place of --program, and --voices with a sound.
    ASSERT_TRUE(parse({"--regions", "z.xml", "in.mid", "out.wav"}, options, error)) << error;
    // The parse before left "y.fxp" in this same options object, and --program and --regions
    // exclude one another, so success here means that the earlier command line no longer counts.
    EXPECT_EQ(options.regions, "z.xml");
    EXPECT_EQ(options.voices, 0);
    // --voices beside --bank passes because --sound is given too; without it the pair is a usage
    // error.
    ASSERT_TRUE(parse({"--voices=64", "--sound", "1/Soft", "--bank", "x.fxb", "in.mid", "out.wav"}, options, error))
        << error;
    EXPECT_EQ(options.voices, 64);

    // --sound: model 1 or 2 and a character name in any case.
    for (const auto& [text, model, character] : {std::tuple<const char*, int32_t, int32_t>{"1/Natural", 0, 0},
                                                 {"2/bright", 1, 1},
                                                 {"2/SOFT", 1, 2},
                                                 {"1/Hard", 0, 3}})
    {
        // The text counts models from 1 and the options from 0, so "2/SOFT" gives model 1 and
        // character 2.
        ASSERT_TRUE(parse({"--sound", text, "in.mid", "out.wav"}, options, error)) << text << ": " << error;
        EXPECT_EQ(options.soundModel, model) << text;
        EXPECT_EQ(options.soundCharacter, character) << text;
    }

    // --help and --version parse without file names, while an empty command line is refused as
    // "missing".
    ASSERT_TRUE(parse({"--help"}, options, error));
    EXPECT_TRUE(options.help);
    ASSERT_TRUE(parse({"--version"}, options, error));
    EXPECT_TRUE(options.version);
}

TEST(HostOptions, RefusesUsageErrors)
{
    // A row pairs a faulty command line with a fragment its message must contain, so the wording
    // around the fragment may change. "12/Soft" makes sure that a second digit before the slash is
    // not ignored.
    struct Case
    {
        std::vector<const char*> arguments;
        const char* error;
    } cases[] = {
        {{}, "missing"},
        {{"in.mid"}, "missing"},
        {{"a", "b", "c"}, "too many"},
        {{"--loud", "in.mid", "out.wav"}, "unknown option --loud"},
        {{"in.mid", "out.wav", "--rate"}, "needs a value"},
        {{"--rate", "0", "in.mid", "out.wav"}, "--rate"},
        {{"--rate", "44.1k", "in.mid", "out.wav"}, "--rate"},
        {{"--rate", "9999999999", "in.mid", "out.wav"}, "--rate"},
        {{"--block", "0", "in.mid", "out.wav"}, "--block"},
        {{"--block", "100000", "in.mid", "out.wav"}, "--block"},
        {{"--format", "pcm8", "in.mid", "out.wav"}, "--format"},
        {{"--tail", "-1", "in.mid", "out.wav"}, "--tail"},
        {{"--tail", "1.2.3", "in.mid", "out.wav"}, "--tail"},
        {{"--tail", "601", "in.mid", "out.wav"}, "--tail"},
        {{"--bundle=", "in.mid", "out.wav"}, "--bundle"},
        {{"--quiet=yes", "in.mid", "out.wav"}, "takes no value"},
        {{"--stats=1", "in.mid", "out.wav"}, "takes no value"},
        {{"--sound", "3/Natural", "in.mid", "out.wav"}, "--sound"},
        {{"--sound", "0/Natural", "in.mid", "out.wav"}, "--sound"},
        {{"--sound", "1/Warm", "in.mid", "out.wav"}, "--sound"},
        {{"--sound", "Natural", "in.mid", "out.wav"}, "--sound"},
        {{"--sound=12/Soft", "in.mid", "out.wav"}, "--sound"},
    };
    for (const Case& c : cases)
    {
        // Fresh objects for each row: a message left from the row before could otherwise satisfy
        // the search below.
        HostOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, options, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
