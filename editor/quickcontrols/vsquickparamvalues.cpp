/*
 * Presents the target of a quick control as a control position and carries edits back. Reading
 * takes the target's value backwards through the program's response curve. Writing takes two
 * routes: zone parameters and controllers go through the sampler's quick control, which applies
 * the curve itself, while effect values are written straight to the wrapped value, so the curve is
 * applied here. The curve, mode and bound folder are looked up in the program's user parameter set
 * at each use, so a rebinding takes effect without rebuilding the values. The program pointer is
 * used as late as a destructor, so the values must go before the program.
 */
#include "editor/quickcontrols/vsquickparamvalues.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "base/messaging/fmessage.h"
#include "base/text/fstring.h"
#include "engine/programs/vsparamcurve.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/shell/ucontroller.h"

CM_DEFINE_CLASS_RECORD(VsUserParamValue, VstSamplerParameter, nullptr, 0)
CM_DEFINE_CLASS_RECORD(VsCurveParamProxy, VSTParameterProxy, nullptr, 0)
CM_DEFINE_CLASS_RECORD(VsModControllerValue, UFloatValue, nullptr, 0)

namespace
{

constexpr int32_t kQuickValueSwitchMode = 2;
constexpr int32_t kQuickValueFirstControllerId = 413;
// Target ids 413 to 416 become indexes 0 to 3 into the zone's controllerNumber.
constexpr int32_t kQuickValueControllerCount = 4;

// The host hears the begin or end of a gesture on quick control q. The
// plug-in's own bracket is used, not the sampler's, which would start a
// zone edit.
void quickControlGesture(VstSampler* sampler, int32_t q, bool begin)
{
    if (!sampler)
        return;
    const int32_t index = VstSampler::kFirstQuickControl + q;
    if (begin)
        sampler->CPlugIn::beginEdit(index);
    else
        sampler->CPlugIn::endEdit(index);
}

void writeQuickControlValue(VstSampler* sampler, int32_t q, float value)
{
    // The value is a control position before the curve; a caller that already applied the curve
    // would have it applied twice.
    if (sampler)
        sampler->setQuickControl(sampler->getSelectedChannel(), VstSampler::kFirstQuickControl + q, value, false);
}

VstSamplerPatch* quickControlFolder(VstSamplerPatch* program, int32_t q)
{
    VsUserParam* entry = quickControlEntry(program, q);
    return entry && entry->patch ? entry->patch : program;
}

bool quickControlIsSwitch(VstSamplerPatch* program, int32_t q)
{
    // The mode is the low byte of slot, so 0x0302 counts as switch mode as well as 0x0002. A
    // control without an entry counts as continuous.
    VsUserParam* entry = quickControlEntry(program, q);
    return entry && (entry->slot & 0xFF) == kQuickValueSwitchMode;
}

}  // namespace

// Solves the curve for its input. With curvature 0.25 the exponent is 2, so y 0.5 gives t 0.25;
// with -0.25 the mirrored branch gives 1 - 0.5 * 0.5 = 0.75. Curvature 0 takes the second branch
// with exponent 1 and returns y itself. The range then places t between its two ends.
double inverseQuickControlCurve(const VsParamCurve& curve, double y)
{
    // A y outside 0..1 would give pow a negative base, which has no real result for a fractional
    // exponent.
    y = std::clamp(y, 0.0, 1.0);
    const double c = curve.curvature;
    const double t = c > 0 ? std::pow(y, 4.0 * c + 1.0) : 1.0 - std::pow(1.0 - y, 1.0 - 4.0 * c);
    const double lo = curve.rangeMinimum / 65535.0;
    const double hi = curve.rangeMaximum / 65535.0;
    return std::clamp(lo + t * (hi - lo), 0.0, 1.0);
}

VsUserParam* quickControlEntry(VstSamplerPatch* program, int32_t q)
{
    // Looks without creating, so merely showing a control does not add a set to the program.
    VsUserParamSet* set = program ? program->getUserParamSet(false) : nullptr;
    return set ? set->getEntry(q) : nullptr;
}

VsParamCurve* quickControlCurve(VstSamplerPatch* program, int32_t q)
{
    VsUserParamSet* set = program ? program->getUserParamSet(false) : nullptr;
    return set ? set->getCurve(q, false) : nullptr;
}

