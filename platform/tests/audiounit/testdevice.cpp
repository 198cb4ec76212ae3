/*
 * Provides a music device that makes no sound: render, MIDI and note requests are noted in public
 * fields and answered with noErr. DeviceUnit registers such a device, opens one instance and keeps
 * a direct pointer to the object, so a test can send requests through the component handle and
 * then read their effect from the object.
 */
#include "platform/tests/audiounit/testdevice.h"

#include <gtest/gtest.h>

namespace autest
{

PlainDevice::PlainDevice(ComponentInstance instance) : MusicDeviceBase(instance, 0, 1)
{
    // The elements must exist before Globals() can be asked to set up its parameters.
    CreateElements();
    Globals()->UseIndexedParameters(kParameters);
}

OSStatus PlainDevice::Render(uint32_t&, const AudioTimeStamp&, uint32_t frames)
{
    ++renders;
    seenFrames = frames;
    seenBuffers = GetOutput(0)->GetBufferList();
    seenData.clear();
    for (uint32_t index = 0; index < seenBuffers.numberBuffers; ++index)
        seenData.push_back(seenBuffers.buffers[index].data);
    return noErr;
}

OSStatus PlainDevice::HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2,
                                      uint32_t offsetSampleFrame)
{
    // Each message adds five entries, so message n starts at index 5 * n.
    midi.insert(midi.end(), {status, channel, data1, data2, offsetSampleFrame});
    return noErr;
}

OSStatus PlainDevice::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID group, NoteInstanceID* noteInstanceId,
                                uint32_t offsetSampleFrame, const MusicDeviceNoteParams& params)
{
    const NoteInstanceID id = noteInstanceFromPitch(params.pitch);
    // The caller may pass null when it does not want the id; the note is recorded either way.
    if (noteInstanceId)
        *noteInstanceId = id;
    notes.push_back({true, group, id, offsetSampleFrame, params.velocity});
    return noErr;
}

OSStatus PlainDevice::StopNote(MusicDeviceGroupID group, NoteInstanceID noteInstanceId, uint32_t offsetSampleFrame)
{
    notes.push_back({false, group, noteInstanceId, offsetSampleFrame, 0.0f});
    return noErr;
}

uint32_t PlainDevice::SupportedNumChannels(const AUChannelInfo** table)
{
    // An empty table leaves the answer to the base class. Otherwise the caller gets a pointer into
    // channelTable, which holds only until that vector is changed.
    if (channelTable.empty())
        return MusicDeviceBase::SupportedNumChannels(table);
    *table = channelTable.data();
    return uint32_t(channelTable.size());
}

void PlainDevice::Cleanup()
{
    ++cleanups;
}

DeviceUnit::DeviceUnit()
{
    const ComponentDescription description{kAudioUnitType_MusicDevice, kSubType, kManufacturer, 0, 0};
    registered = RegisterComponent(description, "plain device", &ComponentEntryPoint<PlainDevice>);
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(OpenAComponent(registered, &instance), noErr);
    object = static_cast<PlainDevice*>(GetComponentInstanceStorage(instance));
}

DeviceUnit::~DeviceUnit()
{
    // The instance goes first, since a component with open instances refuses to be unregistered.
    if (instance)
        CloseComponent(instance);
    UnregisterComponent(registered);
}

}  // namespace autest
