#include "effects/ambience/ambienceregistration.h"

#include "effects/ambience/ambience.h"
#include "effects/base/vseffectregistry.h"
#include "effects/vst/vstfxwrapper.h"

VsEffect* VstFxWrapper::create(const VsEffectRegistry::Entry*)
{
    return new VstFxWrapper(new Ambience(silentHostCallback));
}

void registerAmbienceEffect()
{
    // A function-local static: registered once per process, whichever
    // instrument object comes first.
    static const bool registered =
        VsEffectRegistry::instance().registerEffect("Ambience", &VstFxWrapper::create, 0, -1);
    (void)registered;
}
