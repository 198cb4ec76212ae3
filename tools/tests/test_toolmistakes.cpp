// The command-line tools run as a user types them (relative paths, from the
// folder of the files), with a mistake each: an input given as an output,
// one file given as two outputs, a file that cannot play, a damaged archive,
// a wrong option. Each ends with one line in words and its exit status;
// nothing is written and every file in the folder keeps its bytes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/preferences/preferencestore.h"
#include "product/piano/pianomodels.h"
#include "testsupport/scopedcurrentfolder.h"
#include "testsupport/scopedenv.h"
#include "testsupport/scopedignoredsignal.h"
#include "testsupport/sinewave.h"
#include "testsupport/tempfolder.h"
#include "tools/tests/hostprocess.h"

namespace fs = std::filesystem;

namespace toolmistakes
{

const std::string kHostTool = ORV_HOST_PROGRAM;
const std::string kContentTool = ORV_CONTENT_PROGRAM;
const std::string kViewsTool = ORV_VIEWS_PROGRAM;
// A tool run by the shell, whose redirections give its standard output.
const std::string kShell = "/bin/sh";
constexpr const char* kContentDomain = "com.morvalden.orvelune_content";

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? size_t(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Every item below folder: a file with its bytes and permissions, a link
// with its target, a folder as such.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> items;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            items[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_fifo())
            items[name] = "FIFO";  // reading it would wait for a writer
        else if (entry.is_directory())
            items[name] = "folder";
        else
            items[name] = std::to_string(int(fs::status(entry.path()).permissions())) + ":" + bytesOf(entry.path());
    }
    return items;
}

// The names of the items that differ between two snapshots.
std::string changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::string names;
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes)
            names += (before.count(name) ? " changed: " : " new: ") + name;
    for (const auto& [name, bytes] : before)
        if (!after.count(name))
            names += " gone: " + name;
    return names;
}

// A mistake on the command line and what the tool says about it.
struct Mistake
{
    const char* name;
    const std::string* program;
    std::vector<std::string> arguments;
    int status;
    std::string line;  // the whole standard error, or its start when prefix
    bool prefix = false;
    std::string config = {};  // XDG_CONFIG_HOME for the run; "" keeps the tests' own
    // A signal sent once the tool waits to open a FIFO (0: none).
    int signal = 0;
};

// True when the process waits in the system for the other end of a FIFO it
// opens.
bool waitsForFifo(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(in, where);
    return where == "wait_for_partner";
}

// Runs the mistake from folder: the exit status, the one line, nothing on
// standard output, and no item of folder made, changed or removed.
void expectOneLineAndNothingWritten(const orvtest::TempFolder& folder, const Mistake& mistake)
{
    SCOPED_TRACE(mistake.name);
    const orvtest::ScopedCurrentFolder here(folder.path());
    const std::map<std::string, std::string> before = snapshot(folder.path());
    std::unique_ptr<orvtest::ScopedEnv> config;
    if (!mistake.config.empty())
        config = std::make_unique<orvtest::ScopedEnv>("XDG_CONFIG_HOME", mistake.config.c_str());
    // A tool that waits for the other end of a FIFO gets the mistake's
    // signal; without one it would wait for ever, and is killed (exit 137).
    // One that never comes to wait for its signal is killed after a minute
    // of polls.
    int polls = 0;
    const auto watch = [&](int pid, size_t)
    {
        const bool waits = waitsForFifo(pid);
        if (!waits && (mistake.signal == 0 || ++polls < 6000))
            return true;
        ::kill(pid, waits && mistake.signal != 0 ? mistake.signal : SIGKILL);
        return false;
    };
    const hosttest::Outcome outcome = hosttest::run(*mistake.program, mistake.arguments, watch);
    EXPECT_EQ(outcome.status, mistake.status) << outcome.err;
    if (mistake.prefix)
        EXPECT_EQ(outcome.err.rfind(mistake.line, 0), 0u) << outcome.err;
    else
        EXPECT_EQ(outcome.err, mistake.line);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(changes(before, snapshot(folder.path())), "");
}

