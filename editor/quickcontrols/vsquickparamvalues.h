#pragma once
// The value objects behind the eight quick controls of a program, one per
// bound quick control, by the kind of its target:
// - VsUserParamValue: a zone parameter (ids 0..256). It shows the
//   parameter of the first zone of the quick control's target folder (or of
//   the program) mapped backwards through the quick control's response
//   curve, and writes through the sampler's quick control, which runs the
//   value through the curve and the switch mode onto the zones.
// - VsCurveParamProxy: a value of the effects page (effect parameters,
//   send levels, effect switches), seen through the curve in continuous
//   mode and passed through unchanged in switch mode.
// - VsModControllerValue: the position of the MIDI controller that the
//   program's first zone assigns (ids 413..416), 0..32767; it follows the
//   controller at idle time unless it is being dragged, and its text is the
//   raw controller position 0..127.
// Every one raises its changed flag (VsParamChanged) when it wrote its
// target or heard that the target changed.
//
// The program and the sampler are not owned; the quick-controls page drops
// the values when the program changes. Main thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "editor/params/vstsamplerparameter.h"
#include "editor/quickcontrols/vsquickvalues.h"
#include "engine/programs/vsuserparamset.h"
#include "gui/values/numbers/ufloatvalue.h"

class VsParamCurve;
class VstSample;
class VstSampler;
class VstSamplerPatch;

// The input that the response curve maps onto output y (0..1): the
// inverse of VsParamCurve::evaluate, within the curve's input range.
double inverseQuickControlCurve(const VsParamCurve& curve, double y);

// The quick control's record in the program's set, its curve, the folder
// it addresses (its bound folder, else the program) and that folder's first
// zone searching sub-folders; null where missing.
VsUserParam* quickControlEntry(VstSamplerPatch* program, int32_t q);
VsParamCurve* quickControlCurve(VstSamplerPatch* program, int32_t q);
VstSample* quickControlZone(VstSamplerPatch* program, int32_t q);

class VsUserParamValue : public VstSamplerParameter, public VsUserParamSet::Dependent, public VsParamChanged
{
    CM_DECLARE_CLASS(VsUserParamValue, VstSamplerParameter)
public:
    // The parameter tag is the zone parameter id + 128. Listens to the
    // program's quick-control set (made when missing).
    VsUserParamValue(VstSampler* sampler, int32_t q, VstSamplerPatch* program, int32_t tag);
    // A copy does not listen to the set: only the first object hears it.
    VsUserParamValue(const VsUserParamValue& other);
    VsUserParamValue& operator=(const VsUserParamValue&) = delete;
    ~VsUserParamValue() override;

    // 0 without a zone; else the zone's parameter through the inverse curve.
    float getNormalized() override;
    // The value's own bracket and the host's gesture of the quick control;
    // envelope ids snapshot their envelope for the drag.
    void beginEdit() override;
    void endEdit() override;
    // Nothing without a zone; else the zone's text of the parameter, or the
    // value as a number ("%" appended for a continuous value).
    void toString(FString& out) override;
    // Nothing without a zone. Text the zone reads as the parameter's value
    // sets that value; else an integer (percent for a continuous value, else
    // steps); text without a number changes nothing.
    void fromString(const char* text) override;
    // The set's notice: announces a change when index is this control.
    void quickControlChanged(int32_t index) override;

    int32_t getQuickControl() const { return quickControl; }
    VstSamplerPatch* getPatch() const { return patch; }
    // The zone it shows, or null.
    VstSample* getZone() const;

protected:
    // Writes the quick control instead of the zone parameter.
    void writeParameter(float value) override;

private:
    int32_t quickControl;
    VstSamplerPatch* patch;
    bool listening = false;
};

class VsCurveParamProxy : public VSTParameterProxy, public VsParamChanged
{
    CM_DECLARE_CLASS(VsCurveParamProxy, VSTParameterProxy)
public:
    // Takes a reference on target and listens to it.
    VsCurveParamProxy(VstSampler* sampler, int32_t q, VstSamplerPatch* program, UValue* target);
    VsCurveParamProxy(const VsCurveParamProxy& other);
    VsCurveParamProxy& operator=(const VsCurveParamProxy&) = delete;
    ~VsCurveParamProxy() override;

    // A change of the target: flag raised and a change announced.
    void update(CmObject* subject, int32_t message) override;
    float getNormalized() override;
    // Continuous mode with a curve: the curve's value is written; the target
    // takes it and tells its controller.
    void setNormalized(float value) override;
    void beginEdit() override;
    void endEdit() override;
    void toString(FString& out) override;
    void fromString(const char* text) override;

    UValue* getTarget() const { return target.get(); }
    int32_t getQuickControl() const { return quickControl; }

private:
    // True in continuous mode with a curve: the one the values go through.
    VsParamCurve* activeCurve() const;

    VstSamplerPatch* patch;
    int32_t quickControl;
    CmRef<UValue> target;
};

class VsModControllerValue : public UFloatValue, public VsParamChanged
{
    CM_DECLARE_CLASS(VsModControllerValue, UFloatValue)
public:
    static constexpr float kMaximum = 32767.0f;

    // Range 0..32767, its own controller, an idle receiver of the
    // application's controller.
    VsModControllerValue(VstSampler* sampler, int32_t q, VstSamplerPatch* program);
    VsModControllerValue(const VsModControllerValue& other);
    VsModControllerValue& operator=(const VsModControllerValue&) = delete;
    ~VsModControllerValue() override;

    // Its own edits: the quick control is written with the value.
    void update(CmObject* subject, int32_t message) override;
    // "Idle": reads the controller's position (see the class comment).
    int32_t handleMessage(FMessage* message) override;
    // "%d" of the last position.
    void toString(FString& out) override;
    // A controller position 0..127; text without a number changes nothing.
    void fromString(const char* text) override;

    int32_t getPosition() const { return position; }

private:
    void writeQuickControl(float value);

    VstSampler* sampler;
    VstSamplerPatch* patch;
    int32_t quickControl;
    int32_t position = 0;
};
