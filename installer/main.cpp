// contentcopier: copies the instrument's content folder from the
// installation volume into a folder the user names, with progress, and
// records the copied files in the preferences.
//
//   contentcopier [destination-folder]
//
// Without an argument the folder is asked for when standard input is a
// terminal. Ctrl-C cancels. Failures are listed on standard error and give
// exit status 1.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <unistd.h>

#include "installer/mywindowcontroller.h"

int main(int argc, char** argv)
{
    // Caught before the prompt, so Ctrl-C there ends the input (a cancel)
    // and Ctrl-C during the copy reaches the Cancel button.
    installer::ProgressDisplay::catchInterrupt();

    installer::Application application;
    installer::BundleInfo bundle(installer::BundleInfo::mainBundlePath());
    installer::LocalizedStrings strings(
        bundle.resourcesPath(),
        installer::LocalizedStrings::preferredLanguages([](const char* name) { return std::getenv(name); }));
    installer::FolderChooser chooser(
        installer::FolderChooser::commandLineAnswer(argc > 1 ? std::optional<std::string>(argv[1]) : std::nullopt,
                                                    std::cin, std::cerr, ::isatty(STDIN_FILENO) == 1));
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
