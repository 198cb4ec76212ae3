/*
 * Lets the user adjust how one modulation source acts on the selected zone. setSource takes a
 * description of the source, reads its parameters from the zone and shows them as values; from
 * then on update carries changes of those values back through the sampler. The response is either
 * one of the numbered functions or a drawn curve, and choosing one puts the other out of use. The
 * curve views are built on the zone's own curve object, so an edit there is followed by
 * setCrossfade, which hands the curve to the engine.
 */
#include "editor/pages/vsmodadjustcontroller.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/controls/xfadeeditor.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/modulation/xfadeenvelope.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/language/utranslator.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/uvalue.h"
#include "plugin/effectbase/vstparameterproxy.h"
#include "product/midicontrollers/midicontrollernames.h"

CM_DEFINE_CLASS_RECORD(
    VsModAdjustController, VsEditorController, []() -> CmObject* { return new VsModAdjustController; }, 0)

namespace
{

// The index is the number held by "function". Entries 0..9 are scaled by kMaxFunction into the
// zone's function parameter; entry 10 is kUserDefinedFunction and is not written there. The null
// marks the end, since only the pointer is passed on.
constexpr const char* kModAdjustFunctionTexts[] = {
    "Linear",    "Logarithmic Positive", "Logarithmic Negative", "Sine",         "Triangle",     "Pulse",
    "Saw Pulse", "Pulse 15/85",          "Pulse 30/70",          "Sine Complex", "User Defined", nullptr};

// "amountOffset" runs -100..100 over the offset parameter 0..1,
// "amountRange" 0..100 over the range parameter.
constexpr int32_t kModAdjustOffsetSpan = 100;
constexpr int32_t kModAdjustRangeSpan = 100;

// Without a controller no modifier counts as held, so a preset button then acts as a plain click.
int32_t modAdjustModifiers()
{
    UController* controller = UController::get();
    return controller ? controller->getKeyModifiers() : 0;
}

}  // namespace

namespace
{

// A source's description: its modifier slot's three ids and its curve.
constexpr VsModAdjustController::SourceDesc modAdjustSource(int32_t source, uint32_t modifier, int32_t curve)
{
    // The 0 is controllerParam, which linkControllerNumber and checkCondition read as "no MIDI
    // controller". The casts are needed because braces refuse a narrowing conversion from
    // unsigned.
    return {source,
            0,
            int32_t(modifier + zoneparam::kModifierOffset),
            int32_t(modifier + zoneparam::kModifierRange),
            int32_t(modifier + zoneparam::kModifierFunction),
            curve};
}

}  // namespace

const VsModAdjustController::SourceDesc VsModAdjustController::kSourceTable[kTableCount] = {
    modAdjustSource(14, zoneparam::kModifierNote, 4),         modAdjustSource(3, zoneparam::kModifierVelocity, 6),
    modAdjustSource(4, zoneparam::kModifierPitch, 8),         modAdjustSource(5, zoneparam::kModifierMod, 10),
    modAdjustSource(18, zoneparam::kModifierNote2, 5),        modAdjustSource(19, zoneparam::kModifierVelocity2, 7),
    modAdjustSource(20, zoneparam::kModifierPitch2, 9),       modAdjustSource(21, zoneparam::kModifierMod2, 11),
    modAdjustSource(15, zoneparam::kModifierVelocityOff, 12),
};

// The result points into the static table and stays valid for the whole run. MIDI controller
// sources 7..10 give null, so the caller has to handle them before asking here.
const VsModAdjustController::SourceDesc* VsModAdjustController::findSource(int32_t source)
{
    for (const SourceDesc& description : kSourceTable)
        if (description.source == source)
            return &description;
    return nullptr;
}

// The inverse of the description's curve index: curve 2 gives source 9, curve 7 gives source 19,
// and curve 13 gives -1.
int32_t VsModAdjustController::sourceOfCurve(int32_t curve)
{
    // Curves 0..3 are those of the four MIDI controller sources 7..10.
    if (curve >= 0 && curve < 4)
        return 7 + curve;
    for (const SourceDesc& description : kSourceTable)
        if (description.curve == curve)
            return description.source;
    return -1;
}

