#include "product/bundle/componententries.h"

#include <mutex>

#include "base/hooks/fstartup.h"
#include "platform/audiounit/componentbase.h"
#include "plugin/view/cauview.h"
#include "product/bundle/vstsampleredit.h"

namespace
{

// The process-wide start-up runs once, on the thread that opens the first
// instance (the host's main thread).
void startLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       static const bool stopRequested = false;
                       runStartupSequence(stopRequested);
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
