/*
 * Runs a stereo pair through a chain of effects and saves and restores the whole chain as one
 * tagged, size-prefixed record. Slot pointers are replaced through putSlot, which also keeps the
 * occupied count and the references right; its callers wrap it in beginChange and endChange so
 * that no audio block runs in the middle of a change. process and processSlot enter through
 * enterProcessing and must clear the processing flag on each way out after that. writeState and
 * readState walk the same field order, so a change to one needs the same change in the other.
 */
#include "effects/racks/vseffectslots.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "base/values/fittedvalue.h"
#include "effects/base/vsboundedreader.h"
#include "effects/base/vseffect.h"
#include "effects/base/vseffectpreset.h"
#include "plugin/streams/vstfilestream.h"

namespace
{

constexpr uint32_t kRackTag = 0x56734678;  // 'VsFx'
constexpr int32_t kRackVersion = 1;

// Sends the float's bit pattern through the integer writer, so a send level gets the same byte
// order as the integer fields around it.
bool writeFloat(VstFileStream* stream, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return stream->writeUInt32(bits);
}

}  // namespace

VsEffectSlots::VsEffectSlots(int32_t slotCount, int32_t sendCount, const VsEffectRegistry& registry)
    : registry(registry), slotCount(std::clamp(slotCount, 0, kMaxSlots)), sendCount(std::clamp(sendCount, 0, kMaxSends))
{
}

VsEffectSlots::~VsEffectSlots()
{
    beginChange();
    emptyAll();
    endChange();
}

void VsEffectSlots::beginChange()
{
    // Both flags use the default sequentially consistent order: each side stores its own flag
    // before it loads the other's, so at least one of them sees the other. With relaxed order both
    // could miss, and an effect could be released in mid-block. The flag is a bool, not a count,
    // so changes must not nest or overlap.
    changing.store(true);
    while (processing.load())
        std::this_thread::yield();
}

void VsEffectSlots::endChange()
{
    changing.store(false);
}

bool VsEffectSlots::enterProcessing()
{
    processing.store(true);
    if (changing.load())
    {
        // Backing out must drop the flag again, or the waiting beginChange could not go on.
        processing.store(false);
        return false;
    }
    return true;
}

void VsEffectSlots::putSlot(int32_t index, VsEffect* effect)
{
    if (VsEffect* old = slots[index])
    {
        slots[index] = nullptr;
        --occupiedCount;
        old->release();
    }
    if (effect)
    {
        // The effect learns the rate and block size as it is placed, so setSampleRate can skip
        // repeated values without leaving a newcomer behind.
        effect->setSampleRate(sampleRate, blockSize);
        slots[index] = effect;
        ++occupiedCount;
    }
}

void VsEffectSlots::emptyAll()
{
    for (int32_t i = 0; i < kMaxSlots; ++i)
        putSlot(i, nullptr);
    anyActive.store(false, std::memory_order_relaxed);
}

bool VsEffectSlots::updateAnyActive()
{
    bool active = false;
    for (int32_t i = 0; i < slotCount; ++i)
        if (slots[i] && slots[i]->isActive())
            active = true;
    anyActive.store(active, std::memory_order_relaxed);
    return active;
}

float VsEffectSlots::getSendLevel(int32_t index) const
{
    return index >= 0 && index < kMaxSends ? sendLevels[index].load(std::memory_order_relaxed) : 0.0f;
}

void VsEffectSlots::setSendLevel(int32_t index, float level)
{
    if (index >= 0 && index < kMaxSends)
        sendLevels[index].store(level, std::memory_order_relaxed);
}

int32_t VsEffectSlots::getOutputAssignment(int32_t index) const
{
    return index >= 0 && index < kMaxSlots ? outputAssignment[index].load(std::memory_order_relaxed) : kNoOutput;
}

void VsEffectSlots::setOutputAssignment(int32_t index, int32_t output)
{
    if (index >= 0 && index < kMaxSlots)
        outputAssignment[index].store(output, std::memory_order_relaxed);
}

