/*
 * Links the modulation matrix of the selected zone to the page's values, menus and views. A zone
 * change makes reloadRows copy the zone's rows into values, while update writes a changed field
 * back and then relinks what depends on it. A row's values are aliases that follow the amount
 * slots its sources name, and the adjust area shows the settings of one source at a time. While a
 * template is built, buildingSlot turns %d in value names into a number. Presets replace the
 * matrix or, incrementally, are merged into its free rows and slots.
 */
#include "editor/pages/vsmodulationcontroller.h"

#include <cstdio>
#include <string>

#include "base/object/cmcast.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/pages/vsmodadjustcontroller.h"
#include "editor/startup/vexoratext.h"
#include "editor/params/vstsamplerparameter.h"
#include "engine/modulation/xfadeenvelope.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/alerts/ualert.h"
#include "gui/containers/urowcolumn.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/scroll/uscrollview.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "plugin/util/numericroutines.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"
#include "product/presets/vsmodulationpreset.h"

CM_DEFINE_CLASS_RECORD(
    VsModulationController, VsEditorController, []() -> CmObject* { return new VsModulationController; }, 0)

namespace
{

// Zone parameters of row r (0..11): source, amount source, destination,
// source value and amount value; of amount slot k: value, range low and
// high; of MIDI controller source c (0..3): its controller number and its
// offset, range and function (3 apart); of note and wheel source e (0..7):
// offset, range and function.
constexpr int32_t kModRowSourceParam = zoneparam::kFirstRowSource;
constexpr int32_t kModRowAmountParam = zoneparam::kFirstRowAmount;
constexpr int32_t kModRowDestinationParam = zoneparam::kFirstRowDestination;
constexpr int32_t kModRowSourceValueParam = zoneparam::kFirstRowSourceValue;
constexpr int32_t kModRowAmountValueParam = zoneparam::kFirstRowAmountValue;
constexpr int32_t kModSlotLowParam = zoneparam::kFirstModValueLow;
constexpr int32_t kModSlotHighParam = zoneparam::kFirstModValueHigh;
constexpr int32_t kModControllerParam = zoneparam::kFirstController;
constexpr int32_t kModControllerOffsetParam = zoneparam::kModifierController1;
constexpr int32_t kModSourceOffsetParam = zoneparam::kModifierNote;
// Has to equal VsModAdjustController::kMaxFunction, since both scale the same zone parameter;
// otherwise a stored preset would come back with another function.
constexpr int32_t kModMaxFunction = 9;
// The editor's proxy of amount slot k's value (Mod Value k + 1).
constexpr int32_t kModSlotValueTag = zoneparam::kHostIndexOffset + zoneparam::kFirstModValue;
// The MIDI controller sources 7..10.
constexpr int32_t kModFirstControllerSource = 7;
constexpr int32_t kModControllerCount = 4;
// The note and wheel sources in the order of their settings (their
// modifier ids from zoneparam::kModifierNote on, three apart).
constexpr int32_t kModSettingSources[] = {14, 18, 3, 19, 4, 20, 5, 21};

constexpr const char* kModSeparator = UCommandMenuItem::kSeparatorTitle;
// Source menu texts by command id (0..34), separators in between.
constexpr const char* kModSourceTexts[] = {
    " -- OFF -- ",  "LFO 1",          "LFO 2",           "NoteOn Velocity",  "Pitch Wheel (1)", "Mod. Wheel (1)",
    "Aftertouch",   "Midi Contr. 1",  "Midi Contr. 2",   "Midi Contr. 3",    "Midi Contr. 4",   "Output",
    "DCF Envelope", "DCA Envelope",   "NoteOn (1)",      "NoteOff Velocity", "Glide",           "Noise",
    "NoteOn (2)",   "NoteOn Velo.^2", "Pitch Wheel (2)", "Mod. Wheel (2)"};
constexpr const char* kModDestinationTexts[] = {
    " -- NONE -- ", "Cutoff", "Resonance", "Volume", "Pan", "Pitch",
};
constexpr const char* kModLateDestinationTexts[] = {"Volume (2)", "Envelope Attack", "Envelope Release",
                                                    "Sample Start"};

// Sources without adjustments: off, the LFOs, aftertouch, output, the two
// envelopes, glide, noise and the step envelope.
bool modSourceHasAdjustments(int32_t source)
{
    // This list has to agree with createAdjustView. An id that returns true here but gets no view
    // there would offer an edit button that leads to an empty area.
    switch (source)
    {
        case 0:
        case 1:
        case 2:
        case 6:
        case 11:
        case 12:
        case 13:
        case 16:
        case 17:
        case 34:
            return false;
        // What remains is the MIDI controllers, the note, velocity and wheel sources and the
        // amount slots, and createAdjustView has a view for each of these groups.
        default:
            return true;
    }
}

// Builds the menu shared by the source and amount fields of the rows. The command ids are the
// source ids stored in the zone, because reloadRows and update pass them through unchanged; a text
// moved to another position would rename a source.
UMenu* makeModSourceMenu()
{
    auto* menu = new UMenu("Source");
    // The limit has to match the number of entries in kModSourceTexts, which carries no end
    // marker.
    for (int32_t id = 0; id < 22; ++id)
    {
        menu->addCommandItem(kModSourceTexts[id], id);
        if (id == 0)
            menu->addCommandItem(kModSeparator, 0);
    }
    menu->addCommandItem(kModSeparator, 0);
    char text[16];
    for (int32_t k = 0; k < VsModulationController::kAmountSlotCount; ++k)
    {
        std::snprintf(text, sizeof text, "Amount %d", k + 1);
        menu->addCommandItem(text, VsModulationController::kFirstAmountSource + k);
    }
    menu->addCommandItem(kModSeparator, 0);
    menu->addCommandItem("Step Envelope", VsModulationController::kMaxSource);
    return menu;
}

UMenu* makeModDestinationMenu()
{
    auto* menu = new UMenu("Destination");
    int32_t id = 0;
    for (const char* text : kModDestinationTexts)
    {
        menu->addCommandItem(text, id++);
        if (id == 1)
            menu->addCommandItem(kModSeparator, 0);
    }
    menu->addCommandItem(kModSeparator, 0);
    char text[16];
    for (int32_t k = 0; k < VsModulationController::kAmountSlotCount; ++k)
    {
        std::snprintf(text, sizeof text, "Amount %d", k + 1);
        menu->addCommandItem(text, id++);
    }
    menu->addCommandItem(kModSeparator, 0);
    for (const char* late : kModLateDestinationTexts)
        menu->addCommandItem(late, id++);
    return menu;
}

// The amount slot (0..11) that a source id names, or -1.
int32_t modAmountSlotOfSource(int32_t source)
{
    // Slot 4, for example, is source id kFirstAmountSource + 4. Ids on either side of the block
    // fall out of the range and give -1.
    const int32_t slot = source - VsModulationController::kFirstAmountSource;
    return slot >= 0 && slot < VsModulationController::kAmountSlotCount ? slot : -1;
}

}  // namespace

