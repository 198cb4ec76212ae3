#pragma once

// The engine without a host, for the content tool: made on construction
// and taken down on destruction.

#include "engine/sampler/vstsampler.h"
#include "plugin/streams/vstpath.h"

// An engine whose bank file records the place the tool writes it to: a bank
// records where it lies, and the engine saves it to a temporary file first.
template<class Engine>
class BankPlaceRecorder : public Engine
{
public:
    using Engine::Engine;

    void recordBankPlace(const VstPath& place) { bankPlace = place; }
    bool writeBankChunk(VstFileStream* stream, VstSamplerPatch* const* patchList) override
    {
        if (!bankPlace.isEmpty())
            this->setFilePath(bankPlace);
        return Engine::writeBankChunk(stream, patchList);
    }

private:
    VstPath bankPlace;
};

class ContentSampler : public BankPlaceRecorder<VstSampler>
{
public:
    ContentSampler() : BankPlaceRecorder<VstSampler>(nullptr, 1, 0) { createEngine(); }
    ~ContentSampler() override { destroyEngine(); }
};
