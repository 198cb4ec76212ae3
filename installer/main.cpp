// contentcopier: copies the instrument's content folder from the
// installation volume into a folder the user names, with progress, and
// records the copied files in the preferences.
//
//   contentcopier [DESTINATION-FOLDER]
//   contentcopier --help
//
// Without an argument the folder is asked for when standard input is a
// terminal. Ctrl-C, SIGTERM and SIGHUP cancel (unless ignored when the
// program started). Failures are listed on standard error and give exit
// status 1; a usage error gives 2.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <unistd.h>

#include "installer/mywindowcontroller.h"

namespace
{

constexpr const char* kUsage = "usage: contentcopier [DESTINATION-FOLDER]\n"
                               "       contentcopier --help\n"
                               "\n"
                               "Copies the folder \"Content\" at the root of the volume that holds this program's\n"
                               "bundle (ContentCopier.app) into DESTINATION-FOLDER, which is made when it does not\n"
                               "exist (in a folder that does), and records the copied content files in the\n"
                               "preferences (under $XDG_CONFIG_HOME, by default ~/.config). Without a folder named,\n"
                               "it is asked for at the terminal (\"~\" stands for your home folder there).\n"
                               "Ctrl-C cancels; a file being copied is then left out.\n"
                               "\n"
                               "  --help   this text\n"
                               "  --       the next argument is the folder, even if it starts with \"-\"\n"
                               "\n"
                               "Exit status: 0 all copied and recorded, 1 nothing or not everything installed,\n"
                               "2 usage error.\n";

// What the command line asks for.
struct Arguments
{
    bool help = false;
    std::optional<std::string> destination;
    std::string usageError;  // empty when the line is well formed
};

Arguments parseArguments(int argc, char** argv)
{
    Arguments arguments;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        if (!optionsEnded && argument == "--")
        {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument == "--help")
        {
            arguments.help = true;
            continue;
        }
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
        {
            arguments.usageError = "unknown option " + argument;
            return arguments;
        }
        if (arguments.destination)
        {
            arguments.usageError = "too many arguments: one destination folder only";
            return arguments;
        }
        arguments.destination = argument;
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv)
{
    const Arguments arguments = parseArguments(argc, argv);
    if (!arguments.usageError.empty())
    {
        std::fprintf(stderr, "contentcopier: %s; try --help\n", arguments.usageError.c_str());
        return 2;
    }
    if (arguments.help)
    {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // Caught before the prompt, so Ctrl-C there ends the input (a cancel)
    // and Ctrl-C, SIGTERM or SIGHUP during the copy reach the Cancel button,
    // which removes the file being copied.
    installer::ProgressDisplay::catchInterrupt();

    installer::Application application;
    installer::BundleInfo bundle(installer::BundleInfo::mainBundlePath());
    installer::LocalizedStrings strings(
        bundle.resourcesPath(),
        installer::LocalizedStrings::preferredLanguages([](const char* name) { return std::getenv(name); }));
    installer::FolderChooser chooser(installer::FolderChooser::commandLineAnswer(
        arguments.destination, std::cin, std::cerr, ::isatty(STDIN_FILENO) == 1));
    installer::ProgressDisplay window({}, ::isatty(STDERR_FILENO) == 1 ? STDERR_FILENO : -1);
    orv::PreferenceStore preferences;
    installer::FileManager fileManager;

    MyWindowController controller(
        MyWindowController::Connections{application, bundle, strings, chooser, window, preferences, fileManager});
    controller.awakeFromNib();
    const int status = application.run(
        [&controller]
        {
            if (installer::ProgressDisplay::interruptRequested())
                controller.cancelButtonClicked(nullptr);
        });
    controller.waitForCopyThread();
    window.close();
    installer::ProgressDisplay::releaseInterrupt();

    for (const std::string& failure : controller.failures())
    {
        std::fprintf(stderr, "contentcopier: %s\n", failure.c_str());
    }
    return status;
}
