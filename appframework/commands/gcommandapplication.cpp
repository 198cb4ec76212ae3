/*
 * Keeps one process-wide pointer to the application object; install() swaps it and returns the
 * previous one, so callers can restore it.
 */
#include "appframework/commands/gcommandapplication.h"

#include <utility>

namespace
{

GCommandApplication* installedApplication = nullptr;

}  // namespace

GCommandApplication* GCommandApplication::install(GCommandApplication* application)
{
    return std::exchange(installedApplication, application);
}

GCommandApplication* GCommandApplication::get()
{
    return installedApplication;
}
