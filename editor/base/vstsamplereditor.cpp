/*
 * Carries reports made on other threads over to the editor's own thread. The recording slots leave
 * a small record in a queue or a value in an atomic word and touch no view. An idle pass then
 * empties the words, the notification queue and the value-change queue, in that order, and hands
 * the records to hooks that do nothing at this level.
 */
#include "editor/base/vstsamplereditor.h"

#include "plugin/adaptor/cplugin.h"

CM_DEFINE_ABSTRACT_CLASS(VstSamplerEditor, VSTPluginEditor)

namespace
{

// Bit 31 lies above the channel byte (bits 16 to 23), so a note with channel, key and velocity all
// 0 still differs from the empty word 0. Channel 1, key 60, velocity 100 is stored as 0x80013C64.
constexpr uint32_t kNoteWritten = 0x80000000u;

// Each number keeps only its low 8 bits, so -1 would arrive as 255, and the value drops to float
// precision.
EditorNotification record(EditorNotification::Kind kind, int32_t channel, int32_t key = 0, int32_t velocity = 0,
                          double value = 0.0)
{
    EditorNotification made;
    made.kind = kind;
    made.channel = uint8_t(channel);
    made.key = uint8_t(key);
    made.velocity = uint8_t(velocity);
    made.value = float(value);
    return made;
}

}  // namespace

VstSamplerEditor::VstSamplerEditor(CPlugIn* plugin) : VSTPluginEditor(plugin)
{
    if (plugin && plugin->canHostDo(kRewireSlaveCapability) != 0)
        hostMode = kHostModeRewireSlave;
    takenChanges.reserve(EditorValueChangeQueue::kCapacity);
}

// Members missing from this list take their in-class defaults: the copy has no last note, and its
// editor thread is the one that runs this constructor.
VstSamplerEditor::VstSamplerEditor(const VstSamplerEditor& other)
    : VSTPluginEditor(other), IVsEditor(other), IController(other), IKeyboardPlayer(other), hostMode(other.hostMode)
{
    takenChanges.reserve(EditorValueChangeQueue::kCapacity);
}

VstSamplerEditor::~VstSamplerEditor() = default;

UValue* VstSamplerEditor::getParameterValue(int32_t /*tag*/)
{
    return nullptr;
}

void VstSamplerEditor::keyPressed(int32_t channel, int32_t key, int32_t velocity, bool /*on*/)
{
    // One store publishes all three numbers together, so the reader never pairs one note's key
    // with another's velocity. A later note simply replaces an untaken one.
    pendingNote.store(kNoteWritten | (uint32_t(channel) & 0xFF) << 16 | (uint32_t(key) & 0xFF) << 8 |
                          (uint32_t(velocity) & 0xFF),
                      std::memory_order_release);
    notifications.push(record(EditorNotification::kKeyPressed, channel, key, velocity));
}

void VstSamplerEditor::keyReleased(int32_t channel, int32_t key, int32_t velocity, bool /*on*/)
{
    notifications.push(record(EditorNotification::kKeyReleased, channel, key, velocity));
}

void VstSamplerEditor::pitchBendChanged(int32_t channel, double value)
{
    notifications.push(record(EditorNotification::kPitchBend, channel, 0, 0, value));
}

void VstSamplerEditor::modWheelChanged(int32_t channel, double value)
{
    notifications.push(record(EditorNotification::kModWheel, channel, 0, 0, value));
}

void VstSamplerEditor::pedalChanged(int32_t channel, int32_t pedal, bool down)
{
    // The pedal number travels in the key field and its state in velocity, 1 for down and 0 for
    // up.
    notifications.push(record(EditorNotification::kPedal, channel, pedal, down ? 1 : 0));
}

void VstSamplerEditor::allNotesOff()
{
    notifications.push(record(EditorNotification::kAllNotesOff, 0));
}

void VstSamplerEditor::midiLearnController(int32_t /*channel*/, int32_t controller, float /*value*/)
{
    // Negative numbers are ignored because -1 marks the empty word.
    if (controller >= 0)
        pendingLearnController.store(controller, std::memory_order_release);
}

int32_t VstSamplerEditor::handleMessage(FMessage* message)
{
    return VSTPluginEditor::handleMessage(message);
}

CmObject* VstSamplerEditor::findSubController(const char* name, const char* className)
{
    IController* controller = getSubController(name);
    CmObject* object = controller ? controller->getObject() : nullptr;
    if (!object)
        return nullptr;
    if (className && *className && !object->isKindOf(className))
        return nullptr;
    return object;
}

void VstSamplerEditor::idle()
{
    drainNotifications();
    VSTPluginEditor::idle();
}

int32_t VstSamplerEditor::drainNotifications()
{
    // The words are emptied before the queue, so with notes 60, 62 and 64 waiting, getLastKey
    // already answers 64 while applyNotification receives 60.
    const uint32_t note = pendingNote.exchange(0, std::memory_order_acq_rel);
    if (note & kNoteWritten)
    {
        lastChannel = int32_t((note >> 16) & 0xFF);
        lastKey = int32_t((note >> 8) & 0xFF);
        lastVelocity = int32_t(note & 0xFF);
    }
    const int32_t controller = pendingLearnController.exchange(-1, std::memory_order_acq_rel);
    if (controller >= 0)
        lastMidiLearnController = controller;
    // At most one ring's worth, so that a busy MIDI thread cannot hold the
    // idle pass here.
    int32_t applied = 0;
    EditorNotification notification;
    while (applied < int32_t(EditorNotificationQueue::kCapacity) && notifications.pop(notification))
    {
        applyNotification(notification);
        ++applied;
    }
    drainValueChanges();
    return applied;
}

void VstSamplerEditor::queueValueChange(EditorValueChange::Kind kind, int32_t tag, float value)
{
    EditorValueChange change;
    change.kind = kind;
    change.tag = tag;
    change.value = value;
    valueChanges.push(change);
}

bool VstSamplerEditor::takeValueChangeHere(EditorValueChange::Kind kind, int32_t tag, float value)
{
    if (!onEditorThread())
    {
        queueValueChange(kind, tag, value);
        return false;
    }
    // An older queued value left waiting would overwrite the caller's newer one at the next idle
    // pass.
    drainValueChanges();
    return true;
}

int32_t VstSamplerEditor::drainValueChanges()
{
    // A reaction that reports a value again finds the pass under way: the
    // report waits for the next one.
    if (drainingValueChanges)
        return 0;
    // A nested pass would refill takenChanges while the loop below is still walking it.
    drainingValueChanges = true;
    int32_t applied = 0;
    if (valueChanges.take(takenChanges))
        for (const EditorValueChange& change : takenChanges)
        {
            applyValueChange(change);
            ++applied;
        }
    // The count is a running total: a rise from 3 to 5 gives one valueChangesLost call, after the
    // surviving changes are applied.
    const uint64_t dropped = valueChanges.getDroppedCount();
    if (dropped != valueChangesDropped)
    {
        valueChangesDropped = dropped;
        valueChangesLost();
    }
    drainingValueChanges = false;
    return applied;
}

void VstSamplerEditor::applyValueChange(const EditorValueChange& /*change*/) {}

void VstSamplerEditor::valueChangesLost() {}

void VstSamplerEditor::clearLastNote()
{
    lastChannel = -1;
    lastKey = -1;
    lastVelocity = -1;
}

void VstSamplerEditor::applyNotification(const EditorNotification& /*notification*/) {}
