/*
 * Starts the application through PlatformLaunch and judges whether it runs by the process id of
 * the last successful start. activate and launch ask isRunning first, while launchNewInstance goes
 * straight to start, after which only the newer process is watched.
 */
#include "io/filesystem/shell/fnapplicationlauncher.h"

#include "platform/files/platformlaunch.h"

FNApplicationLauncher::FNApplicationLauncher(const FNPath& application) : application(application) {}

bool FNApplicationLauncher::isRunning() const
{
    return PlatformLaunch::isRunning(process);
}

int32_t FNApplicationLauncher::start()
{
    char native[FNPath::kNativeSize];
    application.toNative(native);
    pid_t started = 0;
    const int32_t status = PlatformLaunch::launchApplication(native, {}, &started);
    // A failed start keeps the earlier id, so an instance that is still running goes on counting.
    if (status == 0)
        process = started;
    return status;
}

bool FNApplicationLauncher::activate()
{
    return isRunning() || start() == 0;
}

bool FNApplicationLauncher::launchNewInstance()
{
    return start() == 0;
}

int32_t FNApplicationLauncher::launch()
{
    if (isRunning())
        return 0;
    const int32_t status = start();
    return status == 0 ? 0 : start();
}
