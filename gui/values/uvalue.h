#pragma once
// UValue: the observable value that controls bind to and that controllers,
// preferences and plug-in parameters hand around. The base class is a
// two-state value (off/on, range 0..1); the subclasses replace storage,
// range, text form and persistence and keep the notification rules here.
//
// A stored change is announced in two independent ways:
// - to the dependents (CmObject::addDependent) through the dependency table
//   with message 1: deferred until the main loop delivers deferred changes,
//   once per (value, message), or at once when the value notifies
//   synchronously; nothing while the value is muted;
// - to the one controller object, synchronously, with update (value, 1), but
//   only by the notifying operations (setValueAndNotify and the steps, resets
//   and text input built on it), which stand for a user's edit. The plain
//   setters never reach the controller.
// Destroying a value tells the dependents message 2 at once and drops its
// queued notices.
//
// Values are used on the main thread; only the reference count is atomic.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/values/interfaces/ivalue.h"
#include "io/progress/iprogressvalue.h"

class UValue : public CmObject, public IValue2, public IProgressValue
{
    CM_DECLARE_CLASS(UValue, CmObject)
public:
    // The flags word.
    static constexpr uint32_t kSubTypeMask = 0x0F;  // kind code read by controls
    static constexpr uint32_t kOwnsController = 0x20;
    static constexpr uint32_t kOn = 0x100;  // the base class's state
    static constexpr uint32_t kEnabled = 0x200;
    static constexpr uint32_t kEditing = 0x400;
    static constexpr uint32_t kMuted = 0x800;
    static constexpr uint32_t kSynchronous = 0x1000;
    static constexpr uint32_t kEditBracketing = 0x2000;  // option 1
    static constexpr uint32_t kOption2 = 0x4000;
    static constexpr uint32_t kUnitStepping = 0x8000;
    static constexpr uint32_t kPlugEdit = 0x10000;  // the controller passes edit brackets to a plug-in
    // Sub types.
    static constexpr uint32_t kTwoState = 1;
    static constexpr uint32_t kRange = 2;
    static constexpr uint32_t kChoiceList = 3;
    // Messages to the dependents.
    static constexpr int32_t kChanged = 1;
    static constexpr int32_t kDestroyed = 2;

    // Off, enabled, sub type 1, tag 0, no controller; count 1.
    UValue();
    // Flags, tag and controller; an owned controller gets a reference of the
    // copy's own, so both may drop theirs.
    UValue(const UValue& other);
    UValue& operator=(const UValue&) = delete;

    // ----- CmObject ------------------------------------------------------------
    // The IParameter, IValue and IValue2 identifiers give the value face with
    // a reference; others as CmObject answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }
    // Drops an owned controller, tells the dependents message 2 at once and
    // drops every notice still queued for the value.
    ~UValue() override;
    // Announces: nothing while muted; at once when synchronous; otherwise
    // queued once for the deferred delivery.
    void changed(int32_t message) override;
    // A 32-bit integer through setValue (the controller is not told). A read
    // that fails leaves the value and answers false.
    bool readFromArchive(FArchive& archive) override;
    // getValue as a 32-bit integer; true when the archive's status stays 0.
    bool writeToArchive(FArchive& archive) override;
    // The 64-bit integers "Value", "Min", "Max". True.
    bool writeToAttributes(FAttributes& attributes) override;
    // "Min", "Max", then "Value", each when present and readable. True.
    bool readFromAttributes(FAttributes& attributes) override;