VsModAdjustController::VsModAdjustController(VstSamplerEditor* editor) : VsEditorController(editor)
{
    // The alias and "xfadeEnabled" are added without this controller as listener, because update
    // has nothing to do for them; the alias passes its edits on to its target.
    addAliasValue(nullptr, kMidiCC, "midiCC");
    addIntDefValue(-kModAdjustOffsetSpan, kModAdjustOffsetSpan, 0, this, kAmountOffset, "amountOffset");
    addIntDefValue(0, kModAdjustRangeSpan, kModAdjustRangeSpan, this, kAmountRange, "amountRange");
    addValue(new UStringListValue(kModAdjustFunctionTexts), this, kFunction, "function");
    addBoolValue(this, kXFadeEdit, "xfadeEdit");
    addBoolValue(nullptr, kXFadeEnabled, "xfadeEnabled");
    char name[32];
    // Names count from 1 and bank entries from 0, so "xfadePreset3" gets tag 109 and update turns
    // that back into entry 2.
    for (int32_t n = 1; n <= curveBank.getCount(); ++n)
    {
        std::snprintf(name, sizeof name, "xfadePreset%d", n);
        addBoolValue(this, kFirstPresetTag + n - 1, name);
    }
}

VsModAdjustController::VsModAdjustController(const VsModAdjustController& other)
    : VsEditorController(other), sourceDesc(other.sourceDesc), curveBank(other.curveBank),
      curveEditor(other.curveEditor), curvePreview(other.curvePreview)
{
    // The copy has to register itself, as its own destructor deregisters it and it must hear when
    // a shared view goes away.
    if (curveEditor)
        curveEditor->addDependent(this);
    if (curvePreview)
        curvePreview->addDependent(this);
}

VsModAdjustController::~VsModAdjustController()
{
    // A view may outlive this controller, and without this it would later notify a deleted object.
    if (curveEditor)
        curveEditor->removeDependent(this);
    if (curvePreview)
        curvePreview->removeDependent(this);
}

VstSample* VsModAdjustController::getZone() const
{
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getSelectedSample() : nullptr;
}

XFadeEnvelope* VsModAdjustController::zoneCurve() const
{
    VstSample* zone = getZone();
    if (!zone)
        return nullptr;
    // The guard holds until the return, so a newly made curve is complete before the gate opens.
    // The returned pointer is used outside the gate; callers that change the curve take the gate
    // again.
    ZoneEditGuard gate(getSampler());
    return zone->getModifierCurve(uint32_t(sourceDesc.curve), true);
}

// ----- the shown source -----------------------------------------------------------------

void VsModAdjustController::setSource(const SourceDesc& description)
{
    // Stored first, because linkControllerNumber and the later edits look up their parameters
    // here.
    sourceDesc = description;
    VstSample* zone = getZone();
    // This has to come before showCurveState, which sets the state of "xfadeEdit" on its own
    // terms; the other way round this call would override it.
    enableAll(zone != nullptr);
    linkControllerNumber();

    float offset = 0;
    float range = 0;
    int32_t function = 0;
    bool inUse = false;
    if (zone)
    {
        offset = zone->getParameter(uint32_t(sourceDesc.offsetParam));
        range = zone->getParameter(uint32_t(sourceDesc.rangeParam));
        // The parameter holds the function as a fraction of 9, and adding 0.5 before the cut
        // rounds to the nearest step: function 3 is stored as 0.333, giving 3.5 and then 3.
        function = int32_t(zone->getParameter(uint32_t(sourceDesc.functionParam)) * kMaxFunction + 0.5f);
        inUse = zone->hasModifierCurveTable(uint32_t(sourceDesc.curve));
    }
    // Maps 0..1 onto -100..100: an offset of 0.25 gives 50 - 100 = -50, and 0.5 gives 0.
    setValueByTag(kAmountOffset, int32_t(std::lround(offset * 2 * kModAdjustOffsetSpan)) - kModAdjustOffsetSpan);
    setValueByTag(kAmountRange, int32_t(std::lround(range * kModAdjustRangeSpan)));
    setValueByTag(kFunction, inUse ? kUserDefinedFunction : function);
    showCurveState(inUse);
}

