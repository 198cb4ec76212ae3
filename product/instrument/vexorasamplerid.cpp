/*
 * Decides which plug-in and owner ids count as the instrument's own, passing ids it does not know
 * to the sampler's id class.
 */
#include "product/instrument/vexorasamplerid.h"

#include "platform/audiounit/audiounittypes.h"
#include "engine/sampler/programfileprobes.h"

bool VexoraSamplerID::isOwnPluginID(uint32_t id) const
{
    // The high three bytes are the first three characters.
    if ((id & 0xFFFFFF00u) == (fourCharCode("QtNi") & 0xFFFFFF00u))
        return true;
    if (id == fourCharCode("RZ92") || id == fourCharCode("VsSS"))
        return true;
    return VstSamplerID::isOwnPluginID(id);
}

// Narrower than the plug-in check: of the codes named there, only RZ92 is added here.
bool VexoraSamplerID::isAcceptedOwnerID(uint32_t id) const
{
    return id == fourCharCode("RZ92") || VstSamplerID::isAcceptedOwnerID(id);
}

bool VexoraSamplerID::isAcceptedID(uint32_t id)
{
    return VexoraSamplerID().isOwnPluginID(id);
}

bool VexoraSamplerID::isAcceptedOwner(uint32_t id)
{
    return VexoraSamplerID().isAcceptedOwnerID(id);
}

// The static form fits here because the check is a plain function without an object.
void VexoraSamplerID::registerProgramFileCheck()
{
    setProgramFileIdCheck(&VexoraSamplerID::isAcceptedID);
}