    // ----- the value's own operations -----------------------------------------
    // Drops an owned previous controller after storing the new one; with
    // owned the value adopts the caller's reference. The owned bit is set
    // when owned and the controller is not null; returns owned.
    virtual bool setController(CmObject* controller, int32_t tag, bool owned);
    virtual void setTag(int32_t tag);
    int32_t getTag() override;
    // Base: non-zero sets the on bit, zero clears it; announces a change.
    virtual void setValue(int32_t value);
    virtual int32_t getValue();
    virtual int32_t getMin();
    virtual void setMin(int32_t minimum);
    virtual int32_t getMax();
    virtual void setMax(int32_t maximum);
    // Raised to getMin, then lowered to getMax.
    virtual int32_t clamp(int32_t value);
    float getNormalized() override;
    // Base: min + (max - min) * n, truncated toward zero.
    virtual void setNormalized(float value);
    // Announces a change.
    void setEnabled(bool state) override;
    bool isEnabled() override;
    // False mutes the announcements; announces nothing itself.
    virtual void setNotifying(bool state);
    virtual void setSyncNotify(bool state);
    // One unit down or up with setValueAndNotify; nothing at the end of the
    // range.
    virtual void decrement();
    virtual void increment();
    // setValueAndNotify with the other value's getValue; null is ignored.
    virtual void setFromValue(UValue* other);
    // To the default with setValueAndNotify, wrapped in an edit bracket when
    // edit bracketing is on; true at once when the value is at its default;
    // false when it has none.
    bool resetToDefault() override;
    // Base: no default (false).
    virtual bool getDefault(int32_t& value);
    virtual bool setDefault(int32_t value);
    void setValueAndNotify(int32_t value) override;
    // The controller's update (this, 1), when there is a controller.
    virtual void notifyController();
    // Set or clear the editing bit; with the plug-edit bit and a controller,
    // the controller's handleMessage gets "BeginEdit" or "EndEdit" with the
    // object attribute "Value" naming this value.
    virtual void beginEdit();
    virtual void endEdit();
    virtual void setEditBracketing(bool state);
    virtual bool isEditBracketing();
    // Steppers move such a value one unit per step whatever its range.
    virtual void setUnitStepping(bool state);
    virtual bool isUnitStepping();
    virtual bool isEditing();
    // The editing bit alone, without any notice.
    virtual void setEditingFlag(bool state);
    // Base: the translated "On" or "Off".
    virtual void toString(FString& out);
    // The text the value would show for another value (clamped), or another
    // normalised value; the value, its dependents and its controller learn
    // nothing of it.
    virtual void valueToString(int32_t value, FString& out);
    virtual void normalizedToString(float value, FString& out);
    virtual void getDisplayText(FString& out);
    // Base: setValueAndNotify with 1 when the text is exactly the translated
    // "On", else with 0.
    void fromString(const char* text) override;
    // The low four bits of code.
    virtual void setSubType(int32_t code);
    virtual int32_t getSubType();
    int32_t getIntValue() override;
    void toCString(char* buffer) override;
    int32_t getMinValue() override;
    int32_t getMaxValue() override;
    // With a controller: a UPlugTarget for it becomes the owned controller,
    // and the plug-edit bit is set when the plug-in controller offers
    // IValueEditHandler (never cleared here). Null removes the controller.
    void setPlugController(IPlugController* controller, int32_t tag) override;
    float getFloatValue() override;
    // setIntValue with the float truncated toward zero.
    void setFloatValue(float value, bool notify) override;
    float getMinFloat() override;
    float getMaxFloat() override;
    void setMinFloat(float minimum) override;
    void setMaxFloat(float maximum) override;
    // 0 for the base class; 1 integer, 2 float, 3 text.
    int32_t getKind() override;
    void setNotifyEnabled(bool state) override;
    void setEditState(bool state) override;
    bool getEditState() override;
    void getText(char* buffer, int32_t* size) override;
    void setText(const char* text, bool notify) override;
    void setNormalizedValue(float value, bool notify) override;
    void setIntValue(int32_t value, bool notify) override;
    void setMinValue(int32_t minimum) override;
    void setMaxValue(int32_t maximum) override;
    CmObject* getController() override;
    // setDefault with the float rounded half up (f + 0.5 truncated).
    bool setDefaultFloat(float value) override;
    bool getDefaultFloat(float& value) override;
    bool getOption(int32_t index) override;
    void setOption(int32_t index, bool state) override;

    // ----- IProgressValue: a progress receiver drives the value ----------------
    void setProgressMinimum(int32_t minimum) override { setMin(minimum); }
    void setProgressMaximum(int32_t maximum) override { setMax(maximum); }
    void setProgressPosition(int32_t value) override { setValue(value); }
    int32_t getProgressPosition() override { return getValue(); }
    void setFromText(const char* text) override { fromString(text ? text : ""); }

    // The value face (no reference added).
    IValue2* asValueInterface() { return this; }
    uint32_t getFlags() const { return flags; }

    // The texts of the base class's two states.
    static UTranslatableText onText;
    static UTranslatableText offText;

protected:
    void setFlags(uint32_t value) { flags = value; }
    void setFlag(uint32_t flag, bool state) { flags = state ? flags | flag : flags & ~flag; }
    bool hasFlag(uint32_t flag) const { return (flags & flag) != 0; }

    // The text of another value: with the announcements muted, `change`
    // sets the other value, toString writes out, and the value read by `get`
    // before is put back with `set`; unmuted afterwards unless it was muted
    // before.
    template<typename Get, typename Set, typename Change>
    void textOfOtherValue(FString& out, Get get, Set set, Change change);
    // A reset to target: set and sent to the controller with setAndNotify;
    // with edit bracketing inside an edit bracket that first sends the
    // current value and after which the target is sent once more.
    template<typename Number, typename SetAndNotify>
    void resetWithinBracket(Number current, Number target, SetAndNotify setAndNotify);

private:
    uint32_t flags;
    int32_t tag = 0;
    CmObject* controller = nullptr;
};

template<typename Get, typename Set, typename Change>
void UValue::textOfOtherValue(FString& out, Get get, Set set, Change change)
{
    const bool wasMuted = hasFlag(kMuted);
    setFlag(kMuted, true);
    const auto kept = get();
    change();
    toString(out);
    set(kept);
    if (!wasMuted)
        setFlag(kMuted, false);
}

template<typename Number, typename SetAndNotify>
void UValue::resetWithinBracket(Number current, Number target, SetAndNotify setAndNotify)
{
    const bool bracketed = isEditBracketing();
    if (bracketed)
    {
        beginEdit();
        setAndNotify(current);
    }
    setAndNotify(target);
    if (bracketed)
    {
        endEdit();
        setAndNotify(target);
    }
}

// The value interface of a value object, for plug-in code: the interface of
// an adaptor registered for the object's class (FHostClasses::addWrapper),
// else the value's own face. The caller owns one reference. Null for null
// and for objects that are no values.
IValue* getValueInterface(CmObject* object);
