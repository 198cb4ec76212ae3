// The installer's own stand-ins: bundle information and volumes, localized
// strings, the folder chooser, the progress window and the run loop.

#include <csignal>
#include <map>
#include <optional>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "installer/platform/application.h"
#include "installer/platform/bundleinfo.h"
#include "installer/platform/folderchooser.h"
#include "installer/platform/localizedstrings.h"
#include "installer/platform/progressdisplay.h"
#include "installer/tests/testfolder.h"
#include "testsupport/scopedenv.h"

using namespace installer_test;
using installer::BundleInfo;
using installer::FolderChooser;
using installer::LocalizedStrings;
using installer::ProgressDisplay;

// The mount table is handed in as text, so the cases don't depend on what is mounted on the
// machine that runs them.
TEST(BundleInfo, FindsTheLongestMountPointHoldingThePath)
{
    // Each line is device, mount point, type and options, parted by spaces or, in the tmpfs line,
    // by tabs. The doubled backslash leaves \040 in the text, the octal escape by which a mount
    // table writes a space inside a name. The root stands first, so taking the first match would
    // answer "/" for the paths under /media too. The last line has one field and must be passed
    // over without spoiling the others.
    const std::string table = "/dev/root / ext4 rw,relatime 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "/dev/sr0 /media/u/DISC iso9660 ro 0 0\n"
                              "/dev/sr1 /media/u/DISCO iso9660 ro 0 0\n"
                              "/dev/sdb1 /media/u/My\\040Disc vfat rw 0 0\n"
                              "tmpfs\t/media/u/DISC/Tools/inner\ttmpfs rw 0 0\n"
                              "broken-line-without-mount-point\n";
    // A mount point holds a path when it ends at a whole folder name, not when its letters merely
    // match. /media/u/DISCOTHEQUE starts with the letters of both DISC and DISCO but lies in
    // neither, so "/" is the answer. Tools/Setup.app belongs to DISC because the deeper mount is
    // at Tools/inner. A path that isn't absolute has no mount point, not even the root.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/media/u/DISC/Setup.app", "/media/u/DISC"},
        {"/media/u/DISC/Tools/Setup.app", "/media/u/DISC"},
        {"/media/u/DISCO/Setup.app", "/media/u/DISCO"},
        {"/media/u/DISCOTHEQUE/Setup.app", "/"},
        {"/media/u/My Disc/Setup.app", "/media/u/My Disc"},
        {"/media/u/DISC/Tools/inner/Setup.app", "/media/u/DISC/Tools/inner"},
        {"/Applications/Setup.app", "/"},
        {"relative/Setup.app", ""},
        {"", ""},
    };
    for (const auto& [path, mountPoint] : cases)
    {
        EXPECT_EQ(BundleInfo::mountPointHolding(path, table), mountPoint) << path;
    }
    // "/" has to come from the table as well: where no line mounts it, a path outside /proc gives
    // an empty string.
    EXPECT_EQ(BundleInfo::mountPointHolding("/x/Setup.app", "proc /proc proc rw 0 0\n"), "");
}