VstSample* quickControlZone(VstSamplerPatch* program, int32_t q)
{
    VstSamplerPatch* folder = quickControlFolder(program, q);
    return folder ? folder->getFirstSample(true) : nullptr;
}

// ----- VsUserParamValue ----------------------------------------------------------------------

VsUserParamValue::VsUserParamValue(VstSampler* sampler, int32_t q, VstSamplerPatch* program, int32_t tag)
    : VstSamplerParameter(sampler, tag), quickControl(q), patch(program)
{
    if (VsUserParamSet* set = patch ? patch->getUserParamSet(true) : nullptr)
    {
        // The set keeps a pointer to this object, so each registration needs its removal in the
        // destructor; listening records that there is one.
        set->addDependency(this);
        listening = true;
    }
}

// listening stays false in the copy, which keeps its destructor from removing a registration it
// never made.
VsUserParamValue::VsUserParamValue(const VsUserParamValue& other)
    : VstSamplerParameter(other), VsUserParamSet::Dependent(), VsParamChanged(other), quickControl(other.quickControl),
      patch(other.patch)
{
}

VsUserParamValue::~VsUserParamValue()
{
    if (listening)
        if (VsUserParamSet* set = patch ? patch->getUserParamSet(false) : nullptr)
            set->removeDependency(this);
}

VstSample* VsUserParamValue::getZone() const
{
    return quickControlZone(patch, quickControl);
}

float VsUserParamValue::getNormalized()
{
    VstSample* zone = getZone();
    if (!zone)
        return 0.0f;
    // The tag counts in host indexes; taking off the offset gives the id the zone understands.
    const float value = zone->getParameter(uint32_t(getTag() - zoneparam::kHostIndexOffset));
    if (VsParamCurve* curve = quickControlCurve(patch, quickControl))
        return float(inverseQuickControlCurve(*curve, value));
    return value;
}

void VsUserParamValue::writeParameter(float value)
{
    // The position goes out without the curve, since the sampler applies it on the way to the
    // zones. getNormalized undoes it when the zone is read back.
    writeQuickControlValue(getSampler(), quickControl, value);
    markChanged();
}

void VsUserParamValue::beginEdit()
{
    // Calls UValue's bracket by name, which bypasses any beginEdit of the classes between; the
    // host gesture on the quick control takes its place.
    UValue::beginEdit();
    VstSampler* sampler = getSampler();
    quickControlGesture(sampler, quickControl, true);
    if (!sampler)
        return;
    // An envelope time the relative edit moves as a time: the edit holds
    // snapshots of the zones' envelope.
    const zoneparam::Row& row = zoneparam::row(uint32_t(getTag() - zoneparam::kHostIndexOffset));
    // The folder passed is the one the quick control addresses, so the snapshots cover the zones
    // that the drag will move.
    if (row.editClass == zoneparam::EditClass::kEnvelope)
        sampler->beginParameterEdit(int32_t(zoneparam::envelopePointId(row.envelope, 0, false)),
                                    quickControlFolder(patch, quickControl));
}

void VsUserParamValue::endEdit()
{
    UValue::endEdit();
    quickControlGesture(getSampler(), quickControl, false);
}

void VsUserParamValue::toString(FString& out)
{
    VstSample* zone = getZone();
    if (!zone)
        return;
    // Cleared beforehand, so a zone that writes no text leaves an empty string and the number
    // below is used instead.
    char text[VSTParameterProxy::kDisplaySize] = {};
    zone->getParameterText(uint32_t(getTag() - zoneparam::kHostIndexOffset), text);
    if (text[0] == 0)
    {
        const int32_t maximum = getMax();
        const double value = getNormalized();
        // Adding 0.5 rounds to the nearest whole number: 0.256 shows as "26%" for a continuous
        // value, and 0.5 of a maximum of 4 shows as "2".
        if (maximum == kDefaultSteps)
            std::snprintf(text, sizeof text, "%d%%", int32_t(100.0 * value + 0.5));
        else
            std::snprintf(text, sizeof text, "%d", int32_t(maximum * value + 0.5));
    }
    out = text;
}

