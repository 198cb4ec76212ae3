/*
 * Puts channel 0's settings behind named values and carries edits between them and the sampler
 * engine. Edits come in through update(), which passes the page's own values to valueEdited();
 * that calls the sampler, the voices or the editor. In the other direction, messages from the
 * editor make refreshRow(), fillProgramMenu() and updateTip() read the engine again. The values
 * must exist before connectEditor() runs, because it looks them up by tag to fill their menus.
 * rowNumber is shared between createView() and getValue(): it is nonzero just while the row
 * template is being built.
 */
#include "editor/pages/vsglobaleditorcontroller.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/startup/vexoratext.h"
#include "editor/values/vsdbvalue.h"
#include "editor/values/vskeyvalue.h"
#include "editor/values/vspanvalue.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/streaming/afilestream.h"
#include "engine/zones/vstsample.h"
#include "gui/containers/urowcolumn.h"
#include "gui/geometry/urect.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "plugin/util/textformats.h"

CM_DEFINE_CLASS_RECORD(
    VsGlobalEditorController, VsEditorController, []() -> CmObject* { return new VsGlobalEditorController; }, 0)

namespace
{

// The velocity curves in the engine's order; shown as written.
constexpr const char* kGlobalCurveTexts[] = {"Linear", "Logarithmic", "Exponential", "Constant 127"};
// Must match the number of texts above, since buildTextMenu() reads that many entries and looks
// for no terminator.
constexpr int32_t kGlobalCurveCount = 4;
// The two key constants are bits tested against globalPageModifiers(), so both keys can be seen as
// held at once.
constexpr int32_t kGlobalOptionKey = 2;
constexpr int32_t kGlobalCommandKey = 4;
// Channels are shown from 1 but handed to the voices from 0, so the top of this range reaches them
// as 15.
constexpr int32_t kGlobalLastMidiChannel = 16;
constexpr int32_t kGlobalTransposeRange = 64;
constexpr int32_t kGlobalLastChannel = 15;

// Ties a row tag to its name pattern. createValues() walks a table of these and picks the kind of
// value from the tag.
struct GlobalRowName
{
    int32_t tag;
    const char* pattern;
};

int32_t globalPageModifiers()
{
    // Without a controller the answer is 0, which the callers read as no key held.
    UController* controller = UController::get();
    return controller ? controller->getKeyModifiers() : 0;
}

// A pattern's "%d" and "%s" fields filled in order with the texts; the
// pattern may be a translation, so it is never handed to printf.
std::string globalFillFields(const char* pattern, std::initializer_list<std::string> fields)
{
    std::string out;
    auto next = fields.begin();
    for (const char* p = pattern ? pattern : ""; *p; ++p)
    {
        // Looking at p[1] stays within the text, because the terminating zero follows the last
        // character. A percent sign before any other character is copied as it stands. Thus
        // "Category: %s - %s" with "Bass" and "Synth" becomes "Category: Bass - Synth".
        if (p[0] == '%' && (p[1] == 'd' || p[1] == 's'))
        {
            // A field without a text left for it vanishes from the result, and texts beyond the
            // last field are dropped.
            if (next != fields.end())
                out += *next++;
            // Steps over the letter of the field; the loop's own increment steps over the percent
            // sign.
            ++p;
            continue;
        }
        out += *p;
    }
    return out;
}

// Bytes of sample data of the patch's zones and of its sub-folders' zones.
double globalSampleMemory(const VstSamplerPatch* patch)
{
    // Summed as double because frames times bytes of a large library can pass the 32-bit range. A
    // stream of 44100 frames at 4 bytes adds 176400. A stream used by two zones is counted for
    // each of them.
    double bytes = 0.0;
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
        if (const VstSample* zone = patch->getSample(i))
            if (const AFileStream* stream = zone->getStream())
                bytes += double(stream->getFrameCount()) * double(stream->getBytesPerFrame());
    // Each sub-folder adds its own zones and those of the folders below it, so the depth of the
    // recursion is that of the folder tree.
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        if (const VstSamplerPatch* child = patch->getChild(k))
            bytes += globalSampleMemory(child);
    return bytes;
}

// Sets a float value's position and tells its controller, as an edit does.
void globalSetNormalizedAndNotify(UValue* value, float normalized)
{
    // Callers pass the result of rowValue() straight in, and that may be null.
    if (!value)
        return;
    value->setNormalized(normalized);
    // The notice brings the new position back through update() as an edit, which is how a reset
    // reaches the engine.
    value->notifyController();
}

}  // namespace

