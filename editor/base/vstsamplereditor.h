#pragma once
// VstSamplerEditor: the abstract base of every editor of the sampler
// engine. It is the plug-in's editor (VSTPluginEditor), the receiver of the
// engine's notifications (IVsEditor), the skin's controller (IController;
// getValue is left to the derived editor) and the player behind the
// on-screen keyboard (IKeyboardPlayer).
//
// The host mode (IVsEditor::getEditorState) is 2, or 3 when the plug-in
// answers the host capability "MorvaldenRewireSlaveMode" at construction;
// the sampler then ignores the stored output counts.
//
// What the voices report on the thread that processes MIDI (keyPressed,
// keyReleased, pitchBendChanged, modWheelChanged, pedalChanged, allNotesOff,
// midiLearnController) is only recorded here: a record goes into a
// wait-free queue, the last note and the last MIDI-learn controller into
// atomic words. drainNotifications, run by every idle pass on the main
// thread, takes them over: the last note and controller into the fields
// below, and each record, oldest first, to applyNotification, where a
// derived editor updates its views. Derived editors react there rather than
// overriding those slots.
//
// Value reports (a mapped MIDI controller on the thread that processes
// MIDI, host automation on the host's parameter thread) take the same road:
// a derived editor that gets one off its own thread queues it with
// queueValueChange (or takeValueChangeHere), and drainNotifications hands each tag's last value to
// applyValueChange, in the order the tags last changed.
//
// Main thread, except for the recording slots above.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "editor/base/editornotificationqueue.h"
#include "editor/base/editorvaluechangequeue.h"
#include "editor/base/ikeyboardplayer.h"
#include "engine/sampler/ivseditor.h"
#include "gui/values/interfaces/icontroller.h"
#include "plugin/shell/vstplugineditor.h"

class CPlugIn;
class KeyboardView;
class UMenu;
class UValue;
class VstSample;

class VstSamplerEditor : public VSTPluginEditor, public IVsEditor, public IController, public IKeyboardPlayer
{
    CM_DECLARE_ABSTRACT_CLASS(VstSamplerEditor, VSTPluginEditor)
public:
    static constexpr int32_t kHostModeNormal = 2;
    static constexpr int32_t kHostModeRewireSlave = 3;
    static constexpr const char* kRewireSlaveCapability = "MorvaldenRewireSlaveMode";

    explicit VstSamplerEditor(CPlugIn* plugin);
    ~VstSamplerEditor() override;
    // The plug-in editor part (the window shared, see UPluginEditor) and the
    // host mode. The keyboard view stays unset: it is a view of the window
    // the original builds anew on every page switch and forgets then, which
    // a copy would not hear of. The queues start empty: what the voices
    // reported is the original's to take over.
    VstSamplerEditor(const VstSamplerEditor& other);
    VstSamplerEditor& operator=(const VstSamplerEditor&) = delete;

    // The names several bases share.
    using CmObject::release;
    using IVsEditor::update;
    using PluginGUIEditor::update;
    using UPluginEditor::update;

    // The value object of the engine parameter with the tag; null here.
    virtual UValue* getParameterValue(int32_t tag);

    // --- IVsEditor: the host mode.
    int32_t getEditorState() const override { return hostMode; }
    void setEditorState(int32_t state) override { hostMode = state; }

    // --- IVsEditor: what the voices report, recorded for the idle pass.
    void keyPressed(int32_t channel, int32_t key, int32_t velocity, bool on) override;
    void keyReleased(int32_t channel, int32_t key, int32_t velocity, bool on) override;
    void pitchBendChanged(int32_t channel, double value) override;
    void modWheelChanged(int32_t channel, double value) override;
    void pedalChanged(int32_t channel, int32_t pedal, bool down) override;
    void allNotesOff() override;
    void midiLearnController(int32_t channel, int32_t controller, float value) override;

    // --- IController.
    CmObject* getObject() override { return this; }
    // Reached through either base: the object's message handling.
    int32_t handleMessage(FMessage* message) override;

    // The object of the sub-controller with the name, when it has one and,
    // with a class name (not null or empty), that object is of that kind;
    // otherwise null.
    CmObject* findSubController(const char* name, const char* className);