VsModulationController::VsModulationController(VstSamplerEditor* editor) : VsEditorController(editor)
{
    // Registers for the editor's messages, so that a change of the selected zone reaches update.
    // The destructor has to undo it.
    if (editor)
        editor->addDependent(this);
    presetController =
        CmRef<CPresetController>::adopt(new CPresetController(PresetTable::instance(), kPresetCategory, this, 0));
    adjustController = CmRef<VsModAdjustController>::adopt(new VsModAdjustController(editor));
    // Both menus are made once and shared by the values of all rows, so they have to exist before
    // addMenuValue is first called.
    sourceMenu = CmRef<UMenu>::adopt(makeModSourceMenu());
    destinationMenu = CmRef<UMenu>::adopt(makeModDestinationMenu());

    auto addMenuValue = [this](UMenu* menu, int32_t tag, const char* name)
    {
        auto* value = new UMenuValue(menu, true);
        value->updateRange();
        addValue(value, this, tag, name);
    };
    char name[32];
    for (int32_t n = 1; n <= kRowCount; ++n)
    {
        std::snprintf(name, sizeof name, "Index%d", n);
        // The row numbers are fixed texts. Templates find them by name, so they share tag 0 and
        // have no listener.
        if (UStringValue* index = cmCast<UStringValue>(addStringValue(nullptr, 0, name)))
            index->setString(std::to_string(n).c_str());
        std::snprintf(name, sizeof name, "Source%d", n);
        addMenuValue(sourceMenu.get(), kSourceTag + n, name);
        std::snprintf(name, sizeof name, "Source Value%d", n);
        // The alias has no target yet; linkRow gives it one once the row's source is known.
        addAliasValue(nullptr, kSourceValueTag + n, name);
        std::snprintf(name, sizeof name, "editSource%d", n);
        addBoolValue(this, kEditSourceTag + n, name);
        std::snprintf(name, sizeof name, "Amount%d", n);
        addMenuValue(sourceMenu.get(), kAmountTag + n, name);
        std::snprintf(name, sizeof name, "Amount Value%d", n);
        addAliasValue(nullptr, kAmountValueTag + n, name);
        std::snprintf(name, sizeof name, "editAmount%d", n);
        addBoolValue(this, kEditAmountTag + n, name);
        std::snprintf(name, sizeof name, "Destination%d", n);
        addMenuValue(destinationMenu.get(), kDestinationTag + n, name);
    }
    addStringValue(nullptr, kAdjustTitleTag, "adjustTitle");
    addBoolValue(nullptr, kModWheelUsedTag, "modWheelUsed");
    addBoolValue(nullptr, kPitchWheelUsedTag, "pitchWheelUsed");
}