// ----- life ---------------------------------------------------------------------------------

VsGlobalEditorController::VsGlobalEditorController(VstSamplerEditor* editor) : VsEditorController(editor)
{
    // The menu has to exist before createValues(), which builds the "PatchMenu1" value on it;
    // connectEditor() in turn needs the values.
    programMenu = CmRef<UMenu>::adopt(new UMenu("programs"));
    createValues();
    if (editor)
        connectEditor();
}

// Both objects refer to one menu object, so fillProgramMenu() on either changes the items the
// other sees.
VsGlobalEditorController::VsGlobalEditorController(const VsGlobalEditorController& other)
    : VsEditorController(other), programMenu(other.programMenu), rowNumber(other.rowNumber)
{
}

VsGlobalEditorController::~VsGlobalEditorController()
{
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
    // The values go before the page's reference to the program menu, as one of them was built on
    // that menu.
    removeAll();
    programMenu = nullptr;
}

void VsGlobalEditorController::attachEditor(VstSamplerEditor* newEditor, const char* name)
{
    // Read before the base call, which stores the new editor: afterwards getEditor() could no
    // longer tell a first editor from a replacement.
    const bool first = !getEditor() && newEditor;
    VsEditorController::attachEditor(newEditor, name);
    if (first)
        connectEditor();
}

void VsGlobalEditorController::connectEditor()
{
    // Needs an editor already stored, as the pointer is used unchecked; both callers make sure of
    // that.
    VstSamplerEditor* editor = getEditor();
    editor->addDependent(this);
    if (auto* output = cmCast<UMenuValue>(rowValue(kOutput)))
    {
        // Emptied first so that the editor's outputs do not pile up behind items from before. The
        // range is updated once the new items are in, and refreshRow() below then selects the
        // channel's output.
        output->getMenuObject()->removeAllItems();
        editor->buildOutputMenu(output->getMenuObject(), 1, 0, nullptr);
        output->updateRange();
    }
    fillProgramMenu();
    refreshRow(0);
}

// The counter moves on after plain items but not after a separator: "A", "~-~", "B" get the tags
// 0, 1, 1. A value that works by tag therefore counts the plain items alone, and the velocity
// curves become 0 to 3.
UMenu* VsGlobalEditorController::buildTextMenu(const char* const* texts, int32_t count)
{
    auto* menu = new UMenu;
    int32_t tag = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const bool separator = CmObject::isSameName(UCommandMenuItem::kSeparatorTitle, texts[i]);
        menu->addCommandItem(texts[i], tag);
        if (!separator)
            ++tag;
    }
    return menu;
}