TEST(BundleInfo, GivesOnlyStringValuesOfTheInfoDictionary)
{
    TempFolder temp;
    const fs::path bundle = temp.path() / "vol" / "Setup.app";
    // The first argument gives the string entries, the second adds raw entries with an integer, a
    // boolean and an array, to be told apart from strings by their type.
    writeBytes(bundle / "Contents" / "Info.plist", plistOf({{"DefaultsRoot", "com.example.content"}, {"Empty", ""}},
                                                           "\t<key>DefaultsKey</key>\n\t<integer>1</integer>\n"
                                                           "\t<key>DefaultsKey2</key>\n\t<true/>\n"
                                                           "\t<key>List</key>\n\t<array><string>x</string></array>\n"));
    // Here the root stands last, the reverse of the table in the case above, so taking the last
    // match would give "/" instead of the vol folder.
    writeBytes(temp.path() / "mounts",
               "/dev/sr0 " + (temp.path() / "vol").string() + " iso9660 ro 0 0\n/dev/root / ext4 rw 0 0\n");
    const BundleInfo info(bundle.string(), (temp.path() / "mounts").string());
    EXPECT_EQ(info.objectForInfoDictionaryKey("DefaultsRoot"), "com.example.content");
    // An empty string in the dictionary is a value; std::nullopt is kept for keys that give none.
    // Code that merges the two would lose that difference.
    EXPECT_EQ(info.objectForInfoDictionaryKey("Empty"), "");
    // A key whose value has another type is answered just as a missing key is, so a caller gets
    // neither "1" nor "true" as text.
    for (const char* absent : {"DefaultsKey", "DefaultsKey2", "List", "Missing"})
    {
        EXPECT_EQ(info.objectForInfoDictionaryKey(absent), std::nullopt) << absent;
    }
    EXPECT_EQ(info.resourcesPath(), bundle.string() + "/Contents/Resources");
    EXPECT_EQ(info.volumePath(), (temp.path() / "vol").string());

    // No readable Info.plist or mount table: no values, no volume.
    writeBytes(temp.path() / "broken.app" / "Contents" / "Info.plist", "<plist><dict>");
    // The dictionary is cut off and the table doesn't exist, yet the constructor must not throw:
    // both failures show up later, as a missing value and an empty volume path.
    const BundleInfo broken((temp.path() / "broken.app").string(), (temp.path() / "no-such-table").string());
    EXPECT_EQ(broken.objectForInfoDictionaryKey("DefaultsRoot"), std::nullopt);
    EXPECT_EQ(broken.volumePath(), "");
}

TEST(LocalizedStrings, TakesTheLanguageFromTheLocaleVariables)
{
    struct Case
    {
        std::map<std::string, std::string> environment;
        std::vector<std::string> expected;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. The first one that is set and not
    // empty decides alone: an empty LC_ALL lets LANG speak, while POSIX in LC_ALL gives plain
    // English although LANG says German. What follows "." or "@" is cut off, then the country, so
    // fr_FR@euro becomes fr_FR, fr and the closing en. en_GB shows that en isn't listed twice.
    const std::vector<Case> cases = {
        {{}, {"en"}},
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de", "en"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR@euro"}}, {"fr_FR", "fr", "en"}},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr"}, {"LC_ALL", "ja_JP.eucJP"}}, {"ja_JP", "ja", "en"}},
        {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, {"de_DE", "de", "en"}},
        {{{"LANG", "C.UTF-8"}}, {"en"}},
        {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, {"en"}},
        {{{"LANG", "en_GB.UTF-8"}}, {"en_GB", "en"}},
    };
    for (const Case& c : cases)
    {
        // Answers as getenv(3) does, with a null pointer for an unset name, but from the case's
        // own map, so the real environment plays no part. The pointer stays good because the map
        // outlives the call.
        const auto getenv = [&](const char* name) -> const char*
        {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(LocalizedStrings::preferredLanguages(getenv), c.expected);
    }
}

TEST(LocalizedStrings, AnswersFromTheFirstLanguageThatHasTheTable)
{
    TempFolder temp;
    const fs::path resources = temp.path() / "Resources";
    // The German table lacks "Only English", and the French folder below holds a table of another
    // name. These two gaps tell a missing key from a missing table.
    writeBytes(resources / "de.lproj" / "Localizable.strings", plistOf({{"Window Title", "Inhalt wird installiert"}}));
    writeBytes(resources / "en.lproj" / "Localizable.strings",
               plistOf({{"Window Title", "Installing Content"}, {"Only English", "English"}}));
    writeBytes(resources / "fr.lproj" / "Other.strings", plistOf({{"Window Title", "Autre"}}));

    // Neither fr_FR nor fr has a Localizable table, so the search goes on to de and stops there.
    // From then on a key missing in German isn't looked up in English: the caller's fallback comes
    // back or, when that is empty, the key itself.
    const LocalizedStrings german(resources.string(), {"fr_FR", "fr", "de", "en"});
    EXPECT_EQ(german.localizedStringForKey("Window Title", ""), "Inhalt wird installiert");
    EXPECT_EQ(german.localizedStringForKey("Only English", ""), "Only English");
    EXPECT_EQ(german.localizedStringForKey("Only English", "fallback"), "fallback");
    EXPECT_EQ(german.localizedStringForKey("Window Title", "", "Other"), "Autre");

    const LocalizedStrings english(resources.string(), {"en"});
    EXPECT_EQ(english.localizedStringForKey("Only English", ""), "English");

    // With no resources folder there is no table at all, and the key is still a usable answer. The
    // first language name holds a path, and it must not bring up the German text from the folder
    // next door.
    const LocalizedStrings none((temp.path() / "nowhere").string(), {"../Resources/de", "en"});
    EXPECT_EQ(none.localizedStringForKey("Window Title", ""), "Window Title");
}