void VsUserParamValue::fromString(const char* text)
{
    VstSample* zone = getZone();
    if (!zone || !text)
        return;
    // The zone's reading first; a reading that leaves the value alone took
    // no number.
    constexpr float kUnread = -1.0f;
    // The marker lies outside 0..1, so it shows whether the zone really stored a number, even when
    // the call reports success.
    float read = kUnread;
    if (zone->parameterFromText(uint32_t(getTag() - zoneparam::kHostIndexOffset), text, &read) && read != kUnread)
    {
        // The curve runs forward on the way to the zone.
        VsParamCurve* curve = quickControlCurve(patch, quickControl);
        setNormalized(curve ? float(inverseQuickControlCurve(*curve, read)) : read);
        markChanged();
        return;
    }
    int32_t number = 0;
    // The number counts as a control position and skips the inverse curve, matching the fallback
    // in toString, which prints getNormalized. "50%" reads as 50 and gives 0.5; "3" with a maximum
    // of 4 gives 0.75.
    if (std::sscanf(text, "%d", &number) != 1)
        return;
    const int32_t maximum = getMax();
    // The lower bound of 1 prevents a division by zero when the value has no steps.
    const double divisor = maximum == kDefaultSteps ? 100.0 : double(std::max(maximum, 1));
    setNormalized(float(std::clamp(number / divisor, 0.0, 1.0)));
    markChanged();
}

void VsUserParamValue::quickControlChanged(int32_t index)
{
    // Announces the change without raising the changed flag, which this class raises itself only
    // in writeParameter and fromString.
    if (index == quickControl)
        changed(kChanged);
}

// ----- VsCurveParamProxy ---------------------------------------------------------------------

VsCurveParamProxy::VsCurveParamProxy(VstSampler* sampler, int32_t q, VstSamplerPatch* program, UValue* target)
    : VSTParameterProxy(sampler, 0), patch(program), quickControl(q), target(CmRef<UValue>::retain(target))
{
    if (target)
        target->addDependent(this);
}

VsCurveParamProxy::VsCurveParamProxy(const VsCurveParamProxy& other)
    : VSTParameterProxy(other), VsParamChanged(other), patch(other.patch), quickControl(other.quickControl),
      target(other.target)
{
    // Being a dependent is not copied with the reference, so the copy registers itself and its
    // destructor removes just that registration.
    if (target)
        target->addDependent(this);
}

VsCurveParamProxy::~VsCurveParamProxy()
{
    // Runs while the reference is still held; the member releases the target only after this body.
    if (target)
        target->removeDependent(this);
}

VsParamCurve* VsCurveParamProxy::activeCurve() const
{
    // Both directions ask here, so reading and writing agree on whether the curve applies. Null
    // means the value passes unchanged, in switch mode or without a curve.
    return quickControlIsSwitch(patch, quickControl) ? nullptr : quickControlCurve(patch, quickControl);
}

void VsCurveParamProxy::update(CmObject* subject, int32_t message)
{
    if (!target || subject != target.get())
        return;
    if (message == kChanged)
    {
        markChanged();
        changed(kChanged);
    }
}

float VsCurveParamProxy::getNormalized()
{
    if (!target)
        return 0.0f;
    const float value = target->getNormalized();
    if (VsParamCurve* curve = activeCurve())
        return float(inverseQuickControlCurve(*curve, value));
    return value;
}

void VsCurveParamProxy::setNormalized(float value)
{
    if (!target)
        return;
    // This write does not pass through the sampler's quick control, so the curve has to run
    // forward here. With a curvature of 0.25 over the full range, position 0.25 reaches the target
    // as 0.5 and reads back as 0.25.
    if (VsParamCurve* curve = activeCurve())
        value = float(VsParamCurve::evaluate(*curve, value));
    target->setNormalized(value);
    target->notifyController();
    markChanged();
}

void VsCurveParamProxy::beginEdit()
{
    UValue::beginEdit();
    // The cast holds because the constructor accepts nothing but a VstSampler as the plug-in.
    quickControlGesture(static_cast<VstSampler*>(getPlugIn()), quickControl, true);
}

