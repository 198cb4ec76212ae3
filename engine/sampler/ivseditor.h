#pragma once
// IVsEditor: the editor's engine interface as the sampler sees it. The
// sampler asks it for the editor's state value
// (VstSampler::kEditorStateIgnoresSettings keeps the output configuration
// out of the settings) and tells it what changed in the engine. Every
// notification has an empty default, so an editor overrides only what it
// shows; none returns anything the engine relies on except the busy state.
//
// Threads: the note, bend, wheel, pedal and MIDI-learn slots, allNotesOff
// when MIDI causes it, and parameterChanged / quickControlChanged for MIDI
// controllers and host parameter sets arrive on the thread that processes
// MIDI (the host's render thread). An editor's answer to them must not
// allocate, lock or touch views: it records what happened and lets its idle
// pass show it. Everything else arrives on the main thread.
//
// The editor's slots and what each is for:
//
//   slot                          | what it is for
//   ------------------------------+-------------------------------------------
//   getEditorState/setEditorState | the host mode: 2, or 3 when the host runs
//                                 | the instrument as a slave (stored output
//                                 | counts are then ignored)
//   update                        | an update code (below) for the displays
//   setBusy/isBusy                | the busy flag around engine edits
//   parameterChanged              | an engine parameter changed without the
//                                 | editor (host, MIDI controller, quick
//                                 | control on a zone parameter)
//   quickControlChanged           | a quick control moved a target that is
//                                 | no zone parameter
//   midiLearnController           | a controller arrived while MIDI learn is on
//   programWillChange             | the current channel's program is about to
//                                 | be replaced
//   getPasteKey                   | the selected key, where pasted zones go;
//                                 | -1 keeps their own keys
//   refreshValues                 | a long operation lets the editor show it
//                                 | is alive
//   reloadViews                   | programs or region descriptions were read
//   getViewState/setViewState     | the editor page a bank stores and restores
//   setEditOption,                | options, preload time and stream count a
//   setMoveOnlyWithShift,         | bank handed over
//   setPreloadTime, setStreamCount|
//   reportOutputConfiguration     | a bank wants other output counts; 1 stops
//                                 | the bank load, any other answer goes on
//   checkMissingSamples           | a file or state was loaded: search missing
//                                 | samples; true when the user chose a way
//                                 | to go on (true without an editor's own)
//   keyPressed/keyReleased        | note-on and note-off the voices accepted
//   pitchBendChanged              | 1 - bend / 16384 (0.5 at the centre)
//   modWheelChanged               | the voices' normalised wheel value
//   pedalChanged                  | pedal 0 sustain, 1 sostenuto, 2 soft
//   allNotesOff                   | every voice was stopped
//   playEditorNote                | a note of the on-screen keyboard
//   showAbout/showManual          | the editor's own commands
//   instrumentStarted             | the instrument's start-up ran; true the
//                                 | first time
//   quickControlTargetChanged     | a channel parameter of a program changed:
//                                 | quick-control values with that target
//                                 | refresh
//   parameterEdited               | a parameter value object wrote the engine
//   navigationChanged             | the key-zone view scrolled or zoomed
//   optionsChanged                | the options page re-reads the engine

#include <cstdint>

class VstSamplerPatch;
struct ViewState;

class IVsEditor
{
public:
    // Codes of update.
    enum UpdateCode : int32_t
    {
        kSelectedZoneChanged = 1000,
        kCurrentProgramChanged = 1001,
        kSelectedChannelChanged = 1002,
        kKeyMarksChanged = 1003,
        kZoneSelectionBitChanged = 1004,
        kEngineReset = 1005,
    };

    virtual int32_t getEditorState() const = 0;
    virtual void setEditorState(int32_t state) = 0;

    virtual void update(int32_t code) { (void)code; }
    // Marks the editor busy (or not) and answers the previous state.
    virtual bool setBusy(bool busy)
    {
        (void)busy;
        return false;
    }
    virtual bool isBusy() const { return false; }
    // A parameter id and its value 0..1; quick controls also give the raw
    // control value and whether the change came from the editor alone.
    virtual void parameterChanged(int32_t id, float value, float rawValue, bool fromEditorOnly)
    {
        (void)id;
        (void)value;
        (void)rawValue;
        (void)fromEditorOnly;
    }
    virtual void quickControlChanged(int32_t target, float value, float rawValue, bool fromEditorOnly)
    {
        (void)target;
        (void)value;
        (void)rawValue;
        (void)fromEditorOnly;
    }
    // A controller (0..127, value 0..1) the voices received while MIDI
    // learn is on; called on the audio thread.
    virtual void midiLearnController(int32_t channel, int32_t controller, float value)
    {
        (void)channel;
        (void)controller;
        (void)value;
    }
    virtual void programWillChange() {}
    // The instrument finished an initialisation; first on its first one,
    // when the editor rebuilds its values.
    virtual void instrumentStarted(bool first) { (void)first; }
    // The key selected in the key-zone view, where foreign zones are
    // pasted; -1 for none.
    virtual int32_t getPasteKey() const { return -1; }
    virtual void refreshValues() {}
    virtual void reloadViews() {}