bool VsEffectSlots::updateSendsInUse()
{
    bool inUse = false;
    for (int32_t i = 0; i < sendCount; ++i)
        if (getSendLevel(i) > 0.0f)
            inUse = true;
    setSendsInUse(inUse);
    return inUse;
}

bool VsEffectSlots::setSlot(int32_t index, VsEffect* effect)
{
    // A refused effect is not released, so its reference stays with the caller. false alone does
    // not prove a refusal: it also comes back when the slot was filled but no slot is switched on.
    if (index < 0 || index >= slotCount)
        return false;
    beginChange();
    putSlot(index, effect);
    endChange();
    return updateAnyActive();
}

void VsEffectSlots::clear()
{
    beginChange();
    emptyAll();
    endChange();
}

void VsEffectSlots::setActive(bool on)
{
    for (int32_t i = 0; i < slotCount; ++i)
        if (slots[i])
            slots[i]->setActive(on);
}

void VsEffectSlots::setSampleRate(float rate, int32_t maximumBlockSize)
{
    if (rate == sampleRate && maximumBlockSize == blockSize)
        return;
    sampleRate = rate;
    blockSize = maximumBlockSize;
    for (int32_t i = 0; i < slotCount; ++i)
        if (slots[i])
            slots[i]->setSampleRate(rate, maximumBlockSize);
}

VsEffect* VsEffectSlots::getSlot(int32_t index) const
{
    return (index >= 0 && index < kMaxSlots) ? slots[index] : nullptr;
}

void VsEffectSlots::addInto(float** channels, float** outputs, int32_t frames)
{
    if (!outputs)
        return;
    for (int32_t c = 0; c < 2; ++c)
    {
        float* output = outputs[c];
        const float* channel = channels[c];
        // The pair is already in this buffer; adding it to itself would double the signal.
        if (output == channel)
            continue;
        for (int32_t k = 0; k < frames; ++k)
            output[k] += channel[k];
    }
}

void VsEffectSlots::process(float** channels, float** outputs, int32_t frames, double tempo, double position)
{
    // While a slot change is under way no effect is touched, but the pair
    // still reaches the outputs: the block passes dry instead of going
    // missing.
    if (!enterProcessing())
    {
        addInto(channels, outputs, frames);
        return;
    }
    for (int32_t i = 0; i < slotCount; ++i)
        if (slots[i] && slots[i]->isActive())
            slots[i]->process(channels, frames, tempo, position);
    addInto(channels, outputs, frames);
    processing.store(false);
}

void VsEffectSlots::processSlot(int32_t index, float** channels, float** outputs, int32_t frames, double tempo,
                                double position)
{
    // The bound is the array size, not slotCount: slots past the count are empty, so with a count
    // of 2 index 3 just adds the pair dry.
    if (index < 0 || index >= kMaxSlots)
        return;
    if (!enterProcessing())
    {
        addInto(channels, outputs, frames);
        return;
    }
    if (VsEffect* effect = slots[index])
    {
        if (!effect->isActive())
        {
            // Leaving with the flag set would keep the next slot change spinning in beginChange.
            processing.store(false);
            return;
        }
        effect->process(channels, frames, tempo, position);
    }
    addInto(channels, outputs, frames);
    processing.store(false);
}