void VsGlobalEditorController::createValues()
{
    // Indexed directly by tag, so the order must follow the tags 0 to 8 without a gap.
    static constexpr const char* kButtons[] = {"clearAll",     "clearSelect",      "rangeMode",
                                               "resetProgram", "resetMidiChannel", "volumeMode",
                                               "resetPan",     "resetTranspose",   "resetCurve"};
    for (int32_t tag = kClearAll; tag <= kResetCurve; ++tag)
        addBoolValue(this, tag, kButtons[tag]);

    // Still empty here: its items depend on the editor, and connectEditor() adds them through the
    // output value's getMenuObject().
    CmRef<UMenu> outputs = CmRef<UMenu>::adopt(new UMenu("outputs"));
    CmRef<UMenu> curves = CmRef<UMenu>::adopt(buildTextMenu(kGlobalCurveTexts, kGlobalCurveCount));

    static constexpr GlobalRowName kRow[] = {
        {kSelect, "PatchSelect%d"},         {kLayer, "PatchSolo%d"},
        {kMidiChannel, "MidiChannel%d"},    {kPatchName, "PatchName%d"},
        {kPatchMenu, "PatchMenu%d"},        {kOutput, "Output%d"},
        {kVolume, "ChannelVolume%d"},       {kPan, "ChannelPan%d"},
        {kLowRange, "ChannelLoRange%d"},    {kHighRange, "ChannelHiRange%d"},
        {kTranspose, "ChannelTranspose%d"}, {kVelocityCurve, "VeloCurve%d"},
    };
    for (const GlobalRowName& row : kRow)
    {
        // The names are registered with the number already in place, "PatchSelect%d" as
        // "PatchSelect1". getValue() makes the same replacement while the row is built, and so
        // both meet.
        const std::string name = replaceFirstNumberField(row.pattern, 1);
        const char* text = name.c_str();
        switch (row.tag)
        {
            case kMidiChannel:
                addIntDefValue(1, kGlobalLastMidiChannel, 1, this, row.tag, text);
                break;
            case kPatchName:
                addStringValue(this, row.tag, text);
                break;
            case kPatchMenu:
                // This value stands for an item's position in the menu, as the program items all
                // carry tag 0. The output and curve menus below are made with the other setting
                // and work by tag.
                addValue(new UMenuValue(programMenu.get(), false), this, row.tag, text);
                break;
            case kOutput:
                addValue(new UMenuValue(outputs.get(), true), this, row.tag, text);
                break;
            case kVolume:
                addValue(new VsDbValue(kVolumeMaximum), this, row.tag, text);
                break;
            case kPan:
                addValue(new VsPanValue, this, row.tag, text);
                break;
            case kLowRange:
                addValue(new VsKeyValue(0), this, row.tag, text);
                break;
            case kHighRange:
                addValue(new VsKeyValue(127), this, row.tag, text);
                break;
            case kTranspose:
                addIntDefValue(-kGlobalTransposeRange, kGlobalTransposeRange, 0, this, row.tag, text);
                break;
            case kVelocityCurve:
                // The curve menu is complete at this point, so its range can be set now. The
                // program and output menus are filled later, and their ranges are updated there.
                if (auto* curve = cmCast<UMenuValue>(addValue(new UMenuValue(curves.get(), true), this, row.tag, text)))
                    curve->updateRange();
                break;
            default:
                // The select and layer values come here as plain on/off values.
                addBoolValue(this, row.tag, text);
                break;
        }
    }
}

// ----- lookups ------------------------------------------------------------------------------

std::string VsGlobalEditorController::replaceFirstNumberField(const char* text, int32_t number)
{
    // Null gives an empty name and a text without the field comes back unchanged. A second field
    // stays: "A%d%d" with 1 becomes "A1%d".
    std::string name = text ? text : "";
    const size_t mark = name.find("%d");
    if (mark != std::string::npos)
        name.replace(mark, 2, std::to_string(number));
    return name;
}

UValue* VsGlobalEditorController::getValue(const char* name)
{
    if (!name || !*name)
        return nullptr;
    // With row number 0 the name is used as written, "%d" included, which matches no registered
    // row value.
    const std::string wanted = rowNumber != 0 ? replaceFirstNumberField(name, rowNumber) : std::string(name);
    const size_t prefix = std::char_traits<char>::length(kEditorPrefix);
    // Tested after the replacement, so an editor name may hold a row field too. "editor:gain" asks
    // the editor for "gain"; without an editor the answer is null.
    if (wanted.compare(0, prefix, kEditorPrefix) == 0)
    {
        VstSamplerEditor* editor = getEditor();
        return editor ? editor->getValue(wanted.c_str() + prefix) : nullptr;
    }
    return VsEditorController::getValue(wanted.c_str());
}

UView* VsGlobalEditorController::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node)
        return nullptr;
    const bool programs = CmObject::isSameName(kProgramsView, node->getName());
    if (!programs && !CmObject::isSameName(kMacroProgramsView, node->getName()))
        return nullptr;
    auto* column = new URowColumn(node->getRect(), kProgramsLayout);
    if (programs)
    {
        // Set just around the template build, because the controls made there ask this controller
        // for their values by pattern. Left at 1, it would keep rewriting names in later lookups.
        rowNumber = 1;
        // If no view comes back for the template, the column is still returned, without a row.
        if (UView* row = UIWizard::getInstance()->createViewByName(kRowTemplate, this, nullptr))
            column->addChild(row);
        rowNumber = 0;
    }
    return column;
}

VstSamplerPatch* VsGlobalEditorController::channelProgram(int32_t channel) const
{
    // Goes from channel to program number to patch. The result is null without a sampler and may
    // be null for an empty slot, so callers test it.
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getProgramPatch(sampler->getChannelProgram(channel)) : nullptr;
}

// ----- refreshing ---------------------------------------------------------------------------