TEST(FolderChooser, MakesTheAnswerAnAbsoluteFolderOrCancels)
{
    TempFolder temp;
    writeBytes(temp.path() / "file", "x");
    fs::create_directories(temp.path() / "folder");
    const std::string base = temp.path().string();
    struct Case
    {
        std::optional<std::string> answer;
        bool canCreate;
        int result;
        std::string directory;
    };
    // The two cases for "/new" share one scratch folder, and their order matters: the second
    // expects 0 because the folder still isn't there. Accepting a new folder therefore must not
    // create it; that is left to whoever uses the answer. Slashes at the end are dropped, but
    // "///" keeps one, as an empty name would no longer mean the root.
    const std::vector<Case> cases = {
        {base + "/folder", true, 1, base + "/folder"},
        {base + "/folder//", true, 1, base + "/folder"},
        {base + "/new", true, 1, base + "/new"},
        {base + "/new", false, 0, ""},
        {base + "/file", true, 0, ""},
        {"/", true, 1, "/"},
        {"///", true, 1, "/"},
        {"", true, 0, ""},
        {std::nullopt, true, 0, ""},
    };
    for (const Case& c : cases)
    {
        std::string shownTitle;
        // The function stands in for the user: it notes the title it was shown and gives the
        // case's answer at once. An empty optional is a cancel.
        FolderChooser chooser(
            [&](const std::string& title)
            {
                shownTitle = title;
                return c.answer;
            });
        chooser.setTitle("Pick one");
        chooser.setCanCreateDirectories(c.canCreate);
        EXPECT_EQ(chooser.runModal(), c.result) << c.answer.value_or("<none>");
        // After a 0 the folder isn't looked at, so these cases promise nothing about its value
        // then.
        if (c.result == 1)
        {
            EXPECT_EQ(chooser.directory(), c.directory);
        }
        EXPECT_EQ(shownTitle, "Pick one");
    }

    // A refused answer says why; a cancel says nothing.
    const std::vector<std::pair<std::optional<std::string>, std::string>> refusals = {
        {base + "/file", base + "/file: not a folder"},
        {base + "/folder", ""},
        {std::nullopt, ""},
    };
    // Both the accepted folder and the cancel leave the refusal empty, so the text alone can't
    // tell them apart; the result of runModal() does.
    for (const auto& [answer, refusal] : refusals)
    {
        FolderChooser chooser([&](const std::string&) { return answer; });
        chooser.setCanCreateDirectories(true);
        chooser.runModal();
        EXPECT_EQ(chooser.refusal(), refusal) << answer.value_or("<none>");
    }

    // The second argument is the folder a relative name starts from. With "/" as that folder the
    // join must not double the slash, and an absolute name ignores it.
    EXPECT_EQ(FolderChooser::absoluteFolderPath("dest/", "/home/u"), "/home/u/dest");
    EXPECT_EQ(FolderChooser::absoluteFolderPath("dest", "/"), "/dest");
    EXPECT_EQ(FolderChooser::absoluteFolderPath("/abs/x/", "/home/u"), "/abs/x");
}

TEST(FolderChooser, AnswersFromTheArgumentOrATerminalPrompt)
{
    struct Case
    {
        std::optional<std::string> argument;
        std::string input;
        bool interactive;
        std::optional<std::string> answer;
        std::string prompt;
    };
    // A given argument wins, and no prompt is printed even at a terminal. Otherwise one line is
    // read, spaces kept, and a last line without a newline still counts. Just pressing Enter gives
    // an empty string, while the end of input gives no answer; the chooser takes both as a cancel.
    // Without a terminal the waiting input is left alone.
    const std::vector<Case> cases = {
        {"/given", "/typed\n", true, "/given", ""},
        {std::nullopt, "/typed path\n/second\n", true, "/typed path", "Title: "},
        {std::nullopt, "/typed", true, "/typed", "Title: "},
        {std::nullopt, "\n", true, "", "Title: "},
        {std::nullopt, "", true, std::nullopt, "Title: "},
        {std::nullopt, "/typed\n", false, std::nullopt, ""},
    };
    for (const Case& c : cases)
    {
        std::istringstream in(c.input);
        std::ostringstream prompt;
        const auto answer = FolderChooser::commandLineAnswer(c.argument, in, prompt, c.interactive);
        EXPECT_EQ(answer("Title"), c.answer) << c.input;
        EXPECT_EQ(prompt.str(), c.prompt) << c.input;
    }
}

