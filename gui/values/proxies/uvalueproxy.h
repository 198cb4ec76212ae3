#pragma once
// UValueProxy: a value that stands in for another value (its target) and can
// be pointed at a different one at any time, so that the controls bound to the
// proxy follow whatever value it currently shows. The value operations go to
// the target; without one the setters do nothing and the getters give fixed
// answers (the proxy's own on bit for getValue, range 0..1, false for the
// state questions, true for unit stepping, 0 otherwise).
//
// The proxy presents itself under its target's controller and tag: they are
// copied from the target when it is set and again whenever it changes, so a
// controller that retargets a proxy never re-binds anything. Every notice of
// the target is passed on to the proxy's dependents at once, bypassing the
// muting and the deferral of UValue, so bound views redraw on each change.
//
// The proxy holds a reference on its target and is one of its dependents.

#include <cstdint>

#include "gui/values/uvalue.h"

class UValueProxy : public UValue
{
    CM_DECLARE_CLASS(UValueProxy, UValue)
public:
    explicit UValueProxy(UValue* target = nullptr);
    // The same target.
    UValueProxy(const UValueProxy& other);
    ~UValueProxy() override;

    // ----- own operations ------------------------------------------------------
    // Points the proxy at another value (null: none) and tells its dependents
    // at once. Setting the current target again only copies its controller
    // and tag once more, with a notice only when they had changed.
    virtual void setTarget(UValue* value);
    // Sets the controller and tag (not owned) on the proxy and on its target,
    // then tells the proxy's dependents at once.
    virtual void setControllerForBoth(CmObject* controller, int32_t tag);
    UValue* getTarget() const { return target; }
    // The end of the chain of proxies: null without a target.
    UValue* getFinalTarget() const;

    // ----- CmObject ------------------------------------------------------------
    // The value identifiers give the proxy's own face; any other identifier
    // the proxy does not answer itself is asked of the target.
    int32_t queryInterface(const FUID& iid, void** object) override;
    // From the target only: its destruction (2) leaves the proxy without a
    // target; any other notice copies the target's controller and tag again
    // when they differ and is passed on at once.
    void update(CmObject* subject, int32_t message) override;

    // ----- UValue: forwarded to the target -------------------------------------
    // The proxy's and the target's tag.
    void setTag(int32_t tag) override;
    void setValue(int32_t value) override;
    int32_t getValue() override;
    int32_t getMin() override;
    void setMin(int32_t minimum) override;
    int32_t getMax() override;
    void setMax(int32_t maximum) override;
    int32_t clamp(int32_t value) override;
    float getNormalized() override;
    void setNormalized(float value) override;
    void setEnabled(bool state) override;
    bool isEnabled() override;
    // Applied to the target and to the proxy.
    void setNotifying(bool state) override;
    void setSyncNotify(bool state) override;
    void decrement() override;
    void increment() override;
    void setFromValue(UValue* other) override;
    bool resetToDefault() override;
    bool getDefault(int32_t& value) override;
    bool setDefault(int32_t value) override;
    // The target's setValueAndNotify; the proxy's own controller hears it
    // (update 1, the proxy as subject) only when the target has no controller.
    void setValueAndNotify(int32_t value) override;
    void notifyController() override;
    void beginEdit() override;
    void endEdit() override;
    void setEditBracketing(bool state) override;
    bool isEditBracketing() override;
    void setUnitStepping(bool state) override;
    bool isUnitStepping() override;
    bool isEditing() override;
    void setEditingFlag(bool state) override;
    void toString(FString& out) override;
    void getDisplayText(FString& out) override;
    void fromString(const char* text) override;
    void setSubType(int32_t code) override;
    int32_t getSubType() override;
    int32_t getKind() override;
    float getFloatValue() override;
    void setFloatValue(float value, bool notify) override;
    float getMinFloat() override;
    float getMaxFloat() override;
    void setMinFloat(float minimum) override;
    void setMaxFloat(float maximum) override;

protected:
    // The value part of another value (flags, tag, controller), no target.
    struct ValuePartOnly
    {
    };
    UValueProxy(const UValue& other, ValuePartOnly) : UValue(other) {}

    // Switches the target. With followTarget the proxy takes the target's
    // controller and tag (and drops them with it); the notice at the end is
    // the subclass's (announceTarget).
    void switchTarget(UValue* value, bool followTarget);
    // Forgets a target that is being destroyed: no reference is given back,
    // the target is already going.
    void forgetTarget(bool followTarget);
    // The notice after a change of target.
    virtual void announceTarget();
    bool hasTargetIdentity();
    void copyTargetIdentity();

    UValue* target = nullptr;
};
