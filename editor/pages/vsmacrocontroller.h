#pragma once
// VsMacroController: the full editor's simplified page ("macro"). Eight
// percentage knobs drive the filter and amplitude envelopes of the zone
// being edited, and one option menu chooses the engine's quality, the edit
// mode and the disk-streaming level.
//
// Values (tag, name): 0 "options" (a menu value by item index, see
// kOptionItems), 1..4 "DCFEnv1".."DCFEnv4" on the zone parameters "DCF
// Attack", "DCF Decay", "DCF Sustain", "DCF Release" and 5..8
// "DCAEnv1".."DCAEnv4" on the same of the amplifier ("DCA"). The knobs
// run 0..100 over the parameter's normalised range and send "BeginEdit" and
// "EndEdit" around a gesture, which the page hands to the plug-in's edit
// bracket of index 0.
//
// A knob edit writes through the sampler's edit-zone setter (which holds the
// engine's edit gate) and then tells the editor, whose echo
// ("updateEnvelopes") is ignored while the page is the writer. The page
// follows update 1000 (edited zone changed); "updateOptions" refreshes the
// menu's check marks.
//
// Class name "VsMacroController", a kind of "VsEditorController". Main
// thread only.

#include <cstdint>

#include "editor/base/vseditorcontroller.h"

class FMessage;
class UMenu;
class UMenuValue;

class VsMacroController : public VsEditorController
{
    CM_DECLARE_CLASS_COMMON(VsMacroController, VsEditorController)
public:
    enum Tag : int32_t
    {
        kOptions = 0,
        kFirstKnob = 1,
        kLastKnob = 8,
    };
    // The option menu's items, by index.
    enum OptionItem : int32_t
    {
        kHighQuality = 0,
        kMidQuality = 1,
        kLowQuality = 2,
        kEditAbsolute = 4,
        kEditRelative = 5,
        kHighStreaming = 7,
        kMidStreaming = 8,
        kLowStreaming = 9,
        kVeryLowStreaming = 10,
        kVeryVeryLowStreaming = 11,
        kOptionItemCount = 12,
    };
    static constexpr int32_t kKnobCount = 8;
    // The zone parameter of each knob, tag 1..8 in order.
    static const int32_t kKnobParameters[kKnobCount];

    // Registers with the editor (when given) for its update codes, builds the
    // menu and the knobs and reads the zone.
    explicit VsMacroController(VstSamplerEditor* editor = nullptr);
    ~VsMacroController() override;
    // The base copy and the writing flag; the copy watches the same editor.
    VsMacroController(const VsMacroController& other);
    VsMacroController& operator=(const VsMacroController&) = delete;
    CmObject* clone() const override { return new VsMacroController(*this); }

    // 1000: the knobs from the zone; changes of the page's values by tag.
    void update(CmObject* subject, int32_t message) override;
    // "BeginEdit", "EndEdit" (with a "Value"), "updateEnvelopes" and
    // "updateOptions": 1; anything else the base's answer.
    int32_t handleMessage(FMessage* message) override;
    IController* getSubController(const char*) override { return nullptr; }

    // The sound page's envelope controls changed: the knobs follow, unless
    // the page itself is writing.
    void envelopesChanged();
    // Enables the knobs when a zone is edited and shows its values.
    void refreshKnobs();
    // The menu's check marks from the engine, the edit mode and the
    // streaming level.
    void refreshMenu();
    // Writes id of the edited zone unless it holds value already, then tells
    // the editor.
    void setZoneParameter(int32_t id, float value);

    bool isWriting() const { return writing; }
    UMenu* getOptionMenu() const;

private:
    void chooseOption(int32_t item);
    void setEditorRelativeMode(bool on);
    // The options page's "ramPreload" value, or null.
    UValue* findPreloadValue() const;
    UMenuValue* getOptionValue() const;

    bool writing = false;
};