void VsGlobalEditorController::fillProgramMenu()
{
    programMenu->removeAllItems();
    VstSampler* sampler = getSampler();
    char title[UMenuItem::kMaxTitleLength + 1];
    // All 128 items are added even without a sampler, then as "?", so that the position of an item
    // equals its program index. The program value depends on this.
    for (int32_t i = 0; i < kProgramCount; ++i)
    {
        const VstSamplerPatch* program = sampler ? sampler->getProgramPatch(i) : nullptr;
        // The number shown is one above the index: index 0 gives "01. ", index 99 gives "100. ". A
        // name too long for the buffer is cut by snprintf.
        if (program)
            std::snprintf(title, sizeof title, i + 1 < 100 ? "%.2d. %s" : "%.3d. %s", i + 1, program->getNameText());
        else
            std::snprintf(title, sizeof title, "?");
        programMenu->addCommandItem(title, 0);
    }
    if (auto* menuValue = cmCast<UMenuValue>(rowValue(kPatchMenu)))
        menuValue->updateRange();
}

void VsGlobalEditorController::refreshRow(int32_t channel)
{
    VstSampler* sampler = getSampler();
    VstSamplerVoices* voices = getVoices();
    // Without an engine the row keeps what it last showed.
    if (!sampler || !voices)
        return;
    const VstSamplerChannel* record = voices->getChannel();
    VstSamplerPatch* program = channelProgram(channel);
    setValueByTag(kSelect, sampler->getSelectedChannel() == channel ? 1 : 0);
    setValueByTag(kLayer, voices->isLayerSelected(channel) ? 1 : 0);
    // The record counts MIDI channels from 0 and the value from 1. Without a record the channel's
    // own number stands in, so channel 0 shows 1.
    setValueByTag(kMidiChannel, (record ? record->midiChannel : channel) + 1);
    if (auto* name = cmCast<UStringValue>(rowValue(kPatchName)))
        name->setString(program ? program->getNameText() : "");
    setValueByTag(kPatchMenu, sampler->getChannelProgram(channel));
    setValueByTag(kOutput, sampler->getChannelOutput(channel));

    const bool programVolume = getValueByTag(kVolumeMode) != 0;
    // An empty program slot shows gain 1.0, which is the middle of the control: 1.0 / 2.0 gives
    // 0.5. valueEdited() multiplies by the same maximum on the way back.
    const double volume =
        programVolume ? (program ? double(program->volume) : 1.0) : sampler->getChannelVolume(channel);
    setNormalizedByTag(kVolume, float(volume / kVolumeMaximum));
    setNormalizedByTag(kPan, float(sampler->getChannelPan(channel)));

    // The same two values serve both ranges, so this switch must be read in the same way here and
    // in applyRange(); otherwise an edit would land in the range not shown.
    const bool velocities = getValueByTag(kRangeMode) != 0;
    if (record)
    {
        setValueByTag(kLowRange, velocities ? record->velocityLow : record->keyLow);
        setValueByTag(kHighRange, velocities ? record->velocityHigh : record->keyHigh);
        setValueByTag(kTranspose, record->transpose);
    }
    setValueByTag(kVelocityCurve,
                  channel >= 0 && channel <= kGlobalLastChannel ? voices->velocityCurveType[channel] : 0);
}

void VsGlobalEditorController::updateTip()
{
    VstSamplerEditor* editor = getEditor();
    VstSampler* sampler = getSampler();
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    // The tip display is looked up when there is a current program; without one the function
    // returns and the previous text stays.
    IController* tips = editor && program ? editor->getSubController("tipDisplay") : nullptr;
    UValue* tipValue = tips ? tips->getValue("tipValue") : nullptr;
    if (!tipValue)
        return;
    std::string text;
    const CategoryPair pair{program->category, program->subCategory};
    const char* category = getCategoryName(pair, false);
    const char* subCategory = getSubCategoryName(pair, false);
    // Both names are needed, or the whole category line is left out.
    if (category && subCategory)
    {
        static UTranslatableText categoryLine = {"Category: %s - %s"};
        text = globalFillFields(getTranslatedText(categoryLine), {category, subCategory}) + "\n";
    }
    const double memory = globalSampleMemory(program);
    // Zones without loaded streams add nothing, so a program whose total is 0 gets no line about
    // its contents.
    if (memory != 0.0)
    {
        char size[kByteSizeTextSize] = {};
        formatByteSize(size, memory);
        const std::string zones = std::to_string(program->getTotalSampleCount());
        // The pattern for programs with sub-folders takes the folder count first, then zones and
        // size. The order of the texts must match the order of the fields, as they are filled from
        // left to right.
        if (program->getChildCount() == 0)
            text += globalFillFields(getTranslatedText(VexoraText::samplesInfo), {zones, size});
        else
            text += globalFillFields(getTranslatedText(VexoraText::foldersInfo),
                                     {std::to_string(program->getChildCount()), zones, size});
    }
    if (CmObject* display = tips->getObject())
        display->deferChanged(0);
    // A string value takes the text directly; another kind of value has to parse it.
    if (auto* tip = cmCast<UStringValue>(tipValue))
        tip->setString(text.c_str());
    else
        tipValue->fromString(text.c_str());
}

