#pragma once
// IVsEditor: the editor's engine interface as the sampler sees it. The
// sampler asks it for the editor's state value
// (VstSampler::kEditorStateIgnoresSettings keeps the output configuration
// out of the settings) and tells it what changed in the engine. Every
// notification has an empty default, so an editor overrides only what it
// shows; none returns anything the engine relies on except the busy state.

#include <cstdint>

class IVsEditor
{
public:
    // Codes of update.
    enum UpdateCode : int32_t
    {
        kSelectedZoneChanged = 1000,
        kCurrentProgramChanged = 1001,
        kSelectedChannelChanged = 1002,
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
        return 0;
    }
    // A program or bank file (or host state) was loaded from path: the
    // editor looks for missing samples; true when it found any.
    virtual bool checkMissingSamples(const char* path, bool isBank)
    {
        (void)path;
        (void)isBank;
        return false;
    }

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
