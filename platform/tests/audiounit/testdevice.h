#pragma once
// A small music device on the stand-in's base classes for the stand-in's own
// tests, and a registered component that opens it for the length of a test.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/musicdevicebase.h"

namespace autest
{

class PlainDevice : public MusicDeviceBase
{
public:
    static constexpr uint32_t kParameters = 3;

    explicit PlainDevice(ComponentInstance instance);

    struct Note
    {
        bool start;
        MusicDeviceGroupID group;
        NoteInstanceID id;
        uint32_t offset;
        float velocity;
    };

    int32_t renders = 0;
    AudioBufferList seenBuffers;  // output bus 0's list during the last render
    std::vector<void*> seenData;  // its data pointers
    uint32_t seenFrames = 0;
    std::vector<uint32_t> midi;  // status, channel, data1, data2, offset per message
    std::vector<Note> notes;
    std::vector<AUChannelInfo> channelTable;
    int32_t cleanups = 0;

    OSStatus Render(uint32_t& flags, const AudioTimeStamp& timeStamp, uint32_t frames) override;
    OSStatus HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2,
                             uint32_t offsetSampleFrame) override;
    OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID group, NoteInstanceID* noteInstanceId,
                       uint32_t offsetSampleFrame, const MusicDeviceNoteParams& params) override;
    OSStatus StopNote(MusicDeviceGroupID group, NoteInstanceID noteInstanceId, uint32_t offsetSampleFrame) override;
    uint32_t SupportedNumChannels(const AUChannelInfo** table) override;
    void Cleanup() override;
};

// Registers a PlainDevice component and opens one instance.
class DeviceUnit
{
public:
    static constexpr uint32_t kSubType = fourCharCode("Pdev");
    static constexpr uint32_t kManufacturer = fourCharCode("Orvt");

    DeviceUnit();
    ~DeviceUnit();
    DeviceUnit(const DeviceUnit&) = delete;
    DeviceUnit& operator=(const DeviceUnit&) = delete;

    ComponentInstance unit() const { return instance; }
    PlainDevice& device() const { return *object; }
    Component component() const { return registered; }

private:
    Component registered = nullptr;
    ComponentInstance instance = nullptr;
    PlainDevice* object = nullptr;
};

}  // namespace autest