// The copy shares the menus and known views with the other controller but gets its own preset and
// adjust controllers. Their callbacks and state belong to one page, and presets in particular have
// to be handled by the page that owns the controller.
VsModulationController::VsModulationController(const VsModulationController& other)
    : VsEditorController(other), sourceMenu(other.sourceMenu), destinationMenu(other.destinationMenu),
      slotsView(other.slotsView), adjustView(other.adjustView), adjustSource(other.adjustSource),
      buildingSlot(other.buildingSlot)
{
    if (VstSamplerEditor* editor = getEditor())
        editor->addDependent(this);
    presetController =
        CmRef<CPresetController>::adopt(new CPresetController(PresetTable::instance(), kPresetCategory, this, 0));
    if (other.adjustController)
        adjustController = CmRef<VsModAdjustController>::adopt(new VsModAdjustController(*other.adjustController));
    // The copied pointers are only usable while this object is told about the end of the views, so
    // the copy registers with them itself.
    if (slotsView)
        slotsView->addDependent(this);
    if (adjustView)
        adjustView->addDependent(this);
}

VsModulationController::~VsModulationController()
{
    // Deregisters from the views and then from the editor, so that neither notifies this object
    // once it is gone.
    forgetViews();
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
}

VstSample* VsModulationController::getZone() const
{
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getSelectedSample() : nullptr;
}

// Rows count from 0 and tags from 1: row 0 of "Source" is kSourceTag + 1.
UValue* VsModulationController::rowValue(int32_t tagOffset, int32_t row) const
{
    return findValueByTag(tagOffset + row + 1);
}

// ----- values ---------------------------------------------------------------------------

UValue* VsModulationController::getValue(const char* name)
{
    if (!name || !*name)
        return nullptr;
    std::string asked(name);
    // Lets one template serve all rows and slots: while slot 3 is built, "Source%d" is looked up
    // as "Source3". Only the first %d is replaced, and outside a build the name is used as it
    // stands.
    if (buildingSlot != 0)
    {
        const size_t at = asked.find("%d");
        if (at != std::string::npos)
            asked.replace(at, 2, std::to_string(buildingSlot));
    }
    // Names starting with "param:" belong to the editor's parameters and are passed on with the
    // prefix and any number already filled in.
    if (asked.rfind("param:", 0) == 0)
    {
        VstSamplerEditor* editor = getEditor();
        return editor ? editor->getValue(asked.c_str()) : nullptr;
    }
    return VsEditorController::getValue(asked.c_str());
}

IController* VsModulationController::getSubController(const char* name)
{
    if (CmObject::isSameName(name, "presets"))
        return presetController.get();
    if (CmObject::isSameName(name, "adjust"))
        return adjustController.get();
    return nullptr;
}

// ----- rows -----------------------------------------------------------------------------

void VsModulationController::linkRow(int32_t row)
{
    // Brings the parts of a row that depend on its ids up to date: the two value aliases and the
    // two edit buttons. It reads the ids from the page's values and not from the zone, so those
    // values have to be set before the call.
    VstSamplerEditor* editor = getEditor();
    VstSample* zone = getZone();
    const int32_t source = getValueByTag(kSourceTag + row + 1);
    const int32_t amount = getValueByTag(kAmountTag + row + 1);
    const int32_t destination = getValueByTag(kDestinationTag + row + 1);
    // Only amount slots have a value of their own. The source id for slot 4 gives the proxy of Mod
    // Value 5, while an LFO or velocity gives null.
    auto slotValue = [editor](int32_t id) -> UValue*
    {
        const int32_t slot = modAmountSlotOfSource(id);
        return slot >= 0 && editor ? editor->getParameterValue(kModSlotValueTag + slot) : nullptr;
    };
    // A null target is set on purpose, since otherwise the field would go on editing the slot
    // named by the previous source.
    if (UAliasValue* alias = cmCast<UAliasValue>(rowValue(kSourceValueTag, row)))
        alias->setTarget(slotValue(source));
    if (UAliasValue* alias = cmCast<UAliasValue>(rowValue(kAmountValueTag, row)))
    {
        UValue* target = slotValue(amount);
        alias->setTarget(target);
        if (auto* semitones = dynamic_cast<VstAmountParameter*>(target))
        {
            semitones->showAsAmount = destination == kPitchDestination;
            semitones->changed(UValue::kChanged);
        }
    }
    // An edit button needs both a zone and a source with something to adjust, so it is set here
    // and left out of enableRow, which looks at the zone alone.
    enableValueByTag(kEditSourceTag + row + 1, zone && modSourceHasAdjustments(source));
    enableValueByTag(kEditAmountTag + row + 1, zone && modSourceHasAdjustments(amount));
}

void VsModulationController::enableRow(int32_t row)
{
    const bool zone = getZone() != nullptr;
    enableValueByTag(kSourceTag + row + 1, zone);
    enableValueByTag(kAmountTag + row + 1, zone);
    enableValueByTag(kDestinationTag + row + 1, zone);
}

