#include "product/bundle/componententries.h"

#include <cstdlib>

#include "platform/audiounit/componentbase.h"
#include "plugin/view/cauview.h"
#include "product/bundle/librarystartup.h"
#include "product/bundle/vstsampleredit.h"

namespace
{

// Set by the exit handlers, which run before the loader's unload hooks at
// process exit; a library unloaded while the process goes on finds it
// clear.
bool processEnding = false;

void markProcessEnding()
{
    processEnding = true;
}

// Registered while the library loads, so that it belongs to this library.
const int processEndingHandler = std::atexit(&markProcessEnding);

// The loader's unload hook: the services of the library go with it. At
// process exit the static objects they use are gone already, and the last
// instance has saved what needed saving: nothing is done then.
__attribute__((destructor)) void libraryUnloaded()
{
    if (!processEnding && processEndingHandler == 0)
        shutDownLibrary();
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
                startUpLibrary();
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
