/*
 * Holds the one installed services pointer, which is not owned; install() returns the previous one
 * so that a caller can put it back.
 */
#include "appframework/application/iapplicationservices.h"

#include <utility>

namespace
{

IApplicationServices* installedServices = nullptr;

}  // namespace

IApplicationServices* IApplicationServices::get()
{
    return installedServices;
}

IApplicationServices* IApplicationServices::install(IApplicationServices* services)
{
    return std::exchange(installedServices, services);
}