// Tells whether a row reads the source, either directly or as its amount. With withDestination
// set, rows leading to destination 0 are passed over because they have no effect; reloadRows asks
// without it, so a row still being set up counts as well.
bool VsModulationController::usesSource(int32_t source, bool withDestination) const
{
    const VstSample* zone = getZone();
    if (!zone)
        return false;
    for (const VstSampleParameters::MatrixRow& row : zone->rows)
        if ((!withDestination || row.destination != 0) && (row.source == source || row.amountSource == source))
            return true;
    return false;
}

void VsModulationController::updateWheelFlags()
{
    // Each wheel exists as two sources, 5 and 21 for the modulation wheel and 4 and 20 for the
    // pitch wheel, and either one sets the flag.
    setValueByTag(kModWheelUsedTag, usesSource(5, true) || usesSource(21, true) ? 1 : 0);
    setValueByTag(kPitchWheelUsedTag, usesSource(4, true) || usesSource(20, true) ? 1 : 0);
}

// Copies the whole matrix from the zone into the page. It runs after a change of zone, after a
// preset and when the rows are built. Without a zone all ids become 0 and the fields are disabled.
void VsModulationController::reloadRows()
{
    const VstSample* zone = getZone();
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        setValueByTag(kSourceTag + r + 1, zone ? zone->rows[r].source : 0);
        setValueByTag(kAmountTag + r + 1, zone ? zone->rows[r].amountSource : 0);
        setValueByTag(kDestinationTag + r + 1, zone ? zone->rows[r].destination : 0);
        // linkRow reads back the three values just set, so it has to follow them.
        linkRow(r);
        enableRow(r);
    }
    int32_t shown = 0;
    // The source already being adjusted stays in view as long as the new zone's rows use it;
    // otherwise the first row's source is shown.
    if (zone)
        shown = adjustSource > 0 && usesSource(adjustSource, false) ? adjustSource : zone->rows[0].source;
    // Forced, because the settings belong to another zone or have been rewritten even when the
    // source id is the same.
    showAdjust(shown, true);
    updateWheelFlags();
}

void VsModulationController::writeRow(int32_t row, int32_t source, float sourceValue, int32_t amountSource,
                                      float amountValue, int32_t destination)
{
    VstSampler* sampler = getSampler();
    if (!sampler)
        return;
    // The values follow the ids, so that they land in the slots the new
    // source and amount source name.
    sampler->setEditSampleParameter(kModRowSourceParam + row, rangeToNormalized(source, 0, kMaxSource), false);
    sampler->setEditSampleParameter(kModRowAmountParam + row, rangeToNormalized(amountSource, 0, kMaxSource), false);
    sampler->setEditSampleParameter(kModRowDestinationParam + row, rangeToNormalized(destination, 0, kMaxDestination),
                                    false);
    // These two take plain 0..1 values, whereas the ids above were scaled by their highest id.
    sampler->setEditSampleParameter(kModRowSourceValueParam + row, sourceValue, false);
    sampler->setEditSampleParameter(kModRowAmountValueParam + row, amountValue, false);
}

// ----- the adjust area ------------------------------------------------------------------

void VsModulationController::showAdjust(int32_t source, bool forced)
{
    // The same source is not built again, which would throw away views in use. An empty area is
    // the exception: a newly made adjustView has no children and has to be filled although
    // adjustSource is unchanged.
    if (!forced && source == adjustSource && !(adjustView && adjustView->getChildCount() == 0))
        return;
    adjustSource = source;
    FString title;
    if (UMenuItem* item = sourceMenu->findItemById(source))
        title = item->getTitle();
    setStringByTag(kAdjustTitleTag, title.text() ? title.text() : "");
    // Source and title are kept even without a view, so that createView can fill the area later.
    if (!adjustView)
        return;
    // The old views have to go first: the adjust controller gives out no second curve editor or
    // preview while it still holds one.
    adjustView->removeAll();
    if (UView* view = createAdjustView(source))
        adjustView->addChild(view);
}

UView* VsModulationController::createAdjustView(int32_t source)
{
    UIWizard* wizard = UIWizard::getInstance();
    if (source >= kModFirstControllerSource && source < kModFirstControllerSource + kModControllerCount)
    {
        // Source 9 gives c = 2: the third controller number, an offset parameter 6 above the first
        // with range and function right after it, and curve 2.
        const int32_t c = source - kModFirstControllerSource;
        VsModAdjustController::SourceDesc description;
        description.source = source;
        description.controllerParam = kModControllerParam + c;
        description.offsetParam = kModControllerOffsetParam + 3 * c;
        description.rangeParam = description.offsetParam + 1;
        description.functionParam = description.offsetParam + 2;
        description.curve = c;
        // The description has to be set before the view is built, since the adjust controller
        // picks the curve for its views from the description it holds at that moment.
        adjustController->setSource(description);
        return wizard->createViewByName("modulation:midiCtrlView", this, nullptr);
    }
    if (const int32_t slot = modAmountSlotOfSource(source); slot >= 0)
    {
        // Amount slots have no entry in the adjust controller. Their template names its values
        // with %d, and slot 4 is built with the number 5.
        buildingSlot = slot + 1;
        UView* view = wizard->createViewByName("modulation:amountView", this, nullptr);
        buildingSlot = 0;
        return view;
    }
    if (const VsModAdjustController::SourceDesc* description = VsModAdjustController::findSource(source))
    {
        adjustController->setSource(*description);
        return wizard->createViewByName("modulation:stdCtrlView", this, nullptr);
    }
    // Sources without adjustments end here, and showAdjust then leaves the area empty.
    return nullptr;
}

