#pragma once
// The elements of a unit's scopes: an element holds indexed parameters
// (ids 0 to count - 1) and a name; an input or output element (a bus) also
// holds its stream format and, while the unit is initialised, one buffer of
// samples per channel.
//
// Parameter values are atomic, so the host's main thread may write while the
// audio thread reads.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audiounit/audiounittypes.h"

class AUElement
{
public:
    AUElement() = default;
    virtual ~AUElement();
    AUElement(const AUElement&) = delete;
    AUElement& operator=(const AUElement&) = delete;

    // Gives the element count parameters with the ids 0 to count - 1, each
    // 0.0; values of ids below both the old and the new count are kept.
    void UseIndexedParameters(uint32_t count);
    uint32_t GetNumberOfParameters() const { return parameterCount; }
    bool HasParameter(AudioUnitParameterID id) const { return id < parameterCount; }
    // kAudioUnitErr_InvalidParameter for an id the element does not have.
    OSStatus GetParameter(AudioUnitParameterID id, float& value) const;
    OSStatus SetParameter(AudioUnitParameterID id, float value);

    // Empty when no name was given.
    const std::string& GetName() const { return name; }
    void SetName(const std::string& text) { name = text; }

private:
    std::unique_ptr<std::atomic<float>[]> parameters;
    uint32_t parameterCount = 0;
    std::string name;
};

class AUIOElement : public AUElement
{
public:
    AUIOElement() = default;

    const AUStreamFormat& GetStreamFormat() const { return format; }
    void SetStreamFormat(const AUStreamFormat& newFormat) { format = newFormat; }

    // Makes one buffer of maxFrames samples per channel of the format (the
    // unit's own buffers, zeroed) and a buffer list over them.
    void AllocateBuffers(uint32_t maxFrames);
    void DeallocateBuffers();
    bool HasBuffers() const { return !ownData.empty(); }

    // Points the buffer list at the host's buffers for one render call: a
    // host buffer with data is used as it is, one without data gets the
    // element's own buffer (and its pointer). kParamErr, nothing changed,
    // when the host list does not hold one buffer per channel. Allocates
    // nothing.
    OSStatus PrepareBuffers(AudioBufferList& host, uint32_t frames);
    // The buffers of the current render call (the own ones before the first).
    const AudioBufferList& GetBufferList() const { return list; }

private:
    AUStreamFormat format;
    std::vector<float> storage;
    std::vector<float*> ownData;  // one per channel, into storage
    std::vector<AudioBuffer> buffers;
    AudioBufferList list;
};

// The elements of one scope, made by AUBase::CreateElements.
class AUScope
{
public:
    AUScope() = default;
    AUScope(const AUScope&) = delete;
    AUScope& operator=(const AUScope&) = delete;

    // Input and output scopes hold buses (AUIOElement), the others plain
    // elements. Existing elements below count are kept.
    void Initialize(bool ioScope, uint32_t count);
    uint32_t GetNumberOfElements() const { return uint32_t(elements.size()); }
    bool IsIOScope() const { return ioScope; }
    // Null when there is no such element.
    AUElement* GetElement(AudioUnitElement element) const;
    AUIOElement* GetIOElement(AudioUnitElement element) const;

private:
    bool ioScope = false;
    std::vector<std::unique_ptr<AUElement>> elements;
};
