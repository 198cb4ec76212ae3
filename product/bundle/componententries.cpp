#include "product/bundle/componententries.h"

#include <mutex>

#include "base/hooks/fstartup.h"
#include "platform/audiounit/componentbase.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/view/cauview.h"
#include "product/bundle/vstsampleredit.h"

namespace
{

// The process-wide start-up runs once, on the thread that opens the first
// instance (the host's main thread). It also makes the plug-in file system
// in which the content archives are mounted under their identifiers; it
// lives as long as the process.
void startLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       static const bool stopRequested = false;
                       runStartupSequence(stopRequested);
                       if (!FVstFileSystem::getGlobal())
                       {
                           static FVstFileSystem* const contentFileSystem = new FVstFileSystem;
                           contentFileSystem->setFlags(FVstFileSystem::kReadInfoOnMount);
                           FVstFileSystem::setGlobal(contentFileSystem);
                           setActiveFileSystem(contentFileSystem);
                       }
                   });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) OSStatus VstSamplerEditEntry(ComponentParameters* parameters,
                                                                               void* storage)
{
    if (parameters && parameters->what == kComponentOpenSelect)
    {
        const OSStatus status = componentCallGuarded(
            []
            {
                startLibraryOnce();
                return noErr;
            });
        if (status != noErr)
            return status;
    }
    return ComponentEntryPoint<VstSamplerEdit>(parameters, storage);
}

extern "C" __attribute__((visibility("default"))) OSStatus CAUViewEntry(ComponentParameters* parameters, void* storage)
{
    return ComponentEntryPoint<CAUView>(parameters, storage);
}