void VsModAdjustController::linkControllerNumber()
{
    UAliasValue* alias = cmCast<UAliasValue>(findValueByTag(kMidiCC));
    if (!alias)
        return;
    VstSamplerEditor* editor = getEditor();
    UValue* target = nullptr;
    // For other sources target stays null, which detaches the alias from the controller number
    // shown before.
    if (sourceDesc.controllerParam >= 1 && editor)
        target = editor->getParameterValue(sourceDesc.controllerParam + zoneparam::kHostIndexOffset);
    // A proxy without choices has not been named yet. The check keeps the entries from being added
    // again each time a source is shown.
    if (VSTParameterProxy* proxy = cmCast<VSTParameterProxy>(target); proxy && proxy->getChoiceCount() == 0)
    {
        VsMidiControllerMap* map = VstSampler::getControllerMap();
        VsMidiControllerReceiver receiver(getSampler());
        for (int32_t i = 0; i < kMidiControllerCount; ++i)
        {
            std::string text = formatMidiController(i);
            // A controller that already drives a target gets that target's name in brackets, so
            // the user can see it is taken.
            const int32_t assigned = map ? map->getTarget(i) : -1;
            const char* targetName = assigned >= 0 ? receiver.getTargetName(assigned) : nullptr;
            if (targetName)
                text += std::string(" (") + targetName + ")";
            proxy->addChoice(i, text.c_str());
        }
    }
    alias->setTarget(target);
}

void VsModAdjustController::showCurveState(bool inUse)
{
    // The curve dialog can be opened only while the curve is in use, because otherwise one of the
    // numbered functions shapes the response.
    enableValueByTag(kXFadeEdit, inUse && getZone() != nullptr);
    setValueByTag(kXFadeEnabled, inUse ? 1 : 0);
}

bool VsModAdjustController::checkCondition(const char* name)
{
    return CmObject::isSameName(name, "midiCC") && sourceDesc.controllerParam >= 1;
}

// ----- edits ----------------------------------------------------------------------------

void VsModAdjustController::update(CmObject* subject, int32_t message)
{
    // Views report here as well as values, so their end is handled before the message is read as a
    // value change.
    if (message == UView::kDestroyed)
    {
        forgetCurveView(subject);
        return;
    }
    UValue* value = message == UValue::kChanged ? cmCast<UValue>(subject) : nullptr;
    VstSampler* sampler = getSampler();
    if (!value || !sampler || !sampler->getSelectedSample())
        return;
    const int32_t tag = value->getTag();
    switch (tag)
    {
        case kAmountOffset:
            // getNormalized undoes the scaling of setSource: a shown offset of -50 goes back as
            // 0.25.
            sampler->setEditSampleParameter(sourceDesc.offsetParam, value->getNormalized(), false);
            return;
        case kAmountRange:
            sampler->setEditSampleParameter(sourceDesc.rangeParam, value->getNormalized(), false);
            return;
        case kFunction:
            chooseFunction(value->getValue());
            return;
        case kXFadeEdit:
            // Only switching on opens the dialog. This controller is passed along to serve it, so
            // the dialog's curve views come from createView.
            if (value->getValue() > 0)
                UStandardDialog::run(kDialogTemplate, this, 0, UTranslator::get().lookup("Crossfade"), nullptr, nullptr,
                                     nullptr);
            return;
        default:
            break;
    }
    // Tags below the preset buttons give a negative entry and are dropped here.
    const int32_t entry = tag - kFirstPresetTag;
    if (entry < 0 || entry >= curveBank.getCount())
        return;
    if (modAdjustModifiers() & kOptionModifier)
    {
        if (const XFadeEnvelope* curve = zoneCurve())
            curveBank.setEntry(entry, *curve);
        return;
    }
    useBankCurve(entry);
}