bool VsEffectSlots::writeState(VstFileStream* stream)
{
    bool ok = stream->writeFourCC(kRackTag);
    // The size is not known yet, so a 0 holds its place and this position is kept for the fix-up
    // at the end.
    const int64_t sizePosition = stream->tell();
    ok = ok && sizePosition >= 0 && stream->writeInt32(0);
    ok = ok && stream->writeInt32(kRackVersion) && stream->writeInt32(slotCount);
    for (int32_t i = 0; ok && i < slotCount; ++i)
    {
        VsEffect* effect = slots[i];
        ok = stream->writeInt32(effect ? 1 : 0);
        if (ok && effect)
        {
            VsEffectPreset preset;
            effect->storePreset(preset);
            const char* name = effect->getName();
            ok = stream->writeString(name, true) == static_cast<int64_t>(std::strlen(name)) + 1 &&
                 stream->writeInt32(effect->isActive() ? 1 : 0) && preset.writeRecord(stream);
        }
        ok = ok && stream->writeInt32(getOutputAssignment(i));
    }
    ok = ok && stream->writeInt32(reservedValue) && stream->writeInt32(0) && stream->writeInt32(sendCount);
    for (int32_t i = 0; ok && i < sendCount; ++i)
        ok = writeFloat(stream, getSendLevel(i)) && stream->writeInt32(0);
    if (!ok)
        return false;
    // The size counts every byte after its own field.
    const int64_t end = stream->tell();
    // With no slots and no sends the fields after the size are five 4-byte integers, so 20 is
    // stored; each empty slot adds 8 bytes and each send 8. The last seek puts the stream back
    // behind the record for whatever is written next.
    return end >= sizePosition + 4 && stream->seek(sizePosition, 0) == sizePosition &&
           stream->writeInt32(static_cast<int32_t>(end - sizePosition - 4)) && stream->seek(end, 0) == end;
}

bool VsEffectSlots::readState(VstFileStream* stream)
{
    beginChange();
    emptyAll();
    uint32_t tag = 0;
    if (!stream->readFourCC(&tag) || tag != kRackTag)
    {
        endChange();
        return false;
    }
    uint32_t size = 0;
    const int64_t sizePosition = stream->tell();
    if (!stream->readUInt32(&size))
    {
        endChange();
        return false;
    }
    // A size past the stream's end is cut to it by the reader.
    VsBoundedReader reader(stream, sizePosition + 4 + static_cast<int64_t>(size));
    // The way out for damaged records once the reader exists: it moves to the record's end, so
    // that reading can go on from there, and it ends the change, without which blocks would keep
    // passing dry.
    const auto fail = [&]
    {
        stream->seek(reader.getEnd(), 0);
        updateAnyActive();
        endChange();
        return false;
    };

    int32_t version = 0;
    int32_t storedSlots = 0;
    if (!reader.readInt32(&version) || !reader.readInt32(&storedSlots))
        return fail();
    slotCount = std::clamp(storedSlots, 0, kMaxSlots);
    for (int32_t i = 0; i < storedSlots; ++i)
    {
        int32_t present = 0;
        if (!reader.readInt32(&present))
            return fail();
        char name[VsEffectPreset::kNameSize];
        int32_t on = 0;
        VsEffectPreset preset;
        name[0] = '\0';
        // An absent effect has none of these fields; its name stays empty and the slot stays free,
        // but its output assignment still follows.
        if (present != 0 && (!reader.readText(name, VsEffectPreset::kNameSize) || !reader.readInt32(&on) ||
                             !preset.readRecord(stream, reader.getEnd())))
            return fail();
        if (i < slotCount && name[0] != '\0')
        {
            // The preset goes in first, then putSlot takes over the new reference and sets the
            // rate, and the stored on/off state comes last so that it has the final say. A name
            // for which the registry returns null leaves the slot empty.
            if (VsEffect* effect = registry.createEffectByName(name))
            {
                effect->applyPreset(preset);
                putSlot(i, effect);
                effect->setActive(on != 0);
            }
        }
        int32_t assignment = 0;
        if (!reader.readInt32(&assignment))
            return fail();
        if (i < slotCount)
            setOutputAssignment(i, assignment);
    }
    int32_t unused = 0;
    int32_t storedSends = 0;
    // reservedValue is kept as read, so writeState puts it back unchanged.
    if (!reader.readInt32(&reservedValue) || !reader.readInt32(&unused) || !reader.readInt32(&storedSends))
        return fail();
    sendCount = std::clamp(storedSends, 0, kMaxSends);
    for (int32_t i = 0; i < storedSends; ++i)
    {
        float level = 0.0f;
        if (!reader.readFloat(&level) || !reader.readInt32(&unused))
            return fail();
        if (i < sendCount)
            setSendLevel(i, fittedValue(level, 0.0f, 1.0f, 0.0f));
    }
    updateSendsInUse();
    stream->seek(reader.getEnd(), 0);
    updateAnyActive();
    endChange();
    return true;
}
