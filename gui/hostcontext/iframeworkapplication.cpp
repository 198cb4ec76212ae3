/*
 * Finds the application's framework face by dynamic_cast; no application gives null.
 */
#include "gui/hostcontext/iframeworkapplication.h"

#include "gui/application/uapplication.h"

IFrameworkApplication* IFrameworkApplication::get()
{
    return dynamic_cast<IFrameworkApplication*>(UApplication::get());
}