void VsGlobalEditorController::refreshAll()
{
    fillProgramMenu();
    updateTip();
    refreshRow(0);
}

// ----- changes ------------------------------------------------------------------------------

bool VsGlobalEditorController::commandHeld()
{
    return (globalPageModifiers() & kGlobalCommandKey) != 0;
}

bool VsGlobalEditorController::optionHeld()
{
    return (globalPageModifiers() & kGlobalOptionKey) != 0;
}

void VsGlobalEditorController::update(CmObject* subject, int32_t message)
{
    // The two editor messages are told by number alone, before the subject is looked at.
    if (message == IVsEditor::kSelectedChannelChanged)
    {
        refreshAll();
        return;
    }
    if (message == IVsEditor::kCurrentProgramChanged)
    {
        refreshRow(0);
        fillProgramMenu();
        updateTip();
        return;
    }
    // A value counts as edited when it belongs to this page. The message number is not examined,
    // so whatever else such a value sends here runs valueEdited().
    if (auto* value = cmCast<UValue>(subject); value && indexOf(value) >= 0)
        valueEdited(value, value->getTag());
}

void VsGlobalEditorController::showRangeKind()
{
    // Velocities are shown as plain numbers, so the flag follows the range switch.
    const int32_t showNumber = getValueByTag(kRangeMode) != 0 ? 1 : 0;
    for (const int32_t tag : {kLowRange, kHighRange})
        if (auto* key = cmCast<VsKeyValue>(rowValue(tag)))
        {
            key->showNumber = showNumber;
            // Writing the field alone announces nothing; this makes the views draw the text again
            // even though the value itself is the same.
            key->changed(UValue::kChanged);
        }
}

void VsGlobalEditorController::applyRange(int32_t tag, UValue* value)
{
    VstSamplerVoices* voices = getVoices();
    const VstSamplerChannel* record = voices ? voices->getChannel() : nullptr;
    if (!record)
        return;
    const bool velocities = getValueByTag(kRangeMode) != 0;
    // Both ends are read because the setters at the end take the pair, and the end not being
    // edited must go back unaltered.
    int16_t low = velocities ? record->velocityLow : record->keyLow;
    int16_t high = velocities ? record->velocityHigh : record->keyHigh;
    int32_t wanted = value->getValue();
    // The ends never cross: each stops at the other.
    if (tag == kLowRange && wanted > high)
        wanted = high;
    if (tag == kHighRange && wanted < low)
        wanted = low;
    // Puts the limited number back into the control. With a range of 36..60, dragging the low end
    // to 72 stops it at 60; the value is set to 60 and the voices get 60..60.
    if (wanted != value->getValue())
        value->setValue(wanted);
    (tag == kLowRange ? low : high) = int16_t(wanted);
    if (velocities)
        voices->setChannelVelocityRange(0, low, high);
    else
        voices->setChannelKeyRange(0, low, high);
}