// Switches between drawn curve and numbered function. Choosing "User Defined" puts the curve in
// use as it stands; a numbered function resets the curve to its default shape and takes it out of
// use before the function parameter is written.
void VsModAdjustController::chooseFunction(int32_t function)
{
    XFadeEnvelope* curve = zoneCurve();
    if (!curve)
        return;
    VstSampler* sampler = getSampler();
    if (function == kUserDefinedFunction)
    {
        sampler->setCrossfade(*curve, sourceDesc.curve, true);
        showCurveState(true);
        return;
    }
    {
        // The block ends the gate before setCrossfade, which does its own work under the edit
        // gate.
        ZoneEditGuard gate(sampler);
        curve->assign(XFadeEnvelope(4));
    }
    sampler->setCrossfade(*curve, sourceDesc.curve, false);
    showCurveState(false);
    redrawCurveViews();
    sampler->setEditSampleParameter(sourceDesc.functionParam, float(function) / float(kMaxFunction), false);
}

void VsModAdjustController::useBankCurve(int32_t entry)
{
    XFadeEnvelope* curve = zoneCurve();
    const XFadeEnvelope* chosen = curveBank.getEntry(entry);
    if (!curve || !chosen)
        return;
    {
        // Copying before the gate is taken keeps the time inside it down to the assignment.
        const XFadeEnvelope copy(*chosen);
        ZoneEditGuard gate(getSampler());
        curve->assign(copy);
    }
    getSampler()->setCrossfade(*curve, sourceDesc.curve, true);
    setValueByTag(kFunction, kUserDefinedFunction);
    showCurveState(true);
    redrawCurveViews();
}

void VsModAdjustController::applyCurve()
{
    VstSample* zone = getZone();
    XFadeEnvelope* curve = zoneCurve();
    if (!zone || !curve)
        return;
    // The present in-use state is passed back unchanged, so drawing alters the shape without
    // switching the curve on or off.
    getSampler()->setCrossfade(*curve, sourceDesc.curve, zone->hasModifierCurveTable(uint32_t(sourceDesc.curve)));
}

void VsModAdjustController::valueChanged(CControl* control)
{
    if (!control || control != curveEditor)
        return;
    // Both views were given the same curve object, so the preview needs only a redraw.
    if (curvePreview)
        curvePreview->markDirty(true);
    applyCurve();
}

void VsModAdjustController::redrawCurveViews()
{
    if (curveEditor)
        curveEditor->markDirty(true);
    if (curvePreview)
        curvePreview->markDirty(true);
}

// ----- views ----------------------------------------------------------------------------

UView* VsModAdjustController::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node)
        return nullptr;
    const bool editorView = CmObject::isSameName(node->getName(), "XFadeEditor");
    const bool previewView = CmObject::isSameName(node->getName(), "XFadePreview");
    // At most one editor and one preview are held at a time. A further request gets null until the
    // held view is destroyed and forgetCurveView clears its pointer.
    if ((!editorView && !previewView) || (editorView && curveEditor) || (previewView && curvePreview))
        return nullptr;
    XFadeEnvelope* curve = zoneCurve();
    if (!curve)
        return nullptr;
    const URect rect = node->getRect();
    const CRect frame(rect.left, rect.top, rect.right, rect.bottom);
    // Only the editor names this controller as listener, which is why valueChanged reacts to
    // curveEditor alone.
    XFadeEditor* control = editorView ? new XFadeEditor(frame, this, kCurveEditorTag, curve, nullptr, 0)
                                      : new XFadeEditor(frame, nullptr, 0, curve, nullptr, XFadeEditor::kPreview);
    if (previewView)
        control->enableMouse(false);
    (editorView ? curveEditor : curvePreview) = control;
    control->addDependent(this);
    return control;
}

void VsModAdjustController::forgetCurveView(CmObject* subject)
{
    for (XFadeEditor** view : {&curveEditor, &curvePreview})
    {
        // The comparison is by address as CmObject, so a subject that is being destroyed need not
        // be cast to its view type.
        if (*view && static_cast<CmObject*>(*view) == subject)
        {
            (*view)->removeDependent(this);
            *view = nullptr;
        }
    }
}
