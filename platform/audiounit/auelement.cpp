/*
 * Holds parameter values and per-bus sample buffers. AUScope owns the elements and hands out raw
 * pointers to them, which are valid until Initialize drops that element. For a bus, the format
 * must be set before AllocateBuffers, which sizes everything from it; PrepareBuffers then
 * redirects the buffer list for each render without allocating.
 */
#include "platform/audiounit/auelement.h"

#include <algorithm>

AUElement::~AUElement() = default;

void AUElement::UseIndexedParameters(uint32_t count)
{
    // Only the values are atomic, not the array pointer, so this must not run while another thread
    // reads or writes parameters.
    auto values = count ? std::make_unique<std::atomic<float>[]>(count) : nullptr;
    for (uint32_t id = 0; id < count; ++id)
        values[id].store(id < parameterCount ? parameters[id].load() : 0.0f);
    parameters = std::move(values);
    parameterCount = count;
}

OSStatus AUElement::GetParameter(AudioUnitParameterID id, float& value) const
{
    if (!HasParameter(id))
        return kAudioUnitErr_InvalidParameter;
    // Relaxed order suffices because each value stands alone; it gives no ordering between
    // different parameters.
    value = parameters[id].load(std::memory_order_relaxed);
    return noErr;
}

OSStatus AUElement::SetParameter(AudioUnitParameterID id, float value)
{
    if (!HasParameter(id))
        return kAudioUnitErr_InvalidParameter;
    parameters[id].store(value, std::memory_order_relaxed);
    return noErr;
}

void AUIOElement::AllocateBuffers(uint32_t maxFrames)
{
    const uint32_t channels = format.channelsPerFrame;
    // One block holds the channels back to back: with 2 channels and 512 frames it has 1024
    // floats, and channel 1 starts at index 512.
    storage.assign(size_t(channels) * maxFrames, 0.0f);
    ownData.resize(channels);
    buffers.resize(channels);
    for (uint32_t channel = 0; channel < channels; ++channel)
    {
        ownData[channel] = storage.data() + size_t(channel) * maxFrames;
        buffers[channel] = AudioBuffer{1, uint32_t(maxFrames * sizeof(float)), ownData[channel]};
    }
    list = AudioBufferList{channels, buffers.data()};
}

void AUIOElement::DeallocateBuffers()
{
    storage = {};
    ownData = {};
    buffers = {};
    list = AudioBufferList{};
}

OSStatus AUIOElement::PrepareBuffers(AudioBufferList& host, uint32_t frames)
{
    // Checked before anything is written, so a refused list stays untouched.
    if (host.numberBuffers != list.numberBuffers || (host.numberBuffers && !host.buffers))
        return kParamErr;
    const uint32_t byteSize = uint32_t(frames * sizeof(float));
    for (uint32_t index = 0; index < host.numberBuffers; ++index)
    {
        AudioBuffer& given = host.buffers[index];
        // The own buffer holds the maxFrames given to AllocateBuffers, so frames must not exceed
        // that.
        if (!given.data)
            given.data = ownData[index];
        given.numberChannels = 1;
        given.dataByteSize = byteSize;
        buffers[index] = given;
    }
    return noErr;
}

void AUScope::Initialize(bool io, uint32_t count)
{
    ioScope = io;
    // Surplus elements go from the end, so the remaining ones keep their index and address.
    while (elements.size() > count)
        elements.pop_back();
    while (elements.size() < count)
    {
        if (io)
            elements.push_back(std::make_unique<AUIOElement>());
        else
            elements.push_back(std::make_unique<AUElement>());
    }
}

AUElement* AUScope::GetElement(AudioUnitElement element) const
{
    return element < elements.size() ? elements[element].get() : nullptr;
}

AUIOElement* AUScope::GetIOElement(AudioUnitElement element) const
{
    // The cast has no run-time check; it relies on ioScope matching the type of the elements held.
    return ioScope ? static_cast<AUIOElement*>(GetElement(element)) : nullptr;
}
