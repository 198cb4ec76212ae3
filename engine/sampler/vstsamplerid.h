#pragma once
// VstSamplerID: a small checker, built on the stack, that answers the
// sampler's two id tests without a sampler: the plug-in's own id and the ids
// of the owners whose programs and state it accepts.

#include <cstdint>

class VstSamplerID
{
public:
    virtual ~VstSamplerID() = default;
    // 'QtNi'.
    virtual bool isOwnPluginID(uint32_t id) const;
    // 'Vexo' (the sampler family) or 'RZ92' (the drum machine).
    virtual bool isAcceptedOwnerID(uint32_t id) const;
};
