#pragma once
// EditorActions: the commands of the editor's "Global", "Program" and
// "Sample" categories, as the key strokes, the menu bar and the context
// menus send them. The main editor owns one for its whole life and hands it
// the commands of its performGlobalAction, performProgramAction and
// performSampleAction; the commands act on the editor's sampler and pages
// and ask through the editor's dialogs and file operations. Declared beside
// the editor that owns it, made in editor/actions.
//
// It also holds the note "Sample" "Play" sounds: the note-on goes out at
// once and a one-second timer of the event loop, aimed at the editor, sends
// the note-off; a second "Play" and closing the editor end the held note
// first.
//
// Main thread only.

#include <cstdint>

class FMessage;
class UTimer;
class VexoraEditor;
class VstSample;
class VstSampler;
class VstSamplerPatch;

class EditorActions
{
public:
    // editor: the owner, which outlives the actions.
    explicit EditorActions(VexoraEditor& editor);
    // Stops the timer of a held note (the owner sends its note-off first).
    ~EditorActions();
    EditorActions(const EditorActions&) = delete;
    EditorActions& operator=(const EditorActions&) = delete;

    // True when the command was one of the category's (editorglobalactions.cpp,
    // editorprogramactions.cpp, editorsampleactions.cpp in editor/actions).
    bool performGlobalAction(const char* category, const char* name);
    bool performProgramAction(VstSamplerPatch* patch, const char* category, const char* name);
    bool performSampleAction(VstSample* zone, const char* category, const char* name);

    // Sends the note-off of the note "Play" holds and clears its key's
    // light; nothing when none is held.
    void finishPlayedNote();
    int32_t getPlayedKey() const { return playedKey; }
    // The editor's "Timer" message: true (and the note finished) when it is
    // the held note's timer.
    bool takeTimer(FMessage* message);

private:
    // The steps of performProgramAction.
    bool layOutZones(VstSamplerPatch* patch, const char* name);
    bool performProgramFileAction(VstSamplerPatch* patch, const char* name);
    void muteFolders(VstSamplerPatch* patch, bool mute);
    void unmuteAllFolders(VstSamplerPatch* target);
    void soloFolder(VstSamplerPatch* target);
    void searchAndReplaceInFileNames(VstSamplerPatch* patch);
    void createKeySwitches(VstSamplerPatch* patch, bool perSample);
    // Sample "Center in Keyzone": the key-zone map centres on zone.
    void centerZoneInKeyzones(VstSample* zone);
    // Sample "Play" on zone (its lowest key, its highest velocity).
    void playZone(VstSample* zone);

    VexoraEditor& editor;
    VstSampler* sampler;
    // The note "Play" holds until its timer: key (-1: none), velocity and
    // the timer.
    int32_t playedKey = -1;
    int32_t playedVelocity = 0;
    UTimer* playTimer = nullptr;
};
