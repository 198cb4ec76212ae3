/*
 * Publishes a single static context as the process's host context while the module loads, then
 * answers interface queries by casting it to the base that carries the requested face.
 */
#include "gui/hostcontext/uplugincontext.h"

#include "base/hostclasses/fhostcontext.h"

namespace
{

// Installs the context when the module loads.
struct ContextInstaller
{
    // Calling get() builds the context on first use, so this does not depend on the order of
    // static construction.
    ContextInstaller() { FHostContext::set(static_cast<IHostApplicationObsolete*>(&UPluginContext::get())); }
} contextInstaller;

}  // namespace

UPluginContext& UPluginContext::get()
{
    static UPluginContext context;
    return context;
}

int32_t UPluginContext::queryInterface(const FUID& iid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    // FUnknown goes through one fixed base, so repeated identity queries give the same pointer.
    if (iid == FUnknown::iid || iid == IHostApplication::iid || iid == IHostApplicationObsolete::iid)
        *object = static_cast<IHostApplicationObsolete*>(this);
    else if (iid == IHostApplication2::iid)
        *object = static_cast<IHostApplication2*>(this);
    else if (iid == ISplashDisplay::iid)
        *object = static_cast<ISplashDisplay*>(this);
    else if (iid == IHostClasses::iid)
        *object = static_cast<IHostClasses*>(this);
    else
    {
        *object = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}
