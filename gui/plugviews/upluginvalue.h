#pragma once
// UPluginValue: a toolkit value over one parameter of a plug-in component,
// so that controls built from a skin read and edit the parameter. It uses
// the parameter's richer value interface (IValue2) when the parameter offers
// one, and turns the parameter's change notices into the value's own
// (message 1 to its dependents).
//
// The value hears the parameter either as one of its listeners (when the
// parameter offers IParameterListeners) or as its dependent in the
// process-wide update handler, from construction to destruction.
//
// Notices may come from the thread that changed the parameter (the host's
// parameter or audio thread). On the thread that made the value (the GUI
// thread) they pass on at once; from any other thread they are posted to the
// value through the program's messenger, one per value and message while
// waiting, and pass on when the GUI thread delivers its posted messages.
// Every other operation belongs to the GUI thread.

#include <pthread.h>

#include <cstdint>

#include "base/notification/idependent.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/values/interfaces/iplugcontroller.h"
#include "gui/values/uvalue.h"

class IParameter;

class UPluginValue : public IDependent, public IPlugController, public UValue
{
    CM_DECLARE_CLASS(UPluginValue, UValue)
public:
    // The parameter text buffer of IParameter's text form.
    static constexpr int32_t kTextBufferSize = 512;

    // Keeps a reference to the parameter (may be null: the value then
    // registers nothing and must not be read or set) and registers with it.
    // Notices reach the dependents at once.
    UPluginValue(IParameter* parameter = nullptr, const char* name = nullptr);
    // Same settings, name and parameter, registered on its own.
    UPluginValue(const UPluginValue& other);
    UPluginValue& operator=(const UPluginValue&) = delete;
    // Unregisters where it registered, drops its waiting notices and
    // releases the parameter.
    ~UPluginValue() override;

    // ----- FUnknown -----------------------------------------------------------------------
    // FUnknown and IDependent: the IDependent face; IPlugController: that
    // face; each with a reference. Every other identifier (the object cast
    // and the value interfaces included) is refused: a component must not
    // take this value for a parameter of its own.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return UValue::addRef(); }
    int32_t release() override { return UValue::release(); }

    // ----- IDependent: the update handler's notice ----------------------------------------
    void update(FUnknown* changedObject, int32_t message) override;
    using CmObject::update;

    // ----- IPlugController: the parameter's listener --------------------------------------
    // The parameter (no reference) and 0 when the name is the value's; null
    // and 1 otherwise.
    int32_t getParameter(const char* name, IParameter** parameter) override;
    // The value-changed notice (1) to the dependents; 0.
    int32_t changed(IParameter* parameter, int32_t tag) override;
    using UValue::changed;

    // ----- UValue -------------------------------------------------------------------------
    // Clamped; nothing reaches the parameter when it holds the value already.
    void setValue(int32_t value) override;
    int32_t getValue() override;
    // Unclamped and always sent, with notification.
    void setValueAndNotify(int32_t value) override;
    int32_t getMin() override;
    // Only a parameter with a value interface takes a range.
    void setMin(int32_t minimum) override;
    int32_t getMax() override;
    void setMax(int32_t maximum) override;
    void beginEdit() override;
    void endEdit() override;
    bool isEditing() override;
    void setEditingFlag(bool state) override;
    void setNotifying(bool state) override;
    void toString(FString& out) override;
    void fromString(const char* text) override;
    float getNormalized() override;
    void setNormalized(float value) override;

    const char* getName() const { return name.text() ? name.text() : ""; }
    IParameter* getParameter() const { return parameter.get(); }
    IValue2* getValueInterface() const { return valueInterface; }

private:
    void registerWithParameter();
    void unregisterFromParameter();
    // Passes a notice on now, or posts it when it comes from another thread.
    void passOn(int32_t message);

    // Where notices from other threads are posted: the messenger delivers
    // to objects it can reach as CmObjects, which this value refuses to be
    // for components. It passes them on to the value while the value lives.
    class NoticeReceiver : public CmObject
    {
    public:
        explicit NoticeReceiver(UPluginValue* value) : value(value) {}
        void detach() { value = nullptr; }
        int32_t handleMessage(FMessage* message) override;

    private:
        UPluginValue* value;
    };

    FString name;
    CmRef<IParameter> parameter;
    // The parameter's own value face (no reference: it belongs to the
    // parameter, which this value keeps alive), or null.
    IValue2* valueInterface = nullptr;
    // Whether the parameter hears this value as a listener.
    bool isListener = false;
    pthread_t ownerThread;
    NoticeReceiver* receiver;
};