// ----- views ----------------------------------------------------------------------------

UView* VsModulationController::buildSlots()
{
    // Builds one copy of the slot template for each row. The caller takes the returned list and
    // has to call reloadRows afterwards, as createView does, to fill in the zone's data.
    auto* list = new URowColumn(FTypes::Rect(), 2);
    UIWizard* wizard = UIWizard::getInstance();
    for (int32_t n = 1; n <= kRowCount; ++n)
    {
        // Has to be set before the template is built, because getValue uses it to connect the copy
        // to its own row.
        buildingSlot = n;
        if (UView* slot = wizard->createViewByName("modulation:slot", this, nullptr))
            list->addChild(slot);
    }
    // Back to 0, so that later lookups by name are not taken as part of a row.
    buildingSlot = 0;
    list->sizeToFit(0, 0);
    return list;
}

UView* VsModulationController::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node)
        return nullptr;
    const char* name = node->getName();
    const URect rect = node->getRect();
    if (CmObject::isSameName(name, "modulationSlots"))
    {
        // One scrolled list is tracked at a time; a second request gets null until update has seen
        // the first one destroyed.
        if (slotsView)
            return nullptr;
        slotsView = new UScrollView(rect, UScrollView::kVerticalBar, buildSlots());
        slotsView->addDependent(this);
        reloadRows();
        return slotsView;
    }
    if (CmObject::isSameName(name, "modulationAdjust"))
    {
        if (adjustView)
            return nullptr;
        adjustView = new UView(rect);
        adjustView->addDependent(this);
        // The source may be unchanged since the last view, but the new area has no children, so
        // showAdjust fills it without being forced.
        showAdjust(adjustSource, false);
        return adjustView;
    }
    if (CmObject::isSameName(name, "modulationFullView"))
    {
        // This view is not remembered or watched, so it can be made beside the other two. Its rows
        // use the same values and stay in step with them.
        auto* full = new UView(rect);
        full->addChild(buildSlots());
        reloadRows();
        return full;
    }
    return nullptr;
}

void VsModulationController::forgetViews()
{
    // Deregistering has to come before the pointers are cleared. The views themselves are not
    // deleted here.
    if (slotsView)
        slotsView->removeDependent(this);
    if (adjustView)
        adjustView->removeDependent(this);
    slotsView = nullptr;
    adjustView = nullptr;
}

// ----- edits ----------------------------------------------------------------------------

void VsModulationController::update(CmObject* subject, int32_t message)
{
    if (message == IVsEditor::kSelectedZoneChanged)
    {
        reloadRows();
        presetController->selectPreset(-1);
        return;
    }
    if (message == UView::kDestroyed)
    {
        // The addresses are compared as CmObject, so a subject being destroyed is not cast to a
        // view type.
        if (subject && subject == static_cast<CmObject*>(slotsView))
        {
            // When the list goes, the adjust area is forgotten with it. With adjustSource at -1
            // the next reloadRows starts again from the first row's source.
            forgetViews();
            adjustSource = -1;
        }
        else if (subject && subject == static_cast<CmObject*>(adjustView))
        {
            adjustView->removeDependent(this);
            adjustView = nullptr;
        }
        return;
    }
    UValue* value = message == UValue::kChanged ? cmCast<UValue>(subject) : nullptr;
    if (!value)
        return;
    const int32_t tag = value->getTag();
    const int32_t v = value->getValue();
    // The row's source, amount source or destination: written into the
    // zone, then the row follows it.
    struct RowField
    {
        int32_t firstTag, parameter, maximum;
        bool isSource;
    };
    // The three kinds of field differ only in these data. Each firstTag belongs to row 0, so the
    // tag kAmountTag + 3 fits the second entry and gives row 2.
    const RowField fields[] = {{kSourceTag + 1, kModRowSourceParam, kMaxSource, true},
                               {kAmountTag + 1, kModRowAmountParam, kMaxSource, true},
                               {kDestinationTag + 1, kModRowDestinationParam, kMaxDestination, false}};
    for (const RowField& field : fields)
    {
        const int32_t row = tag - field.firstTag;
        if (row < 0 || row >= kRowCount)
            continue;
        // The id is written into the zone first, because updateWheelFlags below looks at the
        // zone's rows and not at the page's values.
        if (VstSampler* sampler = getSampler())
            sampler->setEditSampleParameter(field.parameter + row, rangeToNormalized(v, 0, field.maximum), false);
        linkRow(row);
        // Picking a source also brings its settings into view; picking off or an LFO clears the
        // area.
        if (field.isSource)
            showAdjust(v, false);
        else
            enableRow(row);
        updateWheelFlags();
        return;
    }
    // The two edit tags map to the row's source or amount field: kEditSourceTag + 3 reads
    // kSourceTag + 3. Switching a button off has v = 0 and changes nothing.
    if (tag > kEditSourceTag && tag <= kEditSourceTag + kRowCount && v > 0)
        showAdjust(getValueByTag(kSourceTag + tag - kEditSourceTag), false);
    else if (tag > kEditAmountTag && tag <= kEditAmountTag + kRowCount && v > 0)
        showAdjust(getValueByTag(kAmountTag + tag - kEditAmountTag), false);
}

