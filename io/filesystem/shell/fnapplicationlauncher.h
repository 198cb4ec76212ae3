#pragma once
// FNApplicationLauncher: starts an application given by its native path (an
// executable or a bundle folder) and remembers the process it started, so
// that activating it again does not start a second one while the first
// runs. Windows are not brought to the front here: a running application
// counts as activated.
//
// Not a class of the object model; owned by its creator.

#include <sys/types.h>

#include <cstdint>

#include "io/paths/fnpath.h"

class FNApplicationLauncher
{
public:
    explicit FNApplicationLauncher(const FNPath& application);
    FNApplicationLauncher(const FNApplicationLauncher&) = delete;
    FNApplicationLauncher& operator=(const FNApplicationLauncher&) = delete;

    // True when the application runs (started here) or could be started.
    bool activate();
    // Starts another instance; true on success.
    bool launchNewInstance();
    // The running application, else a start, else a start as a new
    // instance: 0, or the error number of the last step.
    int32_t launch();

    bool isRunning() const;
    const FNPath& getApplication() const { return application; }

private:
    int32_t start();

    FNPath application;
    // The process started last; 0 when none.
    pid_t process = 0;
};