    // Takes over what the voices reported, then the base's idle pass.
    void idle() override;
    // Main thread: the last note and MIDI-learn controller into their
    // fields, then applyNotification for each queued record, oldest first,
    // then drainValueChanges. Returns the number of notification records
    // applied.
    int32_t drainNotifications();
    // Main thread: applyValueChange for each queued value change (coalesced,
    // see EditorValueChangeQueue), then valueChangesLost when records were
    // lost since the last pass. Returns the number of changes applied.
    int32_t drainValueChanges();

    KeyboardView* getKeyboardView() const { return keyboardView; }
    // The last note the voices reported (-1 each when none, or after
    // clearLastNote) and the last MIDI-learn controller (-1 when none).
    int32_t getLastChannel() const { return lastChannel; }
    int32_t getLastKey() const { return lastKey; }
    int32_t getLastVelocity() const { return lastVelocity; }
    void clearLastNote();
    int32_t getLastMidiLearnController() const { return lastMidiLearnController; }
    void clearLastMidiLearnController() { lastMidiLearnController = -1; }
    // The last MIDI-learn controller, handed over once: the next call
    // answers -1 until the voices report another.
    int32_t takeMidiLearnController()
    {
        const int32_t controller = lastMidiLearnController;
        lastMidiLearnController = -1;
        return controller;
    }
    uint64_t getDroppedNotificationCount() const { return notifications.getDroppedCount(); }
    uint64_t getDroppedValueChangeCount() const { return valueChanges.getDroppedCount(); }
    // Any thread: whether the caller runs on the thread that made the
    // editor (its main thread).
    bool onEditorThread() const { return std::this_thread::get_id() == editorThread; }

    // The editor services the options page calls. Whether the keyboard
    // marks the keys that zones cover; false and nothing here.
    virtual bool getShowSampleRange() const { return false; }
    virtual void setShowSampleRange(bool /*show*/) {}
    // The key-zone map's pattern fill; nothing here.
    virtual void setPatternFill(bool /*on*/) {}
    // Asks for mono, stereo and 5.1 output bus counts; false when the
    // editor refuses (here always).
    virtual bool configureOutputs(int32_t /*mono*/, int32_t /*stereo*/, int32_t /*surround*/) { return false; }
    // The services the Global page calls. Fills menu with the output
    // choices of the kind (1: a channel); false and nothing here.
    virtual bool buildOutputMenu(UMenu* /*menu*/, int32_t /*kind*/, int32_t /*base*/, CmObject* /*target*/)
    {
        return false;
    }
    // The service the wave-loop page calls: pops up the wave context menu
    // for zone; false and nothing here.
    virtual bool showWaveMenu(VstSample* /*zone*/) { return false; }
    // Performs the editor command; false (not handled) here.
    virtual bool interpretCommand(const char* /*category*/, const char* /*name*/) { return false; }

protected:
    // Main thread, from drainNotifications; nothing here.
    virtual void applyNotification(const EditorNotification& notification);
    // Any thread, wait-free: the change waits for the next idle pass.
    void queueValueChange(EditorValueChange::Kind kind, int32_t tag, float value);
    // Any thread: off the editor's thread queues the change (false); on it
    // first applies what other threads queued, so that the reports keep
    // their order, and answers true: the caller applies the change at once.
    bool takeValueChangeHere(EditorValueChange::Kind kind, int32_t tag, float value);
    // Main thread, from drainValueChanges; nothing here.
    virtual void applyValueChange(const EditorValueChange& change);
    // Main thread, from drainValueChanges: some queued changes were lost,
    // so values may show what the engine no longer holds; nothing here.
    virtual void valueChangesLost();
    // Not owned: the view tree owns the keyboard.
    void setKeyboardView(KeyboardView* view) { keyboardView = view; }

private:
    KeyboardView* keyboardView = nullptr;
    int32_t hostMode = kHostModeNormal;

    EditorNotificationQueue notifications;
    EditorValueChangeQueue valueChanges;
    // The reader's: the changes of one pass, kept for their storage.
    std::vector<EditorValueChange> takenChanges;
    uint64_t valueChangesDropped = 0;
    bool drainingValueChanges = false;
    std::thread::id editorThread = std::this_thread::get_id();
    // 0, or kNoteWritten | channel << 16 | key << 8 | velocity.
    std::atomic<uint32_t> pendingNote{0};
    std::atomic<int32_t> pendingLearnController{-1};
    int32_t lastChannel = -1;
    int32_t lastKey = -1;
    int32_t lastVelocity = -1;
    int32_t lastMidiLearnController = -1;
};