// ----- presets --------------------------------------------------------------------------

bool VsModulationController::handlePreset(int32_t action, PresetEntry* entry, int32_t /*categoryId*/)
{
    if (action != kApply && action != kStore)
        return true;
    // Both actions need a zone, and storePreset and applyPreset rely on this check because they
    // use the zone and sampler without testing them again.
    if (!getZone() || !entry)
        return false;
    if (action == kStore)
        return storePreset(entry);
    const auto* preset = dynamic_cast<const VsModulationPreset*>(entry->getObject());
    // An entry whose object is of another kind leaves the zone as it is.
    if (!preset)
        return true;
    UController* controller = UController::get();
    const bool incremental = controller && (controller->getKeyModifiers() & kShiftModifier) != 0;
    return applyPreset(*preset, incremental);
}

// Takes a snapshot of the zone into a new preset: rows, slot ranges, controller numbers, response
// settings and the curves in use. applyPreset reads the same fields, so a field added here needs
// its counterpart there.
bool VsModulationController::storePreset(PresetEntry* entry)
{
    VstSample* zone = getZone();
    auto* preset = new VsModulationPreset;
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        VsModulationPreset::Row& row = preset->rows[r];
        row.source = zone->rows[r].source;
        row.sourceValue = zone->getParameter(uint32_t(kModRowSourceValueParam + r));
        row.modifier = zone->rows[r].amountSource;
        row.modifierValue = zone->getParameter(uint32_t(kModRowAmountValueParam + r));
        row.destination = zone->rows[r].destination;
        // The ranges belong to amount slot r and not to row r; they only share the row's record
        // because rows and slots are equal in number. applyPreset moves them by slot for this
        // reason.
        row.rangeLow = zone->getParameter(uint32_t(kModSlotLowParam + r));
        row.rangeHigh = zone->getParameter(uint32_t(kModSlotHighParam + r));
    }
    auto readCurve = [zone](uint32_t offsetParam)
    {
        VsModulationPreset::Curve curve;
        curve.offset = zone->getParameter(offsetParam);
        curve.range = zone->getParameter(offsetParam + 1);
        // Kept as a step 0..9, where offset and range stay 0..1. applySettings scales the step
        // back by the same maximum.
        curve.function = normalizedToRange(zone->getParameter(offsetParam + 2), 0, kModMaxFunction);
        return curve;
    };
    for (int32_t c = 0; c < kModControllerCount; ++c)
    {
        preset->controllers[c] = zone->controllerNumber[c];
        preset->controllerCurves[c] = readCurve(uint32_t(kModControllerOffsetParam + 3 * c));
    }
    for (int32_t e = 0; e < VsModulationPreset::kCurveCount; ++e)
        preset->curves[e] = readCurve(uint32_t(kModSourceOffsetParam + 3 * e));
    for (int32_t i = 0; i < VsModulationPreset::kEnvelopeCount; ++i)
    {
        // With false a missing curve is not created, so storing a preset does not alter the zone.
        // A curve that exists but is not in use is left out too.
        const XFadeEnvelope* curve = zone->getModifierCurve(uint32_t(i), false);
        if (!curve || !zone->hasModifierCurveTable(uint32_t(i)))
            continue;
        preset->envelopes[i] = new XFadeEnvelope(4);
        // The preset gets its own copy, so later drawing in the zone does not change what was
        // stored.
        preset->envelopes[i]->assign(*curve);
    }
    setPresetTargetObject(entry, preset);
    return true;
}