TEST(FolderChooser, ExpandsATildeAsTheShellDoes)
{
    // An empty user name asks for the home of whoever runs the program. Passing the lookup in
    // keeps the accounts of the machine out of the cases.
    const FolderChooser::HomeLookup homes = [](const std::string& user) -> std::optional<std::string>
    {
        if (user.empty())
            return "/home/me";
        if (user == "ann")
            return "/home/ann";
        if (user == "root")
            return "/";
        return std::nullopt;
    };
    // Only a "~" at the very start is expanded, up to the first slash. With "/" as root's home,
    // ~root/x must give /x, not //x. A user the lookup doesn't know leaves the text as typed, as a
    // shell does.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"~", "/home/me"},
        {"~/", "/home/me/"},
        {"~/Orvelune Content", "/home/me/Orvelune Content"},
        {"~ann/x", "/home/ann/x"},
        {"~ann", "/home/ann"},
        {"~root/x", "/x"},
        {"~nobody-known/x", "~nobody-known/x"},
        {"a/~/b", "a/~/b"},
        {"/abs/~", "/abs/~"},
        {"", ""},
    };
    for (const auto& [typed, expanded] : cases)
        EXPECT_EQ(FolderChooser::expandHome(typed, homes), expanded) << typed;

    // The prompt expands with the running user's $HOME; an argument is taken
    // as the shell left it.
    orvtest::ScopedEnv home("HOME", "/home/tester");
    std::istringstream in("~/typed\n");
    std::ostringstream prompt;
    EXPECT_EQ(FolderChooser::commandLineAnswer(std::nullopt, in, prompt, true)("Title"), "/home/tester/typed");
    EXPECT_EQ(FolderChooser::commandLineAnswer("~/given", in, prompt, true)("Title"), "~/given");
}

TEST(ProgressDisplay, PassesEveryChangeInOrderAndKeepsTheState)
{
    std::vector<ProgressDisplay::Event> events;
    ProgressDisplay window([&](const ProgressDisplay::Event& event) { events.push_back(event); });
    EXPECT_TRUE(window.cancelButton().isEnabled());
    EXPECT_TRUE(window.quitButton().isEnabled());
    EXPECT_FALSE(window.isVisible());

    window.setTitle("T");
    window.quitButton().setEnabled(false);
    window.progressBar().setMaxValue(3048);
    window.infoTextField().setStringValue("/d/a");
    window.progressBar().incrementBy(1000);
    window.progressBar().incrementBy(1024);
    window.orderFront();
    window.cancelButton().setEnabled(false);

    using C = ProgressDisplay::Control;
    // Eight changes were made above, so eight events are due: neither building the window nor
    // reading its state may send one.
    const std::vector<C> order = {C::Title,     C::QuitEnabled, C::MaxValue, C::InfoText,
                                  C::Increment, C::Increment,   C::Front,    C::CancelEnabled};
    ASSERT_EQ(events.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(events[i].control, order[i]) << i;
    // The event carries the step, not the sum, so a listener has to add up for itself. The bar
    // keeps the sum: 1000 + 1024 = 2024.
    EXPECT_EQ(events[4].number, 1000);
    EXPECT_EQ(window.title(), "T");
    EXPECT_EQ(window.infoTextField().stringValue(), "/d/a");
    EXPECT_EQ(window.progressBar().doubleValue(), 2024);
    EXPECT_EQ(window.progressBar().maxValue(), 3048);
    EXPECT_FALSE(window.cancelButton().isEnabled());
    EXPECT_FALSE(window.quitButton().isEnabled());
    EXPECT_TRUE(window.isVisible());
}

namespace
{

// What a window drawn into a pipe shows while script works on it.
std::string drawnBy(const std::function<void(ProgressDisplay&)>& script)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "(no pipe)";
    {
        // The window has its own scope so that it is gone before the writing end is closed.
        // Nothing reads until the script is done, so what it draws must fit in the pipe's buffer
        // or the write would block for good.
        ProgressDisplay window({}, pipeFds[1]);
        script(window);
    }
    ::close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    // The loop ends when read() gives 0, which happens once no writing end is open; with the close
    // above left out it would wait forever.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, n);
    ::close(pipeFds[0]);
    return output;
}

}  // namespace