void makeSine(const orvtest::TempFolder& folder, const std::string& name, const std::string& encoding)
{
    const std::string command = "sox -n -r 44100 -c 1 " + encoding + " '" + folder.at(name) + "' synth 4 sine 440";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void makeMidi(const orvtest::TempFolder& folder, const std::string& kind, const std::string& name)
{
    const std::string command =
        "python3 " + std::string(ORV_SOURCE_DIR) + "/tools/tests/data/makemidi.py " + kind + " " + folder.at(name);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string builtArchive(const char* name)
{
    return std::string(ORV_PIANO_CONTENT) + "/" + piano::kContentFolderName + "/" + name + piano::kArchiveExtension;
}

// Records archives in the configuration folder config (made when missing),
// as the content installer records them.
void recordArchives(const std::string& config, const std::vector<std::string>& archives)
{
    fs::create_directories(config);
    orv::PreferenceStore store(config);
    for (const std::string& archive : archives)
        ASSERT_EQ(
            store.setValue(archive, archive, kContentDomain, orv::PreferenceUser::Any, orv::PreferenceHost::Current),
            0);
    ASSERT_EQ(store.synchronize(kContentDomain, orv::PreferenceUser::Any, orv::PreferenceHost::Current), 0);
}

// Copies of the built content archives in folder/content, recorded in
// folder/config.
void recordArchiveCopies(const orvtest::TempFolder& folder)
{
    fs::create_directories(folder.at("content"));
    std::vector<std::string> copies;
    for (const char* name : piano::kModelArchiveNames)
    {
        copies.push_back(folder.at("content/" + std::string(name) + piano::kArchiveExtension));
        fs::copy_file(builtArchive(name), copies.back());
    }
    recordArchives(folder.at("config"), copies);
}

// The content tool never writes over what it reads: not the sample, not the
// program or the content a piano bank is made from, not the sound font;
// neither over one file given as both outputs nor over a write-protected
// file (the superuser's run included).
TEST(OrveluneContentOutputs, AnInputOneFileTwiceOrAProtectedFileIsRefused)
{
    orvtest::TempFolder folder;
    makeSine(folder, "s.wav", "-b 16");
    recordArchiveCopies(folder);
    const std::string config = folder.at("config");
    {
        const orvtest::ScopedCurrentFolder here(folder.path());
        ASSERT_EQ(hosttest::run(kContentTool, {"s.wav", "s.fxb", "p.fxp"}).status, 0);
    }
    fs::create_directories(folder.at("sub"));
    fs::create_hard_link(folder.at("s.wav"), folder.at("hard.fxb"));
    fs::create_symlink("s.wav", folder.at("link.fxp"));
    for (const char* name : {"ro.fxb", "ro.fxp"})
    {
        writeFile(folder.at(name), "kept");
        fs::permissions(folder.at(name), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    fs::create_directories(folder.at("out"));
    writeFile(folder.at("out/Sound Font License.txt"), "a sound font given as the notice it is converted into");
    const std::string records = "config/" + std::string(kContentDomain) + ".plist";

    const auto input = [&](const std::string& name)
    { return "orvelune-content: " + name + ": is also an input file: choose another output\n"; };
    const Mistake mistakes[] = {
        {"the sample as the bank", &kContentTool, {"s.wav", "s.wav"}, 1, input("s.wav")},
        {"the sample as the program", &kContentTool, {"s.wav", "new.fxb", "s.wav"}, 1, input("s.wav")},
        {"the sample by another path", &kContentTool, {"s.wav", "./s.wav"}, 1, input("./s.wav")},
        {"a hard link to the sample", &kContentTool, {"s.wav", "hard.fxb"}, 1, input("hard.fxb")},
        {"a symbolic link to the sample", &kContentTool, {"s.wav", "new.fxb", "link.fxp"}, 1, input("link.fxp")},
        {"one file as bank and program",
         &kContentTool,
         {"s.wav", "a.fxb", "a.fxb"},
         1,
         "orvelune-content: a.fxb: is also the bank file: choose another output\n"},
        {"one file as bank and program by another path",
         &kContentTool,
         {"s.wav", "a.fxb", "sub/../a.fxb"},
         1,
         "orvelune-content: sub/../a.fxb: is also the bank file: choose another output\n"},
        {"a write-protected bank",
         &kContentTool,
         {"s.wav", "ro.fxb"},
         1,
         "orvelune-content: ro.fxb: Permission denied\n"},
        {"a write-protected program",
         &kContentTool,
         {"s.wav", "new.fxb", "ro.fxp"},
         1,
         "orvelune-content: ro.fxp: Permission denied\n"},
        {"a piano bank over its program",
         &kContentTool,
         {"--piano-bank", "p.fxp", "p.fxp"},
         1,
         input("p.fxp"),
         false,
         config},
        {"a piano bank over the content records",
         &kContentTool,
         {"--piano-bank", records},
         1,
         input(records),
         false,
         config},
        {"a piano bank over a content archive",
         &kContentTool,
         {"--piano-bank", "content/Orvelune Grand.zov"},
         1,
         input("content/Orvelune Grand.zov"),
         false,
         config},
        {"a sound font as its own licence notice",
         &kContentTool,
         {"--soundfont", "out/Sound Font License.txt", "out"},
         1,
         input("out/Sound Font License.txt")},
    };
    for (const Mistake& mistake : mistakes)
        expectOneLineAndNothingWritten(folder, mistake);
}

// What the engine cannot play is said before anything is written: a
// folder for a sound font or a sample, a file of another kind, an empty
// file, an encoding the engine does not play, a loop past the sample's end.
TEST(OrveluneContentOutputs, WhatCannotPlayIsSaidAndNothingWritten)
{
    orvtest::TempFolder folder;
    makeSine(folder, "s.wav", "-b 16");
    makeSine(folder, "ima.wav", "-e ima-adpcm");
    makeSine(folder, "ulaw.wav", "-e u-law");
    makeMidi(folder, "a4", "a4.mid");
    writeFile(folder.at("empty.wav"), "");
    fs::create_directories(folder.at("dir"));

    const auto line = [&](const std::string& name, const std::string& what)
    { return "orvelune-content: " + name + ": " + what + "\n"; };
    const Mistake mistakes[] = {
        {"a folder as the sound font", &kContentTool, {"--soundfont", "dir", "out"}, 1, line("dir", "is a folder")},
        {"a folder as the sample", &kContentTool, {"dir", "x.fxb", "x.fxp"}, 1, line("dir", "is a folder")},
        {"a MIDI file as the sample",
         &kContentTool,
         {"a4.mid", "x.fxb", "x.fxp"},
         1,
         line("a4.mid", "not a sample file (WAVE, AIFF or AIFC)")},
        {"an empty file as the sample",
         &kContentTool,
         {"empty.wav", "x.fxb", "x.fxp"},
         1,
         line("empty.wav", "is empty")},
        {"an IMA-ADPCM sample",
         &kContentTool,
         {"ima.wav", "x.fxb", "x.fxp"},
         1,
         line("ima.wav", "its encoding IMA-ADPCM is not supported: the engine plays PCM and 32-bit float samples")},
        {"a mu-law sample",
         &kContentTool,
         {"ulaw.wav", "x.fxb"},
         1,
         line("ulaw.wav", "its encoding \xC2\xB5-law is not supported: the engine plays PCM and 32-bit float samples")},
        {"a loop past the sample's end",
         &kContentTool,
         {"--loop", "0", "99999999", "s.wav", "x.fxb", "x.fxp"},
         1,
         line("s.wav", "--loop end 99999999 lies past the sample's last frame 176399")},
        {"a loop ending one frame past it",
         &kContentTool,
         {"--loop", "10", "176400", "s.wav", "x.fxb"},
         1,
         line("s.wav", "--loop end 176400 lies past the sample's last frame 176399")},
    };
    for (const Mistake& mistake : mistakes)
        expectOneLineAndNothingWritten(folder, mistake);

    // The loop that ends on the last frame is the sample's whole length.
    const orvtest::ScopedCurrentFolder here(folder.path());
    const hosttest::Outcome whole = hosttest::run(kContentTool, {"--loop", "0", "176399", "s.wav", "x.fxb"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(fs::exists(folder.at("x.fxb")));
}

// Every file the content tool writes is written as the host writes its
// output: a symbolic link has its target written and stays a link, and an
// existing file keeps its permissions (a private one stays private), in
// each of the three forms.
TEST(OrveluneContentOutputs, ALinkHasItsTargetWrittenAndAFileKeepsItsPermissions)
{
    orvtest::TempFolder folder;
    makeSine(folder, "s.wav", "-b 16");
    const std::string makeFont = "python3 " + std::string(ORV_SOURCE_DIR) + "/tools/tests/data/make_soundfont.py '" +
                                 folder.at("font.sf2") + "'";
    ASSERT_EQ(std::system(makeFont.c_str()), 0) << makeFont;
    fs::create_directories(folder.at("private"));
    fs::create_directories(folder.at("out/Orvelune Content"));
    // No content recorded: --piano-bank plays the content built beside the
    // bundle.
    fs::create_directories(folder.at("config"));
    const orvtest::ScopedEnv config("XDG_CONFIG_HOME", folder.at("config").c_str());

    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        // Each output given as a link, and the private file it leads to.
        std::vector<std::pair<std::string, std::string>> links;
        // The files record the place they were given (banks and programs do).
        bool recordPlace;
    };
    const Case cases[] = {
        {"a bank and its program",
         {"s.wav", "bank.fxb", "program.fxp"},
         {{"bank.fxb", "private/bank.fxb"}, {"program.fxp", "private/program.fxp"}},
         true},
        {"a piano bank", {"--piano-bank", "piano.fxb"}, {{"piano.fxb", "private/piano.fxb"}}, true},
        {"a sound font's notice and archive",
         {"--soundfont", "font.sf2", "out"},
         {{"out/Sound Font License.txt", "private/notice.txt"},
          {"out/Orvelune Content/Orvelune Grand.zov", "private/grand.zov"}},
         false},
    };
    const fs::perms privateFile = fs::perms::owner_read | fs::perms::owner_write;
    // A file names a place as text, or in hexadecimal digits broken into
    // lines inside a piano bank's state.
    const auto namesPlace = [](const std::string& bytes, const std::string& place)
    {
        std::string hex, digitsOnly;
        for (const unsigned char c : place)
        {
            const char digits[] = "0123456789ABCDEF";
            hex += {digits[c >> 4], digits[c & 15]};
        }
        for (const char c : bytes)
            if (c != '\r' && c != '\n' && c != '\t' && c != ' ')
                digitsOnly += c;
        return bytes.find(place) != std::string::npos || digitsOnly.find(hex) != std::string::npos;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const auto& [link, target] : c.links)
        {
            writeFile(folder.at(target), "old");
            fs::permissions(folder.at(target), privateFile);
            fs::create_symlink(folder.at(target), folder.at(link));
        }
        const orvtest::ScopedCurrentFolder here(folder.path());
        const hosttest::Outcome outcome = hosttest::run(kContentTool, c.arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out, "");
        for (const auto& [link, target] : c.links)
        {
            SCOPED_TRACE(link);
            EXPECT_TRUE(fs::is_symlink(folder.at(link)));
            const std::string written = bytesOf(folder.at(target));
            EXPECT_GT(written.size(), 3u);
            EXPECT_EQ(namesPlace(written, folder.at(link)), c.recordPlace);
            EXPECT_EQ(fs::status(folder.at(target)).permissions(), privateFile);
        }
    }
}

// A file the content tool cannot write as the host would (its folder is
// missing) writes nothing, neither the other output of the form. --help
// anywhere shows the usage; a file name that is an option is a usage error.
// Nothing in the folder is new, changed or gone.
TEST(OrveluneContentOutputs, AMissingFolderOrAnOptionForAFileWritesNothing)
{
    orvtest::TempFolder folder;
    makeSine(folder, "s.wav", "-b 16");
    fs::create_directories(folder.at("config"));
    const auto noFolder = [&](const std::string& file, const std::string& missing)
    { return "orvelune-content: " + file + ": no such folder: " + folder.at(missing) + "\n"; };
    const Mistake mistakes[] = {
        {"a bank in a missing folder", &kContentTool, {"s.wav", "gone/x.fxb"}, 1, noFolder("gone/x.fxb", "gone")},
        {"a program in a missing folder",
         &kContentTool,
         {"s.wav", "x.fxb", "gone/x.fxp"},
         1,
         noFolder("gone/x.fxp", "gone")},
        {"a piano bank in a missing folder",
         &kContentTool,
         {"--piano-bank", "gone/deeper/p.fxb"},
         1,
         noFolder("gone/deeper/p.fxb", "gone/deeper"),
         false,
         folder.at("config")},
    };
    for (const Mistake& mistake : mistakes)
        expectOneLineAndNothingWritten(folder, mistake);

    struct Call
    {
        std::vector<std::string> arguments;
        int status;
        std::string start;  // of standard output for the usage, else of standard error
    };
    const Call calls[] = {
        {{"--piano-bank", "--help"}, 0, "usage: orvelune-content "},
        {{"--help", "x"}, 0, "usage: orvelune-content "},
        {{"s.wav", "x.fxb", "-h"}, 0, "usage: orvelune-content "},
        {{"--piano-bank", "--bank.fxb"}, 2, "orvelune-content: unknown option --bank.fxb; try --help\n"},
        {{"--piano-bank", "p.fxb", "-p.fxp"}, 2, "orvelune-content: unknown option -p.fxp; try --help\n"},
        {{"--soundfont", "font.sf2", "--out"}, 2, "orvelune-content: unknown option --out; try --help\n"},
        {{"s.wav", "-x.fxb"}, 2, "orvelune-content: unknown option -x.fxb; try --help\n"},
    };
    const orvtest::ScopedCurrentFolder here(folder.path());
    const orvtest::ScopedEnv config("XDG_CONFIG_HOME", folder.at("config").c_str());
    for (const Call& call : calls)
    {
        std::string typed;
        for (const std::string& argument : call.arguments)
            typed += " " + argument;
        SCOPED_TRACE(typed);
        const std::map<std::string, std::string> before = snapshot(folder.path());
        const hosttest::Outcome outcome = hosttest::run(kContentTool, call.arguments);
        EXPECT_EQ(outcome.status, call.status);
        const std::string& said = call.status == 0 ? outcome.out : outcome.err;
        EXPECT_EQ(said.rfind(call.start, 0), 0u) << said;
        EXPECT_EQ(call.status == 0 ? outcome.err : outcome.out, "");
        EXPECT_EQ(changes(before, snapshot(folder.path())), "");
    }
}

// A copy of the built bundle under folder: its Info.plist and resources
// copied, its shared object reached through a link to the built one.
void copyBundle(const orvtest::TempFolder& folder, const std::string& name)
{
    const fs::path contents = fs::path(folder.at(name)) / "Contents";
    fs::create_directories(contents);
    fs::copy_file(fs::path(ORV_PLUGIN_BUNDLE) / "Contents" / "Info.plist", contents / "Info.plist");
    fs::copy(fs::path(ORV_PLUGIN_BUNDLE) / "Contents" / "Resources", contents / "Resources",
             fs::copy_options::recursive);
    fs::create_directory_symlink(fs::path(ORV_PLUGIN_BUNDLE) / "Contents" / "Linux", contents / "Linux");
}

// orvelune-host refuses as its output every file the render reads, those it
// reads while it loads and then closes among them: the bundle's own files
// and the user's content records. A content archive damaged inside its
// sample data is named as the archive.
TEST(OrveluneHostOutputs, EveryFileTheRenderReadsIsRefusedAndADamagedArchiveNamed)
{
    orvtest::TempFolder folder;
    makeMidi(folder, "a4", "a4.mid");
    // Each case has a bundle and content records of its own: a host that
    // wrote over one of them spoils no other case.
    for (const char* name : {"A", "B", "C", "D"})
        copyBundle(folder, std::string(name) + ".component");
    const std::vector<std::string> built = {builtArchive("Orvelune Grand"), builtArchive("Orvelune Grand Bright")};
    for (const char* config : {"rec1", "rec2", "rec3", "rec4"})
        recordArchives(folder.at(config), built);
    const std::string records = std::string(kContentDomain) + ".plist";
    fs::create_hard_link(folder.at("C.component/Contents/Info.plist"), folder.at("plist.wav"));
    fs::create_symlink("rec2/" + records, folder.at("records.wav"));
    // The second model's archive damaged in the middle, where its samples'
    // data lies; its program and directory are whole.
    std::string damaged = bytesOf(built[1]);
    std::fill(damaged.begin() + long(damaged.size() / 2), damaged.begin() + long(damaged.size() / 2) + 200000, 'Z');
    fs::create_directories(folder.at("damaged"));
    writeFile(folder.at("damaged/Orvelune Grand Bright.zov"), damaged);
    // This render gets as far as the library's start-up, which keeps the
    // plug-in's own settings in its folder below the records: outside the
    // folder that must stay untouched.
    orvtest::TempFolder settings;
    recordArchives(settings.at("config"), {built[0], folder.at("damaged/Orvelune Grand Bright.zov")});

    const auto input = [](const std::string& name)
    { return "orvelune-host: " + name + ": is also an input file: choose another output\n"; };
    const auto render = [](const std::string& bundle, const std::string& output) {
        return std::vector<std::string>{"--quiet", "--bundle", bundle + ".component", "a4.mid", output};
    };
    const Mistake mistakes[] = {
        {"the bundle's Info.plist", &kHostTool, render("A", "A.component/Contents/Info.plist"), 1,
         input("A.component/Contents/Info.plist"), false, folder.at("rec1")},
        {"a resource of the bundle", &kHostTool, render("B", "B.component/Contents/Resources/Orvelune Presets.xml"), 1,
         input("B.component/Contents/Resources/Orvelune Presets.xml"), false, folder.at("rec1")},
        {"a hard link to the bundle's Info.plist", &kHostTool, render("C", "plist.wav"), 1, input("plist.wav"), false,
         folder.at("rec1")},
        {"the content records", &kHostTool, render("D", "rec1/" + records), 1, input("rec1/" + records), false,
         folder.at("rec1")},
        {"a link to the content records", &kHostTool, render("D", "records.wav"), 1, input("records.wav"), false,
         folder.at("rec2")},
        {"the content records, a sound asked for",
         &kHostTool,
         {"--quiet", "--bundle", "D.component", "--sound", "1/Soft", "a4.mid", "rec3/" + records},
         1,
         input("rec3/" + records),
         false,
         folder.at("rec3")},
        {"an archive damaged inside its sample data", &kHostTool, render("D", "out.wav"), 1,
         "orvelune-host: " + folder.at("damaged/Orvelune Grand Bright.zov") + ": damaged, or not a content archive",
         true, settings.at("config")},
        // "-" with standard output sent into an input by the shell, as
        // `cat f >> f` is refused.
        {"standard output appended to the MIDI file",
         &kShell,
         {"-c", "exec \"$0\" --quiet --bundle D.component a4.mid - >> a4.mid", kHostTool},
         1,
         "orvelune-host: standard output: is also an input file: choose another output\n",
         false,
         folder.at("rec4")},
        {"standard output appended to the content records",
         &kShell,
         {"-c", "exec \"$0\" --quiet --bundle D.component a4.mid - >> rec4/" + records, kHostTool},
         1,
         "orvelune-host: standard output: is also an input file: choose another output\n",
         false,
         folder.at("rec4")},
    };
    for (const Mistake& mistake : mistakes)
        expectOneLineAndNothingWritten(folder, mistake);
}

// A mono 16-bit sine in the extensible form, whose sub-format is guid.
std::string extensibleSine(const std::string& guid)
{
    const std::string plain = testsupport::sineWaveBytes(440.0, 4800);
    const auto put = [](std::string& bytes, uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(char(value >> (8 * i)));
    };
    std::string format = plain.substr(20, 16);  // tag to bits
    format[0] = char(0xFE);
    format[1] = char(0xFF);
    put(format, 22, 2);
    put(format, 16, 2);
    put(format, 4, 4);
    format += guid;
    std::string bytes = "RIFF";
    put(bytes, uint32_t(4 + 8 + format.size() + plain.size() - 36), 4);
    bytes += "WAVEfmt ";
    put(bytes, uint32_t(format.size()), 4);
    return bytes + format + plain.substr(36);
}

// Sample files that play nothing, as a user meets them: a header that
// gives the sample rate 0 or one no recording has, a data chunk with no
// sound, a file of another kind, random bytes, an empty file, a folder; a
// header with channels, a sample size or an encoding the engine does not
// play, or cut short inside it.
void makeUnplayableSamples(const orvtest::TempFolder& folder)
{
    const std::string sine = testsupport::sineWaveBytes(440.0, 4800);
    // The "fmt " fields of the sine: channels at 22, rate at 24, bits at 34.
    const auto patched = [&sine](size_t at, const std::string& bytes)
    { return sine.substr(0, at) + bytes + sine.substr(at + bytes.size()); };
    writeFile(folder.at("rate4g.wav"), patched(24, std::string(4, char(0xFF))));
    writeFile(folder.at("nochannels.wav"), patched(22, std::string(2, '\0')));
    writeFile(folder.at("ffffchannels.wav"), patched(22, std::string(2, char(0xFF))));
    writeFile(folder.at("bits0.wav"), patched(34, std::string(2, '\0')));
    writeFile(folder.at("cut30.wav"), sine.substr(0, 30));
    // An ambisonic B-format sample: PCM under a GUID of its own.
    writeFile(folder.at("ambisonic.wav"),
              extensibleSine(std::string("\x01\x00\x00\x00\x21\x07\xD3\x11\x86\x44\xC8\xC1\xCA\x00\x00\x00", 16)));
    const std::string six = "sox -n -r 44100 -c 6 -b 16 '" + folder.at("six.wav") + "' synth 1 sine 440";
    ASSERT_EQ(std::system(six.c_str()), 0) << six;
    writeFile(folder.at("rate0.wav"), testsupport::sineWaveBytes(440.0, 4800, 0));
    writeFile(folder.at("nodata.wav"), testsupport::sineWaveBytes(440.0, 0));
    std::string noise;
    for (int i = 0; i < 1000; ++i)
        noise.push_back(char(i * 37 % 251));
    writeFile(folder.at("noise.wav"), noise);
    writeFile(folder.at("empty.wav"), "");
    fs::create_directories(folder.at("folder.wav"));
}

// One mistake per item as the host meets it, each one line in words, exit
// 1 and no output: a sample that plays nothing (said as the content tool
// says it) or a FIFO named as a sample, a piano bank cut short, a region document with another root or
// damaged text (the line where the reading stopped), a MIDI file cut short
// inside its header.
TEST(OrveluneHostMistakes, EachIsOneLineInTheContentToolsWordsAndNothingIsWritten)
{
    orvtest::TempFolder folder;
    makeMidi(folder, "a4", "a4.mid");
    makeSine(folder, "s.wav", "-b 16");
    makeUnplayableSamples(folder);
    // A region document for each sample, playing it over every key.
    const auto regions = [](const std::string& root, const std::string& sample)
    {
        return "<?xml version=\"1.0\"?>\n<" + root + ">\n<region id=\"1\" name=\"all\"><filename>" + sample +
               "</filename><startKey>0</startKey><endKey>127</endKey></region>\n</" + root + ">\n";
    };
    for (const char* sample :
         {"rate0.wav", "nodata.wav", "a4.mid", "noise.wav", "empty.wav", "folder.wav", "s.wav", "rate4g.wav",
          "nochannels.wav", "ffffchannels.wav", "bits0.wav", "cut30.wav", "ambisonic.wav", "six.wav", "fifo.wav"})
        writeFile(folder.at(std::string(sample) + ".xml"), regions("vst-xml", sample));
    ASSERT_EQ(::mkfifo(folder.at("fifo.mid").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(folder.at("fifo.wav").c_str(), 0600), 0);
    fs::create_directories(folder.at("sub"));
    writeFile(folder.at("foo.xml"), regions("foo", "s.wav"));
    writeFile(folder.at("endtag.xml"), "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"all\">\n"
                                       "<filename>s.wav</filename></endKey>\n</region>\n</vst-xml>\n");
    std::string deep = "<?xml version=\"1.0\"?>\r\n<vst-xml>\r\n";
    for (int i = 0; i < 70; ++i)
        deep += "<group>\r\n";
    writeFile(folder.at("deep.xml"), deep);
    // The first 60 bytes of a piano bank, as `head -c 60` leaves them.
    fs::create_directories(folder.at("config"));
    {
        const orvtest::ScopedCurrentFolder here(folder.path());
        const orvtest::ScopedEnv config("XDG_CONFIG_HOME", folder.at("config").c_str());
        ASSERT_EQ(hosttest::run(kContentTool, {"--piano-bank", "piano.fxb"}).status, 0);
    }
    const std::string pianoBank = bytesOf(folder.at("piano.fxb"));
    writeFile(folder.at("t.fxb"), pianoBank.substr(0, 60));
    writeFile(folder.at("ten.mid"), std::string("MThd\0\0\0\6\0\1", 10));

    const auto sample = [&](const std::string& name, const std::string& what)
    { return "orvelune-host: " + folder.at(name) + ": " + what + "\n"; };
    const auto render = [](const std::string& option, const std::string& file) {
        return std::vector<std::string>{option, file, "a4.mid", "out.wav"};
    };
    const Mistake mistakes[] = {
        {"a sample rate of 0", &kHostTool, render("--regions", "rate0.wav.xml"), 1,
         sample("rate0.wav", "the sample rate in its header is 0 Hz: the sample cannot play")},
        {"a sample rate of 0, quietly",
         &kHostTool,
         {"--quiet", "--regions", "rate0.wav.xml", "a4.mid", "out.wav"},
         1,
         sample("rate0.wav", "the sample rate in its header is 0 Hz: the sample cannot play")},
        {"an empty data chunk", &kHostTool, render("--regions", "nodata.wav.xml"), 1,
         sample("nodata.wav", "the sample file holds no sound")},
        {"a MIDI file as a sample", &kHostTool, render("--regions", "a4.mid.xml"), 1,
         sample("a4.mid", "not a sample file (WAVE, AIFF or AIFC)")},
        {"random bytes as a sample", &kHostTool, render("--regions", "noise.wav.xml"), 1,
         sample("noise.wav", "not a sample file (WAVE, AIFF or AIFC)")},
        {"an empty file as a sample", &kHostTool, render("--regions", "empty.wav.xml"), 1,
         sample("empty.wav", "is empty")},
        {"a folder as a sample", &kHostTool, render("--regions", "folder.wav.xml"), 1,
         sample("folder.wav", "is a folder")},
        {"a piano bank cut short", &kHostTool, render("--bank", "t.fxb"), 1,
         "orvelune-host: t.fxb: the bank file is cut short: it holds 60 of the " + std::to_string(pianoBank.size()) +
             " bytes its header names\n"},
        {"a region document of another root", &kHostTool, render("--regions", "foo.xml"), 1,
         "orvelune-host: foo.xml: its root element is \"foo\", not \"vst-xml\"\n"},
        {"an end tag out of place", &kHostTool, render("--regions", "endtag.xml"), 1,
         "orvelune-host: endtag.xml: line 4: Non expected end tag\n"},
        {"elements nested too deep", &kHostTool, render("--regions", "deep.xml"), 1,
         "orvelune-host: deep.xml: line 66: Elements nested too deep\n"},
        {"a MIDI file cut short in its header",
         &kHostTool,
         {"ten.mid", "out.wav"},
         1,
         "orvelune-host: ten.mid: truncated file: 10 of the 14 bytes of its \"MThd\" header present\n"},
        {"a sample of six channels", &kHostTool, render("--regions", "six.wav.xml"), 1,
         sample("six.wav", "the sample has 6 channels: the engine plays one or two")},
        {"a header rate of 4294967295 Hz", &kHostTool, render("--regions", "rate4g.wav.xml"), 1,
         sample("rate4g.wav", "the sample rate in its header is 4294967295 Hz: the engine plays 1 to 768000 Hz")},
        {"a header of 0 channels", &kHostTool, render("--regions", "nochannels.wav.xml"), 1,
         sample("nochannels.wav", "the sample has 0 channels: the engine plays one or two")},
        {"a header of 65535 channels", &kHostTool, render("--regions", "ffffchannels.wav.xml"), 1,
         sample("ffffchannels.wav", "the sample has 65535 channels: the engine plays one or two")},
        {"a header of 0 bits", &kHostTool, render("--regions", "bits0.wav.xml"), 1,
         sample("bits0.wav", "the sample size in its header is 0 bits: the engine plays samples of 1 to 32 bits")},
        {"a sample cut inside its header", &kHostTool, render("--regions", "cut30.wav.xml"), 1,
         sample("cut30.wav", "the sample file is cut short: its header is not whole")},
        {"an extensible sample of another sub-format", &kHostTool, render("--regions", "ambisonic.wav.xml"), 1,
         sample("ambisonic.wav", "its encoding with the sub-format 00000001-0721-11D3-8644-C8C1CA000000 is not "
                                 "supported: the engine plays PCM and 32-bit float samples")},
        {"a FIFO as the MIDI file",
         &kHostTool,
         {"fifo.mid", "out.wav"},
         1,
         "orvelune-host: fifo.mid: is a FIFO, not a regular file\n"},
        // The engine does not open it: no writer is waited for.
        {"a FIFO as a sample", &kHostTool, render("--regions", "fifo.wav.xml"), 1,
         sample("fifo.wav", "is a FIFO, not a regular file")},
        {"\"-\" as the MIDI file",
         &kHostTool,
         {"-", "out.wav"},
         1,
         "orvelune-host: -: the host does not read standard input: name the MIDI file\n"},
        {"a stop while the output FIFO waits for its reader",
         &kHostTool,
         {"--quiet", "--regions", "s.wav.xml", "a4.mid", "fifo.wav"},
         128 + SIGTERM,
         "orvelune-host: stopped, no output written\n",
         false,
         {},
         SIGTERM},
        {"a folder that is no bundle",
         &kHostTool,
         {"--bundle", "sub", "a4.mid", "out.wav"},
         1,
         "orvelune-host: sub: not a bundle folder: it has no Contents folder\n"},
        {"the current folder as the bundle, the output in it",
         &kHostTool,
         {"--bundle", ".", "a4.mid", "s.wav"},
         1,
         "orvelune-host: .: not a bundle folder: it has no Contents folder\n"},
        {"a file as the bundle",
         &kHostTool,
         {"--bundle", "s.wav", "a4.mid", "out.wav"},
         1,
         "orvelune-host: s.wav: is not a folder\n"},
        {"a missing bundle",
         &kHostTool,
         {"--bundle", "gone.component", "a4.mid", "out.wav"},
         1,
         "orvelune-host: gone.component: no such bundle folder\n"},
    };
    for (const Mistake& mistake : mistakes)
        expectOneLineAndNothingWritten(folder, mistake);
}

// The same mistakes as the content tool meets them, each said as the host
// says it and naming each file as it was typed; --soundfont makes OUTDIR
// alone, in a folder that exists; a usage error is one line, as the host's.
TEST(OrveluneContentMistakes, EachIsOneLineInTheHostsWordsAndNothingIsWritten)
{
    orvtest::TempFolder folder;
    makeSine(folder, "s.wav", "-b 16");
    makeUnplayableSamples(folder);
    const std::string makeFont = "python3 " + std::string(ORV_SOURCE_DIR) + "/tools/tests/data/make_soundfont.py '" +
                                 folder.at("font.sf2") + "'";
    ASSERT_EQ(std::system(makeFont.c_str()), 0) << makeFont;
    writeFile(folder.at("plain"), "a file, not a folder");
    fs::create_directories(folder.at("sub"));
    makeMidi(folder, "a4", "a4.mid");
    ASSERT_EQ(::mkfifo(folder.at("fifo.fxp").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(folder.at("fifo.wav").c_str(), 0600), 0);

    const auto said = [](const std::string& line) { return "orvelune-content: " + line + "\n"; };
    const Mistake mistakes[] = {
        {"a sample rate of 0",
         &kContentTool,
         {"rate0.wav", "x.fxb", "x.fxp"},
         1,
         said("rate0.wav: the sample rate in its header is 0 Hz: the sample cannot play")},
        {"an empty data chunk",
         &kContentTool,
         {"nodata.wav", "x.fxb"},
         1,
         said("nodata.wav: the sample file holds no sound")},
        {"random bytes as the sample",
         &kContentTool,
         {"sub/../noise.wav", "x.fxb"},
         1,
         said("sub/../noise.wav: not a sample file (WAVE, AIFF or AIFC)")},
        {"a missing sample", &kContentTool, {"gone.wav", "x.fxb"}, 1, said("gone.wav: sample file not found")},
        {"a FIFO as the sample",
         &kContentTool,
         {"fifo.wav", "x.fxb"},
         1,
         said("fifo.wav: is a FIFO, not a regular file")},
        {"an output folder whose folder is missing",
         &kContentTool,
         {"--soundfont", "font.sf2", "nope/deeper"},
         1,
         said("nope/deeper: no such folder: " + folder.at("nope"))},
        {"the same, with a slash",
         &kContentTool,
         {"--soundfont", "font.sf2", "nope/deeper/"},
         1,
         said("nope/deeper/: no such folder: " + folder.at("nope"))},
        {"a file as the output folder",
         &kContentTool,
         {"--soundfont", "font.sf2", "plain"},
         1,
         said("plain: is not a folder")},
        {"no files", &kContentTool, {}, 2, said("missing SAMPLE.wav and BANK.fxb; try --help")},
        {"a sound font without OUTDIR",
         &kContentTool,
         {"--soundfont", "font.sf2"},
         2,
         said("option --soundfont needs FILE.sf2 and OUTDIR; try --help")},
        {"a piano bank with three files",
         &kContentTool,
         {"--piano-bank", "a.fxb", "b.fxp", "c"},
         2,
         said("option --piano-bank takes BANK.fxb and at most PROGRAM.fxp; try --help")},
        {"a value out of range",
         &kContentTool,
         {"--root-key", "200", "s.wav", "x.fxb"},
         2,
         said("bad value \"200\" for option --root-key: a key 0 to 127; try --help")},
        {"a sample of six channels",
         &kContentTool,
         {"six.wav", "x.fxb", "x.fxp"},
         1,
         said("six.wav: the sample has 6 channels: the engine plays one or two")},
        {"a header rate of 4294967295 Hz",
         &kContentTool,
         {"rate4g.wav", "x.fxb"},
         1,
         said("rate4g.wav: the sample rate in its header is 4294967295 Hz: the engine plays 1 to 768000 Hz")},
        {"a header of 0 channels",
         &kContentTool,
         {"nochannels.wav", "x.fxb"},
         1,
         said("nochannels.wav: the sample has 0 channels: the engine plays one or two")},
        {"a header of 65535 channels",
         &kContentTool,
         {"ffffchannels.wav", "x.fxb"},
         1,
         said("ffffchannels.wav: the sample has 65535 channels: the engine plays one or two")},
        {"a header of 0 bits",
         &kContentTool,
         {"bits0.wav", "x.fxb"},
         1,
         said("bits0.wav: the sample size in its header is 0 bits: the engine plays samples of 1 to 32 bits")},
        {"a sample cut inside its header",
         &kContentTool,
         {"cut30.wav", "x.fxb"},
         1,
         said("cut30.wav: the sample file is cut short: its header is not whole")},
        {"an extensible sample of another sub-format",
         &kContentTool,
         {"ambisonic.wav", "x.fxb"},
         1,
         said("ambisonic.wav: its encoding with the sub-format 00000001-0721-11D3-8644-C8C1CA000000 is not supported: "
              "the engine plays PCM and 32-bit float samples")},
        {"a MIDI file as the piano bank's program",
         &kContentTool,
         {"--piano-bank", "p.fxb", "a4.mid"},
         1,
         said("a4.mid: not a program file (.fxp)")},
        {"a FIFO as the piano bank's program",
         &kContentTool,
         {"--piano-bank", "p.fxb", "fifo.fxp"},
         1,
         said("fifo.fxp: is a FIFO, not a regular file")},
    };
    for (const Mistake& mistake : mistakes)
        expectOneLineAndNothingWritten(folder, mistake);

    // A missing OUTDIR in a folder that exists is made, and only it.
    const orvtest::ScopedCurrentFolder here(folder.path());
    const hosttest::Outcome made = hosttest::run(kContentTool, {"--soundfont", "font.sf2", "sub/new"});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::is_regular_file(folder.at("sub/new/Sound Font License.txt")));
}

// Usage errors of the host and the views tool: one line saying what is
// wrong and where the usage is, exit 2; --help is no error.
TEST(ToolUsage, AMistakeIsOneLineAndHelpIsNoError)
{
    orvtest::TempFolder folder;
    const Mistake mistakes[] = {
        {"host: unknown option",
         &kHostTool,
         {"--loud", "in.mid", "out.wav"},
         2,
         "orvelune-host: unknown option --loud; try --help\n"},
        {"host: one file", &kHostTool, {"in.mid"}, 2, "orvelune-host: missing INPUT.mid or OUTPUT.wav; try --help\n"},
        {"host: missing value",
         &kHostTool,
         {"in.mid", "out.wav", "--bundle"},
         2,
         "orvelune-host: option --bundle needs a value; try --help\n"},
        {"views: unknown option",
         &kViewsTool,
         {"--bogus", "out"},
         2,
         "orvelune-views: unknown option --bogus; try --help\n"},
        {"views: missing value",
         &kViewsTool,
         {"out", "--skin"},
         2,
         "orvelune-views: option --skin needs a value; try --help\n"},
        {"views: no folder", &kViewsTool, {}, 2, "orvelune-views: missing OUTDIR; try --help\n"},
    };
    for (const Mistake& mistake : mistakes)
        expectOneLineAndNothingWritten(folder, mistake);

    for (const std::string* tool : {&kHostTool, &kViewsTool})
    {
        SCOPED_TRACE(*tool);
        const hosttest::Outcome help = hosttest::run(*tool, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("usage: " + fs::path(*tool).filename().string() + " [", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
    }
}

// orvelune-views --content takes the piano's content folder or the folder
// orvelune-content --soundfont wrote it into, and draws the same picture.
TEST(OrveluneViewsContent, TheContentFolderOrTheFolderHoldingItDrawTheSame)
{
    orvtest::TempFolder folder;
    const std::string outer = ORV_PIANO_CONTENT;
    const std::string inner = outer + "/" + piano::kContentFolderName;
    const hosttest::Outcome fromInner =
        hosttest::run(kViewsTool, {"--content", inner, folder.at("inner"), "piano-editor-about"});
    ASSERT_EQ(fromInner.status, 0) << fromInner.err;
    const hosttest::Outcome fromOuter =
        hosttest::run(kViewsTool, {"--content", outer, folder.at("outer"), "piano-editor-about"});
    ASSERT_EQ(fromOuter.status, 0) << fromOuter.err;
    EXPECT_EQ(fromOuter.err.find("orvelune-views:"), std::string::npos) << fromOuter.err;
    EXPECT_EQ(fromOuter.out, folder.at("outer/piano-editor-about.png") + "\n");
    EXPECT_TRUE(bytesOf(folder.at("outer/piano-editor-about.png")) ==
                bytesOf(folder.at("inner/piano-editor-about.png")));
}

// scripts/views.sh --list prints the views' names alone: the build it runs
// first is said only when it fails. Run on a stand-in checkout whose build
// and views program only print.
TEST(ViewsScript, ListPrintsOnlyTheNames)
{
    orvtest::TempFolder folder;
    fs::create_directories(folder.at("checkout/scripts"));
    fs::create_directories(folder.at("checkout/build/release/tools"));
    fs::create_directories(folder.at("bin"));
    fs::copy_file(std::string(ORV_SOURCE_DIR) + "/scripts/views.sh", folder.at("checkout/scripts/views.sh"));
    writeFile(folder.at("checkout/scripts/setup.sh"), "echo 'setup: every package is there'\n");
    const auto executable = [&](const std::string& name, const std::string& text)
    {
        writeFile(folder.at(name), "#!/bin/sh\n" + text);
        fs::permissions(folder.at(name), fs::perms::owner_all);
    };
    executable("checkout/build/release/tools/orvelune-views",
               "[ \"$1\" = --list ] && printf 'view-one\\nview-two\\n'\n");
    const orvtest::ScopedEnv path("PATH", (folder.at("bin") + ":" + std::getenv("PATH")).c_str());
    const std::string script = folder.at("checkout/scripts/views.sh");
    for (const bool builds : {true, false})
    {
        SCOPED_TRACE(builds ? "the build succeeds" : "the build fails");
        executable("bin/cmake", std::string("echo '[1/1] Linking CXX executable tools/orvelune-views'\n") +
                                    (builds ? "exit 0\n" : "echo 'FAILED: tools/orvelune-views' >&2; exit 1\n"));
        const hosttest::Outcome outcome = hosttest::run("/bin/bash", {script, "--list"});
        EXPECT_EQ(outcome.status, builds ? 0 : 1) << outcome.err;
        EXPECT_EQ(outcome.out, builds ? "view-one\nview-two\n" : "");
        if (builds)
            EXPECT_EQ(outcome.err, "");
        else
            EXPECT_NE(outcome.err.find("FAILED: tools/orvelune-views"), std::string::npos) << outcome.err;
    }
}

// --stats counts in words that fit the count, and a stop while the WAVE data
// goes to standard output says that what went there is incomplete.
TEST(OrveluneHostWords, OneVoiceAndAStopOnStandardOutput)
{
    orvtest::TempFolder folder;
    makeMidi(folder, "a4", "a4.mid");
    const std::string output = folder.at("out.wav");
    const hosttest::Outcome stats = hosttest::run(kHostTool, {"--quiet", "--stats", folder.at("a4.mid"), output});
    EXPECT_EQ(stats.status, 0) << stats.err;
    EXPECT_EQ(stats.err, "orvelune-host: " + output + ": at most 1 voice sounding at once, 1 started\n");

    // Ten minutes of audio to standard output, stopped once a megabyte is
    // there.
    bool stopped = false;
    const hosttest::Outcome piped =
        hosttest::run(kHostTool, {"--quiet", "--tail", "600", "--format", "pcm16", folder.at("a4.mid"), "-"},
                      [&](int pid, size_t outBytes)
                      {
                          if (outBytes < 1024 * 1024)
                              return true;
                          ::kill(pid, SIGTERM);
                          stopped = true;
                          return false;
                      });
    ASSERT_TRUE(stopped) << piped.status << " " << piped.err;
    EXPECT_EQ(piped.status, 128 + SIGTERM);
    EXPECT_GE(piped.out.size(), 1024u * 1024u);
    EXPECT_EQ(piped.err, "orvelune-host: stopped: the WAVE data written to standard output is incomplete\n");
}

// A stop signal that was ignored when the host started (nohup) stays
// ignored: the render to standard output goes on, and SIGTERM still stops
// it.
TEST(OrveluneHostWords, ASignalIgnoredAtTheStartDoesNotStopTheRender)
{
    orvtest::TempFolder folder;
    makeMidi(folder, "a4", "a4.mid");
    constexpr size_t kMegabyte = 1024 * 1024;
    size_t atHangUp = 0;
    const orvtest::ScopedIgnoredSignal ignored(SIGHUP);
    const hosttest::Outcome piped =
        hosttest::run(kHostTool, {"--quiet", "--tail", "600", "--format", "pcm16", folder.at("a4.mid"), "-"},
                      [&](int pid, size_t outBytes)
                      {
                          if (atHangUp == 0 && outBytes >= kMegabyte)
                          {
                              ::kill(pid, SIGHUP);
                              atHangUp = outBytes;
                          }
                          if (atHangUp == 0 || outBytes < atHangUp + kMegabyte)
                              return true;
                          ::kill(pid, SIGTERM);
                          return false;
                      });
    ASSERT_GT(atHangUp, 0u);
    EXPECT_EQ(piped.status, 128 + SIGTERM);
    EXPECT_GE(piped.out.size(), atHangUp + kMegabyte);
    EXPECT_EQ(piped.err, "orvelune-host: stopped: the WAVE data written to standard output is incomplete\n");
}

}  // namespace toolmistakes