// A full load overwrites the matrix and all settings. An incremental one keeps the zone's active
// rows, changes only what they do not use and adds the preset's active rows in the free ones. The
// result is false only when the user cancels.
bool VsModulationController::applyPreset(const VsModulationPreset& preset, bool incremental)
{
    // Tells where each amount slot of the preset goes in the zone. A full load keeps every number;
    // an incremental load fills in its own targets, with -1 for slots the preset does not use.
    int32_t map[kAmountSlotCount];
    for (int32_t k = 0; k < kAmountSlotCount; ++k)
        map[k] = k;
    // All questions are asked here, before the first write, so that cancelling leaves the zone
    // untouched.
    if (incremental && !mapAmountSlots(preset, map))
        return false;
    if (!incremental)
        for (int32_t r = 0; r < kRowCount; ++r)
        {
            const VsModulationPreset::Row& row = preset.rows[r];
            writeRow(r, row.source, row.sourceValue, row.modifier, row.modifierValue, row.destination);
        }
    VstSampler* sampler = getSampler();
    for (int32_t k = 0; k < kAmountSlotCount; ++k)
    {
        // Writing the range of a slot the preset does not use could change one that the zone
        // relies on.
        if (map[k] < 0)
            continue;
        sampler->setEditSampleParameter(kModSlotLowParam + map[k], preset.rows[k].rangeLow, false);
        sampler->setEditSampleParameter(kModSlotHighParam + map[k], preset.rows[k].rangeHigh, false);
    }
    // Settings and curves have to come before addPresetRows. They skip sources the zone's rows
    // already use, and once the preset's rows were in place its own sources would count as used
    // and lose their settings.
    applySettings(preset, incremental);
    applyCurves(preset, incremental);
    if (incremental)
        addPresetRows(preset, map);
    // The writes went to the zone directly, so the page has to read everything back.
    reloadRows();
    return true;
}

// Decides which zone slot each amount slot of the preset will use, and warns first when slots or
// rows run short. It only reads the zone, and returns false with map unfilled when the user
// cancels.
bool VsModulationController::mapAmountSlots(const VsModulationPreset& preset, int32_t map[kAmountSlotCount])
{
    const VstSample* zone = getZone();
    bool zoneUses[kAmountSlotCount] = {};
    int32_t zoneCount = 0;
    int32_t freeRows = 0;
    for (const VstSampleParameters::MatrixRow& row : zone->rows)
    {
        if (row.destination == 0)
        {
            ++freeRows;
            continue;
        }
        for (int32_t id : {int32_t(row.source), int32_t(row.amountSource)})
        {
            const int32_t slot = modAmountSlotOfSource(id);
            // A slot read by several rows, or twice by the same one, is counted once.
            if (slot >= 0 && !zoneUses[slot])
            {
                zoneUses[slot] = true;
                ++zoneCount;
            }
        }
    }
    bool presetUses[kAmountSlotCount] = {};
    const int32_t presetCount = preset.collectAmountSlots(presetUses, kAmountSlotCount);
    VsModulationPreset::Row active[kRowCount];
    // Seven active preset rows and four free ones give 3 rows to drop; zero or less means that all
    // of them fit.
    const int32_t dropped = preset.copyActiveRows(active, kRowCount) - freeRows;

    const char* continueText = VexoraText::translate("Continue");
    const char* cancelText = VexoraText::text(VexoraText::kCancel);
    const int32_t kCancel = UAlert::getCancelAnswer(cancelText, nullptr);
    // A slot number used by both sides counts twice, since the two uses need separate slots: 8 in
    // the zone and 6 in the preset make 14, which is more than the twelve there are.
    if (zoneCount + presetCount > kAmountSlotCount &&
        UAlert::showCautionAlert(kSlotOverflowText, continueText, cancelText) == kCancel)
        return false;
    if (dropped > 0)
    {
        const std::string text = "Not enough free modulation rows! Incremental load would drop " +
                                 std::to_string(dropped) + (dropped == 1 ? " row" : " rows") +
                                 " of the preset. Do you want to continue?";
        if (UAlert::showCautionAlert(text.c_str(), continueText, cancelText) == kCancel)
            return false;
    }

    // Slots the preset uses keep their number when the zone leaves it free,
    // else take the first free one; with none left they keep their own.
    int32_t freeList[kAmountSlotCount];
    int32_t freeCount = 0;
    for (int32_t k = 0; k < kAmountSlotCount; ++k)
        if (!zoneUses[k])
            freeList[freeCount++] = k;
    // Removes the entry at position at and closes the gap. The list stays in ascending order, so
    // takeFree(0) always gives the lowest free slot.
    auto takeFree = [&](int32_t at)
    {
        const int32_t slot = freeList[at];
        for (int32_t i = at + 1; i < freeCount; ++i)
            freeList[i - 1] = freeList[i];
        --freeCount;
        return slot;
    };
    for (int32_t k = 0; k < kAmountSlotCount; ++k)
    {
        if (!presetUses[k])
        {
            // Marks the slot as unused, so applyPreset writes no range for it and addPresetRows
            // leaves its id alone.
            map[k] = -1;
            continue;
        }
        int32_t at = 0;
        while (at < freeCount && freeList[at] != k)
            ++at;
        // If the zone uses slot 0 and the preset uses 0 and 1, preset slot 0 takes 1, the first
        // free one. Slot 1 then finds its own number gone and takes 2.
        if (at < freeCount)
            map[k] = takeFree(at);
        else if (freeCount > 0)
            map[k] = takeFree(0);
        else
            map[k] = k;
    }
    return true;
}

