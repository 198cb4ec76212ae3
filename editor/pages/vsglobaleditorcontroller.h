#pragma once
// VsGlobalEditorController: the editor's Global page ("global"). It serves
// the page's skin controls with named values: the two global commands, the
// page's switches and reset buttons, and one row of settings of the
// sampler's first channel (channel 0): its program, MIDI channel, output,
// volume, pan, key or velocity range, transpose and velocity curve. It keeps
// the page's menu of the 128 programs, builds the program row from the skin
// and writes a summary of the current program into the editor's tip
// display.
//
// Values (tag, name): 0 "clearAll", 1 "clearSelect", 2 "rangeMode" (off:
// the range values show the key range, on: the velocity range), 3
// "resetProgram", 4 "resetMidiChannel", 5 "volumeMode" (off: the sampler's
// volume, on: the volume of channel 0's program), 6 "resetPan", 7
// "resetTranspose", 8 "resetCurve"; the row, registered with "%d" read as
// 1: 100 "PatchSelect1", 110 "PatchSolo1", 101 "MidiChannel1" (1..16), 102
// "PatchName1", 103 "PatchMenu1" (program index), 104 "Output1" (tag of
// the output item), 105 "ChannelVolume1" (gain 0..2), 106 "ChannelPan1",
// 107 "ChannelLoRange1", 108 "ChannelHiRange1", 109 "ChannelTranspose1"
// (-64..64) and 111 "VeloCurve1" (0..3).
//
// While the skin builds the row template "global:programRow" (the custom
// view "programsView") the row number is 1 and names asked for have their
// first "%d" replaced by it, so "PatchSelect%d" finds the select value;
// outside that build such a name finds nothing. A name "editor:<name>" is
// answered by the editor's value <name>.
//
// The reset buttons act only with the Command key held; "rangeMode" and
// "volumeMode" with Command switch back and reset what they show.
//
// Class name "VsGlobalEditorController", a kind of "VsEditorController".
// Main thread only.

#include <cstdint>
#include <string>

#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"

class FViewNode;
class UIDescription;
class UMenu;
class UValue;
class UView;
class VstSamplerPatch;

class VsGlobalEditorController : public VsEditorController
{
    CM_DECLARE_CLASS_COMMON(VsGlobalEditorController, VsEditorController)
public:
    enum Tag : int32_t
    {
        kClearAll = 0,
        kClearSelect = 1,
        kRangeMode = 2,
        kResetProgram = 3,
        kResetMidiChannel = 4,
        kVolumeMode = 5,
        kResetPan = 6,
        kResetTranspose = 7,
        kResetCurve = 8,
        kSelect = 100,
        kMidiChannel = 101,
        kPatchName = 102,
        kPatchMenu = 103,
        kOutput = 104,
        kVolume = 105,
        kPan = 106,
        kLowRange = 107,
        kHighRange = 108,
        kTranspose = 109,
        kLayer = 110,
        kVelocityCurve = 111,
    };
    static constexpr int32_t kProgramCount = 128;
    // The gain at the top of the volume value.
    static constexpr float kVolumeMaximum = 2.0f;
    static constexpr const char* kRowTemplate = "global:programRow";
    static constexpr const char* kProgramsView = "programsView";
    static constexpr const char* kMacroProgramsView = "macroProgramsView";
    static constexpr const char* kEditorPrefix = "editor:";
    // Row-column layout of the program views.
    static constexpr uint32_t kProgramsLayout = 2;

    // editor may be null (a page made by class name): attachEditor then
    // completes the set-up.
    explicit VsGlobalEditorController(VstSamplerEditor* editor = nullptr);
    // The values (as the container copies them), the editor, the program
    // menu (a reference of the copy's own) and the row number; the copy does
    // not listen to the editor.
    VsGlobalEditorController(const VsGlobalEditorController& other);
    VsGlobalEditorController& operator=(const VsGlobalEditorController&) = delete;
    ~VsGlobalEditorController() override;
    CmObject* clone() const override { return new VsGlobalEditorController(*this); }

    // The first editor given completes the set-up: the output menu, the
    // program menu and the row.
    void attachEditor(VstSamplerEditor* newEditor, const char* name) override;

    // The editor's 1002 refreshes everything, 1001 the row, program menu and
    // tip; value edits act by tag.
    void update(CmObject* subject, int32_t message) override;

    // --- IController.
    UValue* getValue(const char* name) override;
    // "programsView": a row-column with the row template built in;
    // "macroProgramsView": an empty one; null for other names.
    UView* createView(FViewNode* node, UIDescription* description) override;

    // The 128 items "%.2d. %s" (three digits from 100) or "?" for an
    // empty slot, all tagged 0.
    void fillProgramMenu();
    // The row's values from sampler channel channel (the page shows 0).
    void refreshRow(int32_t channel);
    // The current program's category and contents into the tip display.
    void updateTip();
    // Program menu, tip and row 0.
    void refreshAll();

    // One plain item per text tagged from 0 up; a "~-~" text is a separator
    // carrying the tag of the item after it. The caller's reference.
    static UMenu* buildTextMenu(const char* const* texts, int32_t count);
    // The text with its first "%d" replaced by number.
    static std::string replaceFirstNumberField(const char* text, int32_t number);

    UMenu* getProgramMenu() const { return programMenu.get(); }
    int32_t getRowNumber() const { return rowNumber; }

private:
    // Listens to the editor and fills what the editor's engine shows.
    void connectEditor();
    void createValues();
    UValue* rowValue(int32_t tag) const { return findValueByTag(tag); }
    void valueEdited(UValue* value, int32_t tag);
    void showRangeKind();
    void applyRange(int32_t tag, UValue* value);
    VstSamplerPatch* channelProgram(int32_t channel) const;
    // The Command or Option key held.
    static bool commandHeld();
    static bool optionHeld();

    CmRef<UMenu> programMenu;
    int32_t rowNumber = 0;
};