// Works in two stages: buttons and switches come first and return, since they need no engine
// directly; the row values follow once sampler and voices are known. A reset writes to a row value
// and notifies, which enters this method again with that value's tag.
void VsGlobalEditorController::valueEdited(UValue* value, int32_t tag)
{
    VstSamplerEditor* editor = getEditor();
    VstSampler* sampler = getSampler();
    VstSamplerVoices* voices = getVoices();
    const bool on = value->getValue() != 0;
    const bool command = commandHeld();
    switch (tag)
    {
        case kClearAll:
        case kClearSelect:
            // The commands run when the button goes on; its return to off does nothing.
            if (on && editor)
                editor->interpretCommand("Global", tag == kClearAll ? "Clear All" : "Clear Current Program");
            return;
        case kRangeMode:
            if (command)
            {
                // The click has already flipped the switch, so it is flipped back before the ends
                // are reset: applyRange() reads it to choose the range. Clicked while keys are
                // shown, it returns to off and the key range is reset.
                value->setValue(on ? 0 : 1);
                if (UValue* low = rowValue(kLowRange))
                    low->setValueAndNotify(0);
                // Low end first, then high: 40..50 becomes 0..50 and then 0..127, so neither step
                // is limited by the other end.
                if (UValue* high = rowValue(kHighRange))
                    high->setValueAndNotify(127);
                return;
            }
            showRangeKind();
            refreshRow(0);
            return;
        case kVolumeMode:
            if (command)
            {
                // Restored first here too, as the volume edit below reads the switch to choose
                // between the channel's and the program's volume. Position 1.0 / 2.0 = 0.5 stands
                // for gain 1.0.
                value->setValue(on ? 0 : 1);
                globalSetNormalizedAndNotify(rowValue(kVolume), 1.0f / kVolumeMaximum);
            }
            refreshRow(0);
            return;
        case kResetProgram:
        case kResetMidiChannel:
        case kResetPan:
        case kResetTranspose:
        case kResetCurve:
            if (!command)
                return;
            // Pan is reset by its position, 0.5 being the middle. The other targets are whole
            // numbers: 0 for the first program, no transpose and the linear curve, but 1 for the
            // MIDI channel, which counts from 1.
            if (tag == kResetPan)
                globalSetNormalizedAndNotify(rowValue(kPan), 0.5f);
            else if (UValue* target = rowValue(tag == kResetProgram       ? kPatchMenu
                                               : tag == kResetMidiChannel ? kMidiChannel
                                               : tag == kResetTranspose   ? kTranspose
                                                                          : kVelocityCurve))
                target->setValueAndNotify(tag == kResetMidiChannel ? 1 : 0);
            return;
        default:
            break;
    }
    if (!sampler || !voices)
        return;
    switch (tag)
    {
        case kSelect:
            if (on)
                sampler->selectChannel(0);
            else
            {
                // Switching the row off is refused: the value goes back on, and just the tip is
                // renewed.
                value->setValue(1);
                updateTip();
            }
            break;
        case kMidiChannel:
            // From the shown 1..16 to the engine's 0..15, so 10 is stored as 9. The editor is then
            // told with the message that update() answers with refreshAll().
            voices->setChannelMidiChannel(0, value->getValue() - 1);
            editor->update(IVsEditor::kSelectedChannelChanged);
            break;
        case kPatchName:
        {
            FString text;
            value->toString(text);
            // Names the slot channel 0 plays at this moment; a null text is passed on as an empty
            // name.
            sampler->setProgramSlotName(sampler->getChannelProgram(0), text.text() ? text.text() : "");
            editor->update(IVsEditor::kCurrentProgramChanged);
            break;
        }
        case kPatchMenu:
            sampler->setChannelProgram(0, value->getValue(), false, true);
            // Another program brings its own name and possibly its own volume, so the row is read
            // again.
            refreshRow(0);
            break;
        case kOutput:
            sampler->setChannelOutput(0, value->getValue());
            break;
        case kVolume:
        {
            // The reverse of refreshRow(): position 0.25 becomes gain 0.5.
            const double volume = double(value->getNormalized()) * kVolumeMaximum;
            if (getValueByTag(kVolumeMode) == 0)
                sampler->setChannelVolume(0, volume);
            else if (VstSamplerPatch* program = channelProgram(0))
            {
                // Starting notes read the program's volume: no block runs meanwhile.
                ZoneEditGuard gate(*voices);
                program->volume = float(volume);
            }
            break;
        }
        case kPan:
            sampler->setChannelPan(0, value->getNormalized());
            break;
        case kLowRange:
        case kHighRange:
            applyRange(tag, value);
            break;
        case kTranspose:
            // The value's range of -64..64 fits the narrower type, so the cast loses nothing.
            voices->setChannelTranspose(0, int16_t(value->getValue()));
            break;
        case kLayer:
            // Option on a switch going on passes true to selectLayer(). Command on a layer that is
            // not selected calls nothing, and the remaining cases pass false. refreshAll() then
            // shows the state the voices really hold, whatever the click did to the control.
            if (on && optionHeld())
                voices->selectLayer(0, true);
            else if (!(command && !voices->isLayerSelected(0)))
                voices->selectLayer(0, false);
            refreshAll();
            break;
        case kVelocityCurve:
            voices->setChannelVelocityCurve(0, value->getValue(), nullptr);
            break;
        default:
            break;
    }
}