    // --- Program and bank loads.
    // The editor's view value a bank keeps, and its restore.
    virtual int32_t getViewState() const { return 0; }
    virtual void setViewState(int32_t state) { (void)state; }
    // Options a bank hands over: the editor option (bit 0) and moving
    // zones only with Shift (bit 4).
    virtual void setEditOption(bool on) { (void)on; }
    virtual void setMoveOnlyWithShift(bool on) { (void)on; }
    // The sample pool's preload time (seconds) and stream count as a bank
    // set them.
    virtual void setPreloadTime(double seconds) { (void)seconds; }
    virtual void setStreamCount(int32_t count) { (void)count; }
    // A bank wants other output bus counts than the current ones; 1 stops
    // the bank load after its global settings.
    virtual int32_t reportOutputConfiguration(int32_t mono, int32_t stereo, int32_t surround)
    {
        (void)mono;
        (void)stereo;
        (void)surround;
        return 2;
    }
    // A program or bank file (or host state) was loaded from path: the
    // editor lets the user search for missing samples (searchAllowed false
    // for a file inside a content archive); true when the user chose a way to
    // go on. An editor that asks nothing lets the load go on.
    virtual bool checkMissingSamples(const char* path, bool searchAllowed)
    {
        (void)path;
        (void)searchAllowed;
        return true;
    }

    // --- What the voices received (the thread that processes MIDI). Notes
    // come with channel 0; keyPressed has on true, keyReleased velocity 0
    // and on false.
    virtual void keyPressed(int32_t channel, int32_t key, int32_t velocity, bool on)
    {
        (void)channel;
        (void)key;
        (void)velocity;
        (void)on;
    }
    virtual void keyReleased(int32_t channel, int32_t key, int32_t velocity, bool on)
    {
        (void)channel;
        (void)key;
        (void)velocity;
        (void)on;
    }
    // 1 - (14-bit bend / 16384): 0.5 at the centre, about 0 at full up.
    virtual void pitchBendChanged(int32_t channel, double value)
    {
        (void)channel;
        (void)value;
    }
    virtual void modWheelChanged(int32_t channel, double value)
    {
        (void)channel;
        (void)value;
    }
    // pedal 0 sustain (controller 64), 1 sostenuto (66), 2 soft (67).
    virtual void pedalChanged(int32_t channel, int32_t pedal, bool down)
    {
        (void)channel;
        (void)pedal;
        (void)down;
    }
    virtual void allNotesOff() {}

    // --- The editor's own actions (main thread).
    // A note of the on-screen keyboard for the edited channel.
    virtual void playEditorNote(int32_t key, int32_t velocity, bool on)
    {
        (void)key;
        (void)velocity;
        (void)on;
    }
    virtual void showAbout() {}
    virtual void showManual() {}
    // Channel parameter id of patch changed to value.
    virtual void quickControlTargetChanged(VstSamplerPatch* patch, int32_t id, float value)
    {
        (void)patch;
        (void)id;
        (void)value;
    }
    // A parameter value object has just written value (0..1) for tag.
    virtual void parameterEdited(int32_t tag, float value)
    {
        (void)tag;
        (void)value;
    }
    virtual void navigationChanged(const ViewState& state) { (void)state; }
    virtual void optionsChanged() {}

protected:
    ~IVsEditor() = default;
};

// Saves the editor's busy state, marks it busy and puts the saved state back
// at the end of the scope; nothing without an editor.
class EditorBusyScope
{
public:
    explicit EditorBusyScope(IVsEditor* editor) : editor(editor), previous(editor ? editor->setBusy(true) : false) {}
    ~EditorBusyScope()
    {
        if (editor)
            editor->setBusy(previous);
    }
    EditorBusyScope(const EditorBusyScope&) = delete;
    EditorBusyScope& operator=(const EditorBusyScope&) = delete;

private:
    IVsEditor* editor;
    bool previous;
};