TEST(ProgressDisplay, DrawsTitleBarBytesAndPercentageInATerminal)
{
    const std::string output = drawnBy(
        [](ProgressDisplay& window)
        {
            window.setTitle("Installing Content");
            // 5368709120 is more than 32 bits can count, so the line also shows that large totals
            // come out whole.
            window.progressBar().setMaxValue(5368709120.0);
            window.progressBar().setDoubleValue(1342177280.0);  // not shown before orderFront
            window.orderFront();
            window.progressBar().setDoubleValue(2684354560.0);
            window.close();
            window.progressBar().setDoubleValue(5368709120.0);  // not drawn once closed
        });
    // The bar has 30 cells and part cells are dropped: a quarter is 7.5, drawn as 7, and a half is
    // 15. Each drawing starts with a carriage return and ends with the code that clears the rest
    // of the line, so it replaces the one before. Closing adds the newline that leaves the cursor
    // below the bar.
    EXPECT_EQ(output, "Installing Content\n"
                      "\r[#######-----------------------] 1342177280 of 5368709120 bytes  25%\x1b[K"
                      "\r[###############---------------] 2684354560 of 5368709120 bytes  50%\x1b[K"
                      "\n");
}

// As the installer shows it: the window comes up before the content is
// sized, and the first bar drawn already holds the real total.
TEST(ProgressDisplay, TheFirstBarShowsTheRealTotal)
{
    const std::string output = drawnBy(
        [](ProgressDisplay& window)
        {
            window.setTitle("Installing Content");
            window.progressBar().setDoubleValue(0);
            window.orderFront();
            window.infoTextField().setStringValue("sizing");
            window.progressBar().setMaxValue(3048);
            window.progressBar().setDoubleValue(3048);
            window.close();
        });
    // No bar appears while the total is unknown, although the window is up and has a value of 0.
    // Setting the total draws the first one, and the info text isn't drawn in a terminal.
    EXPECT_EQ(output, "Installing Content\n"
                      "\r[------------------------------] 0 of 3048 bytes  0%\x1b[K"
                      "\r[##############################] 3048 of 3048 bytes  100%\x1b[K"
                      "\n");
}

TEST(ProgressDisplay, CtrlCTermAndHangUpSetTheFlagAndTheOldHandlersReturn)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signal);
        // The word struct is needed because sigaction is a function's name too; the empty braces
        // zero the fields.
        struct sigaction before
        {
        };
        ASSERT_EQ(::sigaction(signal, nullptr, &before), 0);
        ProgressDisplay::catchInterrupt();
        // From the second signal on this also shows that the flag raised in the turn before has
        // been cleared.
        EXPECT_FALSE(ProgressDisplay::interruptRequested());
        // raise() returns after the handler has run, so the flag can be read on the next line
        // without waiting. Were no handler in place, the signal's default action would end the
        // whole test program.
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(ProgressDisplay::interruptRequested());
        ProgressDisplay::releaseInterrupt();
        struct sigaction after
        {
        };
        ASSERT_EQ(::sigaction(signal, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

TEST(Application, TheFirstRequestToEndWins)
{
    installer::Application application;
    int idleCalls = 0;
    // The second call must not replace the 3 with 0. Ending is a request, not a jump: the idle
    // function runs to its end, and the loop stops before calling it again, hence the count of 1.
    const int status = application.run(
        [&]
        {
            ++idleCalls;
            application.terminate(3);
            application.terminate(0);
        },
        std::chrono::milliseconds(1));
    EXPECT_EQ(status, 3);
    EXPECT_EQ(idleCalls, 1);
    EXPECT_TRUE(application.isTerminating());
    // The first status outlasts the loop too: a later request changes nothing, and another run()
    // returns 3 straight away instead of waiting.
    application.terminate(5);
    EXPECT_EQ(application.run(), 3);
}