void VsCurveParamProxy::endEdit()
{
    UValue::endEdit();
    quickControlGesture(static_cast<VstSampler*>(getPlugIn()), quickControl, false);
}

void VsCurveParamProxy::toString(FString& out)
{
    // The text describes the target's value after the curve, not the control position.
    if (target)
        target->toString(out);
}

void VsCurveParamProxy::fromString(const char* text)
{
    if (!target)
        return;
    // Text is in the target's own terms, the same as toString shows, so no curve is applied. The
    // flag is raised even if the target could not read the text.
    target->fromString(text);
    markChanged();
}

// ----- VsModControllerValue ------------------------------------------------------------------

VsModControllerValue::VsModControllerValue(VstSampler* sampler, int32_t q, VstSamplerPatch* program)
    : UFloatValue(0.0f, kMaximum), sampler(sampler), patch(program), quickControl(q)
{
    // As its own controller the object receives its edits in update, which passes them to the
    // quick control.
    setController(this, 0, false);
    if (UController* controller = UController::get())
        controller->addIdleReceiver(this);
}

VsModControllerValue::VsModControllerValue(const VsModControllerValue& other)
    : UFloatValue(other), VsParamChanged(other), sampler(other.sampler), patch(other.patch),
      quickControl(other.quickControl), position(other.position)
{
    // The copy answers its own edits and idles on its own.
    setController(this, getTag(), false);
    if (UController* controller = UController::get())
        controller->addIdleReceiver(this);
}

VsModControllerValue::~VsModControllerValue()
{
    // The application's controller must not send an idle message to a destroyed object.
    if (UController* controller = UController::get())
        controller->removeIdleReceiver(this);
}

void VsModControllerValue::writeQuickControl(float value)
{
    writeQuickControlValue(sampler, quickControl, std::clamp(value, 0.0f, 1.0f));
    markChanged();
}

void VsModControllerValue::update(CmObject* subject, int32_t message)
{
    if (subject == this && message == kChanged)
        writeQuickControl(getNormalized());
}

int32_t VsModControllerValue::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Idle"))
        return 0;
    VsUserParam* entry = quickControlEntry(patch, quickControl);
    VstSample* zone = quickControlZone(patch, quickControl);
    VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
    // Idle counts as handled even when nothing can be read yet; the value and position then stay
    // as they were.
    if (!entry || !zone || !voices)
        return 1;
    const int32_t assignment = entry->target - kQuickValueFirstControllerId;
    if (assignment < 0 || assignment >= kQuickValueControllerCount)
        return 1;
    // The limits on number and channel hold the lookup to controllers up to 127 and channels 0 to
    // 15.
    const int32_t number = std::min<int32_t>(zone->controllerNumber[assignment], 127);
    const int32_t channel = std::clamp(sampler->getSelectedChannel(), 0, 15);
    // The voices write the position on the audio thread.
    const int32_t now =
        std::atomic_ref<int8_t>(voices->controllerValues[channel][number]).load(std::memory_order_relaxed);
    if (now != position)
    {
        position = now;
        changed(kChanged);
    }
    // Runs even when the position stands still, so a changed curve shows and the value settles
    // back on the controller after a drag. During a drag only the position, and with it the text,
    // follows.
    if (!isEditing())
    {
        double normalized = position / 127.0;
        if (VsParamCurve* curve = quickControlCurve(patch, quickControl))
            normalized = inverseQuickControlCurve(*curve, normalized);
        // Rounds to a whole step: without a curve, position 1 gives 32767 / 127 = 258.008 and is
        // stored as 258.
        setFloat(float(int32_t(normalized * kMaximum + 0.5)));
    }
    return 1;
}

void VsModControllerValue::toString(FString& out)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", position);
    out = text;
}

void VsModControllerValue::fromString(const char* text)
{
    int32_t number = 0;
    if (!text || std::sscanf(text, "%d", &number) != 1)
        return;
    double normalized = std::clamp(number / 127.0, 0.0, 1.0);
    if (VsParamCurve* curve = quickControlCurve(patch, quickControl))
        normalized = inverseQuickControlCurve(*curve, normalized);
    // position is left alone; the text changes once an idle message finds the new controller
    // position.
    writeQuickControl(float(normalized));
}