// Writes controller numbers and response settings. In an incremental load a source that the zone's
// active rows already use keeps its settings, so the existing rows sound as before.
void VsModulationController::applySettings(const VsModulationPreset& preset, bool incremental)
{
    VstSampler* sampler = getSampler();
    auto writeCurve = [sampler](int32_t offsetParam, const VsModulationPreset::Curve& curve)
    {
        sampler->setEditSampleParameter(offsetParam, curve.offset, false);
        sampler->setEditSampleParameter(offsetParam + 1, curve.range, false);
        sampler->setEditSampleParameter(offsetParam + 2, rangeToNormalized(curve.function, 0, kModMaxFunction), false);
    };
    for (int32_t c = 0; c < kModControllerCount; ++c)
    {
        if (incremental && usesSource(kModFirstControllerSource + c, true))
            continue;
        sampler->setEditSampleParameter(kModControllerParam + c, rangeToNormalized(preset.controllers[c], 0, 127),
                                        false);
        writeCurve(kModControllerOffsetParam + 3 * c, preset.controllerCurves[c]);
    }
    for (int32_t e = 0; e < VsModulationPreset::kCurveCount; ++e)
    {
        // Entry e of the list has to be the source whose parameters start at kModSourceOffsetParam
        // + 3 * e: e = 1 is source 18, with its offset 3 above the first.
        if (incremental && usesSource(kModSettingSources[e], true))
            continue;
        writeCurve(kModSourceOffsetParam + 3 * e, preset.curves[e]);
    }
}

// Gives each curve of the zone the preset's shape and state. A null envelope stands for a curve
// not in use: the zone's curve is reset to the default shape and switched off, so nothing of the
// old drawing remains.
void VsModulationController::applyCurves(const VsModulationPreset& preset, bool incremental)
{
    VstSampler* sampler = getSampler();
    VstSample* zone = getZone();
    for (int32_t i = 0; i < VsModulationPreset::kEnvelopeCount; ++i)
    {
        // sourceOfCurve leads from the curve index to the source id that the rows hold, for
        // example from curve 6 to source 3.
        if (incremental && usesSource(VsModAdjustController::sourceOfCurve(i), true))
            continue;
        XFadeEnvelope* curve = nullptr;
        {
            // The zone's curve list is what the audio thread walks.
            ZoneEditGuard gate(sampler);
            curve = zone->getModifierCurve(uint32_t(i), true);
            if (curve)
                curve->assign(preset.envelopes[i] ? *preset.envelopes[i] : XFadeEnvelope(4));
        }
        // Called after the gate is released, since setCrossfade does its own work under the edit
        // gate.
        if (curve)
            sampler->setCrossfade(*curve, i, preset.envelopes[i] != nullptr);
    }
}

// Puts the preset's active rows into the zone's free rows in order, with slot ids changed
// according to map. It has to run after mapAmountSlots has filled map.
void VsModulationController::addPresetRows(const VsModulationPreset& preset, const int32_t map[kAmountSlotCount])
{
    VsModulationPreset::Row active[kRowCount];
    const int32_t count = preset.copyActiveRows(active, kRowCount);
    int32_t freeRows[kRowCount];
    int32_t freeCount = 0;
    const VstSample* zone = getZone();
    // The free rows are listed before any is written, because a written row gets a destination and
    // no longer looks free.
    for (int32_t r = 0; r < kRowCount; ++r)
        if (zone->rows[r].destination == 0)
            freeRows[freeCount++] = r;
    auto remap = [map](int32_t source)
    {
        const int32_t slot = modAmountSlotOfSource(source);
        // If slot 2 was moved to 5, the source id kFirstAmountSource + 2 becomes
        // kFirstAmountSource + 5. Other sources, and slots marked -1, pass unchanged.
        return slot >= 0 && map[slot] >= 0 ? kFirstAmountSource + map[slot] : source;
    };
    // Stops at whichever runs out first. Rows beyond the free ones are those the user agreed to
    // drop in mapAmountSlots.
    for (int32_t i = 0; i < count && i < freeCount; ++i)
    {
        const VsModulationPreset::Row& row = active[i];
        // A row that writes an amount slot the preset reads follows that
        // slot to where it was moved.
        int32_t destination = row.destination;
        const int32_t written = destination - kFirstAmountDestination;
        if (written >= 0 && written < kAmountSlotCount && map[written] >= 0)
            destination = kFirstAmountDestination + map[written];
        writeRow(freeRows[i], remap(row.source), row.sourceValue, remap(row.modifier), row.modifierValue, destination);
    }
}
