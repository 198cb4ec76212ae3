#pragma once
// VexoraSamplerID: which plug-in ids the product accepts in program and bank
// files. Its own files carry any id beginning "QtN" (its own 'QtNi'
// included); the drum machine's 'RZ92' and 'VsSS' files load as well. As
// the owner of a file it accepts the sampler family 'Vexo' and 'RZ92'.
//
// The static forms build a checker and answer the same; the file probes of
// the engine reach isAcceptedID through registerProgramFileCheck.

#include <cstdint>

#include "engine/sampler/vstsamplerid.h"

class VexoraSamplerID : public VstSamplerID
{
public:
    bool isOwnPluginID(uint32_t id) const override;
    bool isAcceptedOwnerID(uint32_t id) const override;

    static bool isAcceptedID(uint32_t id);
    static bool isAcceptedOwner(uint32_t id);

    // Makes the engine's program and bank file probes accept the product's
    // ids (main thread, at start-up; lasts for the process).
    static void registerProgramFileCheck();
};
